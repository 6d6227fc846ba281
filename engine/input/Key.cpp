/*
 * Maps a numeric key code to a readable name. Contiguous ranges for letters, function keys and
 * numpad digits are computed, other special keys come from a switch, and what remains becomes a
 * one-character string or null. The order matters, since many named codes are also printable
 * characters.
 */
#include "engine/input/Key.h"

#include <string>
#include <utility>

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

namespace {

// A label followed by a number, appended in place (GCC 12 warns falsely about
// `"F" + std::to_string(n)` when optimising).
Dynamic numbered(const char* label, std::int32_t n) {
    std::string out(label);
    out += std::to_string(n);
    return Dynamic(std::move(out));
}

}  // namespace

Dynamic Key::nameOfKey(std::int32_t c) {
    if (c >= 65 && c <= 90) return Dynamic(std::string(1, static_cast<char>(c)));
    // Code 112 gives "F1" and 126 gives "F15". This must precede the character fallback, where 112
    // would come out as "p".
    if (c >= 112 && c <= 126) return numbered("F", c - 111);
    if (c >= 96 && c <= 105) return numbered("NUMPAD ", c - 96);
    switch (c) {
        case 8: return Dynamic("BACKSPACE");
        case 9: return Dynamic("TAB");
        case 13: return Dynamic("ENTER");
        case 16: return Dynamic("SHIFT");
        case 17: return Dynamic("CONTROL");
        case 20: return Dynamic("CAPS LOCK");
        case 27: return Dynamic("ESCAPE");
        case 32: return Dynamic("SPACE");
        case 33: return Dynamic("PAGE UP");
        case 34: return Dynamic("PAGE DOWN");
        case 35: return Dynamic("END");
        case 36: return Dynamic("HOME");
        case 37: return Dynamic("LEFT");
        case 38: return Dynamic("UP");
        case 39: return Dynamic("RIGHT");
        case 40: return Dynamic("DOWN");
        case 45: return Dynamic("INSERT");
        case 46: return Dynamic("DELETE");
        case 106: return Dynamic("NUMPAD MULTIPLY");
        case 107: return Dynamic("NUMPAD ADD");
        case 108: return Dynamic("NUMPAD ENTER");
        case 109: return Dynamic("NUMPAD SUBTRACT");
        case 110: return Dynamic("NUMPAD DECIMAL");
        case 111: return Dynamic("NUMPAD DIVIDE");
        default: break;
    }
    // Codes that can't be folded into one byte give null instead of a string.
    if (c < -256 || c > 255) return Dynamic();
    // Negative codes wrap as a signed byte would, so -1 becomes 255. The named keys were tested
    // before this, so -224 yields a blank character, not "SPACE".
    if (c < 0) c += 256;
    // The result is one raw byte, so codes from 128 up are not valid UTF-8 on their own, and 0
    // gives a string of length one holding a NUL.
    return Dynamic(std::string(1, static_cast<char>(static_cast<unsigned char>(c))));
}

const runtime::ClassInfo& Key::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<Key>(
        "com.quarvel.Key", &Object::staticClass(),
        [](runtime::ClassBuilder<Key>& b) { b.staticFunction("nameOfKey", &Key::nameOfKey); });
    return info;
}

}  // namespace quarvel
