#pragma once
// Mouse buttons, motion and wheel. stageX/stageY are in stage pixels; localX/localY
// in the coordinates of the object the event is dispatched on (equal to the stage
// coordinates when the stage itself is the target).

#include <cstdint>

#include "platform/events/Event.h"
#include "runtime/ClassInfo.h"

namespace platform {

class MouseEvent : public Event {
    RUNTIME_CLASS()
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* CLICK = "click";

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false, double localX = 0,
                        double localY = 0, bool ctrlKey = false, bool altKey = false, bool shiftKey = false,
                        bool buttonDown = false, std::int32_t delta = 0)
        : Event(std::move(type), bubbles, cancelable),
          localX(localX),
          localY(localY),
          stageX(localX),
          stageY(localY),
          ctrlKey(ctrlKey),
          altKey(altKey),
          shiftKey(shiftKey),
          buttonDown(buttonDown),
          delta(delta) {}

    double localX;
    double localY;
    double stageX;
    double stageY;
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
    bool buttonDown;
    // Wheel steps: positive away from the user.
    std::int32_t delta;
};

}  // namespace platform
