#pragma once
// Gamepad input. device is the device number (stable while it is attached); id the
// button, hat or ball index. axis holds every axis of the device, -1..1, in the
// state after this event; x/y are the hat direction (-1, 0, 1) or the ball motion.

#include <cstdint>
#include <vector>

#include "platform/events/Event.h"
#include "runtime/ClassInfo.h"

namespace platform {

class JoystickEvent : public Event {
    RUNTIME_CLASS()
public:
    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BALL_MOVE = "ballMove";
    static constexpr const char* HAT_MOVE = "hatMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    explicit JoystickEvent(std::string type, bool bubbles = false, bool cancelable = false,
                           std::int32_t device = 0, std::int32_t id = 0, double x = 0, double y = 0, double z = 0)
        : Event(std::move(type), bubbles, cancelable), device(device), id(id), x(x), y(y), z(z) {}

    std::int32_t device;
    std::int32_t id;
    std::vector<double> axis;
    double x;
    double y;
    double z;
};

}  // namespace platform
