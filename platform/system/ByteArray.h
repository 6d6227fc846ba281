#pragma once
// A growable run of bytes with a read/write position, as scripts pass bytes
// around (the image text form, Base64).

#include <cstdint>
#include <vector>

#include "runtime/ClassInfo.h"

namespace platform {

class ByteArray : public runtime::Object {
    RUNTIME_CLASS()
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}

    std::vector<std::uint8_t> bytes;
    std::int32_t position = 0;

    std::int32_t length() const { return static_cast<std::int32_t>(bytes.size()); }
    // Shortens or grows (with zeros); the position stays within the bytes.
    void setLength(std::int32_t n);
    std::int32_t bytesAvailable() const;
    // Writes at the position, growing the array, and moves past the byte.
    void writeByte(std::int32_t value);
    void writeBytes(const std::vector<std::uint8_t>& more);
    // The byte at the position (0 past the end, traced) and moves past it.
    std::int32_t readUnsignedByte();
    void clear();
};

}  // namespace platform
