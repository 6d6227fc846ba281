/*
 * Keeps the wanted cursor visibility in one static flag and passes it to the desktop layer after
 * each change.
 */
#include "platform/input/Mouse.h"

#include "platform/system/Desktop.h"

namespace platform {

bool Mouse::visible_ = true;

void Mouse::apply() {
    desktop::showCursor(visible_);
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
