#pragma once
// Names of the keyboard's key codes (KeyboardEvent.keyCode) and their display names.

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Key : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Any key at all, in a control's key list (every negative code means this).
    static constexpr std::int32_t ANY = -1;
    static constexpr std::int32_t LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
    static constexpr std::int32_t ENTER = 13, CONTROL = 17, SPACE = 32, SHIFT = 16, BACKSPACE = 8, CAPS_LOCK = 20,
                                  DELETE = 46, END = 35, ESCAPE = 27, HOME = 36, INSERT = 45, TAB = 9,
                                  PAGE_DOWN = 34, PAGE_UP = 33, LEFT_SQUARE_BRACKET = 219,
                                  RIGHT_SQUARE_BRACKET = 221;
    static constexpr std::int32_t A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73, J = 74,
                                  K = 75, L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82, S = 83, T = 84,
                                  U = 85, V = 86, W = 87, X = 88, Y = 89, Z = 90;
    static constexpr std::int32_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                                  F9 = 120, F10 = 121, F11 = 122, F12 = 123, F13 = 124, F14 = 125, F15 = 126;
    static constexpr std::int32_t DIGIT_0 = 48, DIGIT_1 = 49, DIGIT_2 = 50, DIGIT_3 = 51, DIGIT_4 = 52,
                                  DIGIT_5 = 53, DIGIT_6 = 54, DIGIT_7 = 55, DIGIT_8 = 56, DIGIT_9 = 57;
    static constexpr std::int32_t NUMPAD_0 = 96, NUMPAD_1 = 97, NUMPAD_2 = 98, NUMPAD_3 = 99, NUMPAD_4 = 100,
                                  NUMPAD_5 = 101, NUMPAD_6 = 102, NUMPAD_7 = 103, NUMPAD_8 = 104, NUMPAD_9 = 105;
    static constexpr std::int32_t NUMPAD_ADD = 107, NUMPAD_DECIMAL = 110, NUMPAD_DIVIDE = 111, NUMPAD_ENTER = 108,
                                  NUMPAD_MULTIPLY = 106, NUMPAD_SUBTRACT = 109;

    // The display name of a key code: "A", "F1", "NUMPAD 0", "PAGE UP", ...; other
    // codes give their one-byte character (c + 256 for -256..-1); null outside -256..255.
    static runtime::Dynamic nameOfKey(std::int32_t c);
};

}  // namespace quarvel
