/*
 * Answers touch queries from a forced value when one is set, otherwise from the desktop layer; the
 * stored input mode does not affect those answers.
 */
#include "platform/input/Multitouch.h"

#include "platform/system/Desktop.h"

namespace platform {

namespace {
std::optional<bool> forced;
MultitouchInputMode mode = MultitouchInputMode::TOUCH_POINT;
}  // namespace

bool Multitouch::supportsTouchEvents() {
    if (forced) return *forced;
    return desktop::touchDevicePresent();
}

// Ten is a fixed figure, not read from the device.
int Multitouch::maxTouchPoints() { return supportsTouchEvents() ? 10 : 0; }

MultitouchInputMode Multitouch::inputMode() { return mode; }

void Multitouch::setInputMode(MultitouchInputMode m) {
    mode = m == MultitouchInputMode::GESTURE ? MultitouchInputMode::TOUCH_POINT : m;
}

void Multitouch::forceTouchSupport(std::optional<bool> supported) { forced = supported; }

}  // namespace platform
