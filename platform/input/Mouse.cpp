#include "platform/input/Mouse.h"

#include <SDL.h>

namespace platform {

bool Mouse::visible_ = true;

void Mouse::apply() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible_ ? SDL_ENABLE : SDL_DISABLE);
}

void Mouse::show() {
    visible_ = true;
    apply();
}

void Mouse::hide() {
    visible_ = false;
    apply();
}

void Mouse::reset() { show(); }

}  // namespace platform
