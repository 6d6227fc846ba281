#pragma once
// Turns SDL's keyboard, mouse, touch and joystick events into the platform's input
// events and dispatches them on a target (the stage). Window coordinates become
// stage coordinates through the window and stage sizes given to setViewport.

#include <cstdint>
#include <map>

#include <SDL.h>

#include "platform/events/EventDispatcher.h"
#include "platform/input/sdl/Joysticks.h"

namespace platform {

class InputRouter {
public:
    // The window's size in SDL's mouse coordinates and the stage's size in pixels.
    void setViewport(int windowWidth, int windowHeight, int stageWidth, int stageHeight);

    // Dispatches the event's counterpart on target; false when the event is not input.
    bool handle(const SDL_Event& e, EventDispatcher& target);

    // Last mouse position in stage coordinates.
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    Joysticks& joysticks() { return joysticks_; }

private:
    std::int32_t touchPointFor(SDL_FingerID finger, bool create, bool* primary);

    Joysticks joysticks_;
    double scaleX_ = 1, scaleY_ = 1;
    int stageWidth_ = 0, stageHeight_ = 0;
    double mouseX_ = 0, mouseY_ = 0;
    std::map<SDL_FingerID, std::int32_t> touches_;
    std::int32_t nextTouchPoint_ = 0;
    std::int32_t primaryPoint_ = -1;
    bool leftDown_ = false;
};

}  // namespace platform
