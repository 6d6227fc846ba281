#include "platform/input/Multitouch.h"

#include <SDL.h>

namespace platform {

namespace {
std::optional<bool> forced;
MultitouchInputMode mode = MultitouchInputMode::TOUCH_POINT;
}  // namespace

bool Multitouch::supportsTouchEvents() {
    if (forced) return *forced;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

int Multitouch::maxTouchPoints() { return supportsTouchEvents() ? 10 : 0; }

MultitouchInputMode Multitouch::inputMode() { return mode; }

void Multitouch::setInputMode(MultitouchInputMode m) {
    mode = m == MultitouchInputMode::GESTURE ? MultitouchInputMode::TOUCH_POINT : m;
}

void Multitouch::forceTouchSupport(std::optional<bool> supported) { forced = supported; }

}  // namespace platform
