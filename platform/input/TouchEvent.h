#pragma once
// One touch point starting, moving or ending. touchPointID stays the same for the
// whole life of one finger on the surface.

#include <cstdint>

#include "platform/events/Event.h"
#include "runtime/ClassInfo.h"

namespace platform {

class TouchEvent : public Event {
    RUNTIME_CLASS()
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false,
                        std::int32_t touchPointID = 0, bool isPrimaryTouchPoint = false, double localX = 0,
                        double localY = 0, double pressure = 1)
        : Event(std::move(type), bubbles, cancelable),
          touchPointID(touchPointID),
          isPrimaryTouchPoint(isPrimaryTouchPoint),
          localX(localX),
          localY(localY),
          stageX(localX),
          stageY(localY),
          pressure(pressure) {}

    std::int32_t touchPointID;
    bool isPrimaryTouchPoint;
    double localX;
    double localY;
    double stageX;
    double stageY;
    double pressure;
};

}  // namespace platform
