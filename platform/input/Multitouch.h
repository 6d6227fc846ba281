#pragma once
// Touch support query and the touch input mode.

#include <optional>

namespace platform {

enum class MultitouchInputMode { NONE, TOUCH_POINT, GESTURE };

class Multitouch {
public:
    // True when the system reports a touch device (or when a test forced an answer).
    static bool supportsTouchEvents();
    static int maxTouchPoints();
    static MultitouchInputMode inputMode();
    // Only NONE and TOUCH_POINT are supported; GESTURE falls back to TOUCH_POINT.
    static void setInputMode(MultitouchInputMode mode);

    // Overrides the device answer (headless runs and tests); nullopt restores it.
    static void forceTouchSupport(std::optional<bool> supported);
};

}  // namespace platform
