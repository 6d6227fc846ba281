#include "platform/system/Capabilities.h"

#include <SDL.h>

namespace platform {

namespace {
std::optional<Capabilities::Screen> overridden;

Capabilities::Screen query() {
    Capabilities::Screen s{Capabilities::DEFAULT_WIDTH, Capabilities::DEFAULT_HEIGHT, Capabilities::DEFAULT_DPI};
    if (overridden) return *overridden;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return s;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        s.width = mode.w;
        s.height = mode.h;
    }
    float hdpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) == 0 && hdpi > 0) s.dpi = hdpi;
    return s;
}
}  // namespace

double Capabilities::screenResolutionX() { return query().width; }
double Capabilities::screenResolutionY() { return query().height; }
double Capabilities::screenDPI() { return query().dpi; }

void Capabilities::overrideScreen(std::optional<Screen> screen) { overridden = screen; }

}  // namespace platform
