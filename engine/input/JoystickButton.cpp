/*
 * Turns the text id of a joystick control into a small array of integers that callers can read by
 * position. fromID takes the device from the text before the first comma, then picks the kind of
 * control by searching for "axis", then "hat", and treats anything else as a button. Numbers that
 * fail to parse become 0, so malformed ids still yield an object. part reads the array back, while
 * equals looks only at the id text.
 */
#include "engine/input/JoystickButton.h"

#include <string_view>

#include "runtime/Number.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

std::int32_t JoystickButton::DEVICE = 0;
std::int32_t JoystickButton::TYPE = 1;
std::int32_t JoystickButton::UP = 0;
std::int32_t JoystickButton::DOWN = 1;
std::int32_t JoystickButton::LEFT = 2;
std::int32_t JoystickButton::RIGHT = 3;
std::int32_t JoystickButton::AXIS = 0;
std::int32_t JoystickButton::HAT = 1;
std::int32_t JoystickButton::BUTTON = 2;
std::int32_t JoystickButton::BALL = 3;

// The array starts empty rather than null, so part can be called on an object that fromID did not
// build.
JoystickButton::JoystickButton() : a(make<Array>()) {}

// Two objects match only when their id strings are identical; the parsed array is not consulted,
// and a null argument gives false.
bool JoystickButton::equals(const Ref<JoystickButton>& other) const { return other && other->id == id; }

// A non-numeric element also gives 0. Since 0 is a real device, type and index too, a caller can't
// tell a missing part from a zero one.
std::int32_t JoystickButton::part(std::int32_t i) const {
    if (!a) return 0;
    Dynamic v = a->get(i);
    return v.isNumber() ? v.toInt() : 0;
}

namespace {

std::int32_t readInt(std::string_view text) { return runtime::parseInt(text).value_or(0); }

// Without a comma, find returns npos and substr takes the whole id.
std::int32_t deviceOf(const std::string& id) {
    std::size_t comma = id.find(',');
    return readInt(std::string_view(id).substr(0, comma));
}

}  // namespace

Ref<JoystickButton> JoystickButton::fromID(const std::string& id) {
    auto b = make<JoystickButton>();
    b->id = id;
    std::int32_t device = deviceOf(id);
    std::size_t axisAt = id.find("axis");
    if (axisAt != std::string::npos) {
        std::size_t blank = id.rfind(' ');
        std::int32_t index = blank == std::string::npos ? readInt(id) : readInt(std::string_view(id).substr(blank + 1));
        // The character just before "axis" decides the direction: "0, +axis 2" becomes [0, 0, 2,
        // 1], and "0, -axis 2" becomes [0, 0, 2, -1]. Anything but a plus counts as negative.
        std::int32_t sign = (axisAt > 0 && id[axisAt - 1] == '+') ? 1 : -1;
        b->a = make<Array>(std::vector<Dynamic>{Dynamic(device), Dynamic(AXIS), Dynamic(index), Dynamic(sign)});
    } else if (id.find("hat") != std::string::npos) {
        // The second word of the id split at blanks.
        std::string word;
        std::size_t first = id.find(' ');
        if (first != std::string::npos) {
            std::size_t end = id.find(' ', first + 1);
            word = id.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
        }
        // The pair is 1 for up and down, 0 for left and right, so "0, up hat" gives [0, 1, 1, -1].
        // An unknown word leaves sign 0, which matches none of the four directions.
        std::int32_t pair = 0, sign = 0;
        if (word == "up") pair = 1, sign = -1;
        else if (word == "down") pair = 1, sign = 1;
        else if (word == "right") pair = 0, sign = 1;
        else if (word == "left") pair = 0, sign = -1;
        b->a = make<Array>(std::vector<Dynamic>{Dynamic(device), Dynamic(HAT), Dynamic(pair), Dynamic(sign)});
    } else {
        std::size_t blank = id.rfind(' ');
        // The substring keeps its leading blank, so reading the number relies on parseInt skipping
        // whitespace.
        std::int32_t button = readInt(blank == std::string::npos ? std::string_view(id) : std::string_view(id).substr(blank));
        b->a = make<Array>(std::vector<Dynamic>{Dynamic(device), Dynamic(BUTTON), Dynamic(button)});
    }
    return b;
}

}  // namespace quarvel
