/*
 * Keeps a map of open SDL joysticks by instance id and answers SDL's joystick events from it. A
 * device gets in through open, from openAttached or a device-added event, and leaves on removal or
 * closeAll. Between those, handle looks up the event's device, updates the stored axes for a
 * motion, and dispatches a JoystickEvent carrying the device's axes. Events for an id that is not
 * in the map are consumed without a dispatch.
 */
#include "platform/input/sdl/Joysticks.h"

#include <algorithm>
#include <string>

#include "platform/input/JoystickEvent.h"
#include "runtime/Trace.h"

namespace platform {

Joysticks::~Joysticks() { closeAll(); }

void Joysticks::closeAll() {
    for (auto& [id, d] : devices_)
        if (d.joystick) SDL_JoystickClose(d.joystick);
    devices_.clear();
}

void Joysticks::openAttached() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

Joysticks::Device* Joysticks::open(int deviceIndex) {
    // The argument is SDL's device index, which shifts as devices come and go, so the map is keyed
    // by the instance id instead. A device opened by openAttached is found here when its queued
    // added event arrives; opening it again would raise SDL's open count, and the single close on
    // removal would not release it.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id >= 0)
        if (auto it = devices_.find(id); it != devices_.end()) return &it->second;
    SDL_Joystick* js = SDL_JoystickOpen(deviceIndex);
    if (!js) {
        QTRACE(std::string("Could not open joystick: ") + SDL_GetError());
        return nullptr;
    }
    Device& d = devices_[SDL_JoystickInstanceID(js)];
    d.joystick = js;
    // SDL reports failure as a negative count, which the cast to size_t would turn into a huge
    // size.
    int n = std::max(0, SDL_JoystickNumAxes(js));
    d.axes.resize(static_cast<std::size_t>(n));
    for (int a = 0; a < n; ++a) d.axes[static_cast<std::size_t>(a)] = axisValue(SDL_JoystickGetAxis(js, a));
    return &d;
}

double Joysticks::axisValue(std::int16_t raw) {
    // Each side has its own divisor so both ends are exact: -32768 gives -1, 32767 gives 1, and 0
    // stays 0.
    return raw < 0 ? static_cast<double>(raw) / 32768.0 : static_cast<double>(raw) / 32767.0;
}

std::vector<double> Joysticks::axes(std::int32_t device) const {
    auto it = devices_.find(device);
    return it == devices_.end() ? std::vector<double>{} : it->second.axes;
}

bool Joysticks::handle(const SDL_Event& e, EventDispatcher& target) {
    switch (e.type) {
        case SDL_JOYDEVICEADDED: {
            // For this event type alone, which is a device index; in the other joystick events it
            // is the instance id.
            Device* d = open(e.jdevice.which);
            if (!d) return true;
            JoystickEvent ev(JoystickEvent::DEVICE_ADDED, false, false, SDL_JoystickInstanceID(d->joystick));
            ev.axis = d->axes;
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_JOYDEVICEREMOVED: {
            auto it = devices_.find(e.jdevice.which);
            if (it == devices_.end()) return true;
            SDL_JoystickClose(it->second.joystick);
            // The entry goes before the dispatch, so a listener that asks for axes or deviceCount
            // already sees the device gone.
            devices_.erase(it);
            JoystickEvent ev(JoystickEvent::DEVICE_REMOVED, false, false, e.jdevice.which);
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_JOYAXISMOTION: {
            auto it = devices_.find(e.jaxis.which);
            if (it == devices_.end()) return true;
            auto& axes = it->second.axes;
            // An axis beyond the count read at opening grows the list, with the new places at 0.
            if (e.jaxis.axis >= axes.size()) axes.resize(e.jaxis.axis + 1u, 0.0);
            double v = axisValue(e.jaxis.value);
            // SDL repeats values it already reported (the initial state after opening).
            if (axes[e.jaxis.axis] == v) return true;
            axes[e.jaxis.axis] = v;
            JoystickEvent ev(JoystickEvent::AXIS_MOVE, false, false, e.jaxis.which, e.jaxis.axis);
            ev.axis = axes;
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_JOYHATMOTION: {
            if (!devices_.count(e.jhat.which)) return true;
            std::uint8_t v = e.jhat.value;
            // The hat value is a bit mask, so diagonals set both numbers: left and up together
            // give x -1, y -1. Up is negative.
            double x = (v & SDL_HAT_LEFT) ? -1 : (v & SDL_HAT_RIGHT) ? 1 : 0;
            double y = (v & SDL_HAT_UP) ? -1 : (v & SDL_HAT_DOWN) ? 1 : 0;
            JoystickEvent ev(JoystickEvent::HAT_MOVE, false, false, e.jhat.which, e.jhat.hat, x, y);
            ev.axis = devices_[e.jhat.which].axes;
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_JOYBALLMOTION: {
            if (!devices_.count(e.jball.which)) return true;
            JoystickEvent ev(JoystickEvent::BALL_MOVE, false, false, e.jball.which, e.jball.ball, e.jball.xrel,
                             e.jball.yrel);
            ev.axis = devices_[e.jball.which].axes;
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            if (!devices_.count(e.jbutton.which)) return true;
            JoystickEvent ev(e.type == SDL_JOYBUTTONDOWN ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP,
                             false, false, e.jbutton.which, e.jbutton.button);
            ev.axis = devices_[e.jbutton.which].axes;
            target.dispatchEvent(ev);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
