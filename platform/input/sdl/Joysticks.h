#pragma once
// Gamepads through SDL's joystick API. Opens every device SDL reports, keeps the
// state of each device's axes, and turns SDL's joystick events into
// JoystickEvents on a target. An axis event that changes no value is dropped. Device numbers are SDL instance ids: the first
// device is 0 and a number is not reused while the program runs.

#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "platform/events/EventDispatcher.h"

namespace platform {

class Joysticks {
public:
    Joysticks() = default;
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;
    ~Joysticks();

    // Opens the devices already attached (their "deviceAdded" events come from
    // SDL's queue as usual). Needs SDL_INIT_JOYSTICK.
    void openAttached();
    void closeAll();

    // Handles one SDL joystick event; false when the event is not a joystick event.
    bool handle(const SDL_Event& e, EventDispatcher& target);

    // Axis values of an open device, -1..1; empty for an unknown device.
    std::vector<double> axes(std::int32_t device) const;
    std::size_t deviceCount() const { return devices_.size(); }

    // SDL's raw axis value as -1..1 (the negative range is one step longer).
    static double axisValue(std::int16_t raw);

private:
    struct Device {
        SDL_Joystick* joystick = nullptr;
        std::vector<double> axes;
    };
    Device* open(int deviceIndex);

    std::map<SDL_JoystickID, Device> devices_;
};

}  // namespace platform
