/*
 * A growable byte buffer with one cursor that reads and writes share. Scripts can set the position
 * to any value, so the methods check or clamp it before they touch the bytes.
 */
#include "platform/system/ByteArray.h"

#include <algorithm>

#include "runtime/Trace.h"
#include "runtime/ClassBuilder.h"

namespace platform {

// A negative length counts as 0, and added bytes are zero. Shrinking pulls the cursor back: at
// position 8, setLength(4) leaves it at 4.
void ByteArray::setLength(std::int32_t n) {
    bytes.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, n)));
    position = std::min(position, length());
}

std::int32_t ByteArray::bytesAvailable() const { return std::max<std::int32_t>(0, length() - position); }

void ByteArray::writeByte(std::int32_t value) {
    position = std::max<std::int32_t>(0, position);
    // Writing beyond the end fills the gap with zeros: with length 2 and position 5, the length
    // becomes 6.
    if (position >= length()) bytes.resize(static_cast<std::size_t>(position) + 1);
    // Only the low eight bits are kept: 300 is stored as 44, -1 as 255.
    bytes[static_cast<std::size_t>(position++)] = static_cast<std::uint8_t>(value & 0xFF);
}

void ByteArray::writeBytes(const std::vector<std::uint8_t>& more) {
    for (std::uint8_t b : more) writeByte(b);
}

std::int32_t ByteArray::readUnsignedByte() {
    // A failed read returns 0 and leaves the cursor where it was. As 0 can also be a stored byte,
    // callers tell the two apart by testing bytesAvailable first.
    if (position < 0 || position >= length()) {
        QTRACE("ByteArray: read past the end");
        return 0;
    }
    return bytes[static_cast<std::size_t>(position++)];
}

void ByteArray::clear() {
    bytes.clear();
    position = 0;
}

const runtime::ClassInfo& ByteArray::staticClass() {
    using B = runtime::ClassBuilder<ByteArray>;
    static const runtime::ClassInfo& info =
        runtime::define<ByteArray>("platform.utils.ByteArray", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .computedField(
                    "length", [](ByteArray& a) { return runtime::Dynamic(a.length()); },
                    [](ByteArray& a, const runtime::Dynamic& v) { a.setLength(v.toInt()); })
                .field("position", &ByteArray::position)
                .computedField("bytesAvailable", [](ByteArray& a) { return runtime::Dynamic(a.bytesAvailable()); })
                .method("writeByte", &ByteArray::writeByte)
                .method("readUnsignedByte", &ByteArray::readUnsignedByte)
                .method("clear", &ByteArray::clear);
        });
    return info;
}

}  // namespace platform
