/*
 * Answers the desktop questions through SDL, giving empty paths, false or no action when SDL has
 * no answer or video is not initialised.
 */
#include "platform/system/Desktop.h"

#include <SDL.h>

namespace platform::desktop {

std::filesystem::path programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path p(base);
    // SDL allocated the string; the path holds its own copy by now.
    SDL_free(base);
    return p;
}

std::filesystem::path userFolder(const std::string& company, const std::string& file) {
    char* pref = SDL_GetPrefPath(company.c_str(), file.c_str());
    if (!pref) return {};
    std::filesystem::path p(pref);
    SDL_free(pref);
    return p;
}

bool desktopMode(int& width, int& height, float& dpi) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_DisplayMode mode;
    // Asks display 0 only. On failure the size stays untouched while the result is still true, so
    // callers must preset it.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        width = mode.w;
        height = mode.h;
    }
    float hdpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) == 0 && hdpi > 0) dpi = hdpi;
    return true;
}

void showCursor(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool touchDevicePresent() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0; }

}  // namespace platform::desktop
