/*
 * Reads the desktop's size and DPI afresh on each call, with an override taking precedence and
 * defaults standing in for whatever the desktop does not report.
 */
#include "platform/system/Capabilities.h"

#include "platform/system/Desktop.h"

namespace platform {

namespace {
std::optional<Capabilities::Screen> overridden;

Capabilities::Screen query() {
    Capabilities::Screen s{Capabilities::DEFAULT_WIDTH, Capabilities::DEFAULT_HEIGHT, Capabilities::DEFAULT_DPI};
    if (overridden) return *overridden;
    int width = 0, height = 0;
    float dpi = 0;
    if (!desktop::desktopMode(width, height, dpi)) return s;
    // Size is taken as a pair, since desktopMode can return true with both still zero; DPI is
    // judged separately.
    if (width > 0 && height > 0) {
        s.width = width;
        s.height = height;
    }
    if (dpi > 0) s.dpi = dpi;
    return s;
}
}  // namespace

double Capabilities::screenResolutionX() { return query().width; }
double Capabilities::screenResolutionY() { return query().height; }
double Capabilities::screenDPI() { return query().dpi; }

void Capabilities::overrideScreen(std::optional<Screen> screen) { overridden = screen; }

}  // namespace platform
