#pragma once
// The parsed form of a joystick control id: "D, -axis N", "D, +axis N",
// "D, up hat" (down, left, right), "D, N" for a button.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class JoystickButton : public runtime::Object {
    RUNTIME_CLASS()
public:
    JoystickButton();

    std::string id;
    // [device, type, index, sign] for axes and hats, [device, type, button] for buttons.
    runtime::Ref<runtime::Array> a;

    virtual bool equals(const runtime::Ref<JoystickButton>& other) const;

    // Positions in a, directions and the values of a[TYPE].
    static std::int32_t DEVICE, TYPE;
    static std::int32_t UP, DOWN, LEFT, RIGHT;
    static std::int32_t AXIS, HAT, BUTTON, BALL;

    static runtime::Ref<JoystickButton> fromID(const std::string& id);

    // The element i of a as an integer, 0 when missing.
    std::int32_t part(std::int32_t i) const;
};

}  // namespace quarvel
