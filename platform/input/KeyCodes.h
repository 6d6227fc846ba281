#pragma once
// The engine's key codes (the values KeyboardEvent.keyCode carries); the
// back ends map the system's keys to them (input/sdl/KeyMapping.h).

#include <cstdint>

#include "platform/input/KeyboardEvent.h"

namespace platform {

namespace keycode {
inline constexpr std::int32_t BACKSPACE = 8, TAB = 9, ENTER = 13, COMMAND = 15, SHIFT = 16, CONTROL = 17,
                              ALTERNATE = 18, PAUSE = 19, CAPS_LOCK = 20, ESCAPE = 27, SPACE = 32, PAGE_UP = 33,
                              PAGE_DOWN = 34, END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40,
                              INSERT = 45, DELETE = 46, DIGIT_0 = 48, A = 65, NUMPAD_0 = 96,
                              NUMPAD_MULTIPLY = 106, NUMPAD_ADD = 107, NUMPAD_ENTER = 108,
                              NUMPAD_SUBTRACT = 109, NUMPAD_DECIMAL = 110, NUMPAD_DIVIDE = 111, F1 = 112,
                              F15 = 126, NUM_LOCK = 144, SCROLL_LOCK = 145, SEMICOLON = 186, EQUAL = 187,
                              COMMA = 188, MINUS = 189, PERIOD = 190, SLASH = 191, BACKQUOTE = 192,
                              LEFT_SQUARE_BRACKET = 219, BACKSLASH = 220, RIGHT_SQUARE_BRACKET = 221, QUOTE = 222;
// Returned for keys that have no engine code (media keys and the like).
inline constexpr std::int32_t UNKNOWN = -1;
}  // namespace keycode

struct MappedKey {
    std::int32_t keyCode = keycode::UNKNOWN;
    KeyLocation location = KeyLocation::STANDARD;
};

}  // namespace platform
