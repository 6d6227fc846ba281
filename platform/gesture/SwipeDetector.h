#pragma once
// Swipe recognition from touch or mouse drags. A drag is a swipe when it ends at
// least minDistance pixels from where it began (straight-line distance) and took
// at most maxDuration milliseconds; then a SwipeEvent ("swipe") carries the vector
// (x, y) from start to end, in stage orientation (y grows downwards), and its
// direction. While one finger is down, other fingers are ignored (one swipe at a
// time); a mouse drag counts only when no touch is in progress.
//
// Default thresholds: 50 px, 500 ms.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/events/EventDispatcher.h"
#include "runtime/ClassInfo.h"

namespace platform {

enum class SwipeDirection : std::int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

// The direction of a vector: vertical when |y| >= |x| (a tie counts as vertical),
// up for y <= 0; otherwise left for x <= 0.
SwipeDirection swipeDirectionOf(double x, double y);

class SwipeEvent : public Event {
    RUNTIME_CLASS()
public:
    static constexpr const char* SWIPE = "swipe";
    SwipeEvent(double x, double y, double stageX, double stageY)
        : Event(SWIPE, true), x(x), y(y), stageX(stageX), stageY(stageY), direction(swipeDirectionOf(x, y)) {}
    double x;
    double y;
    // Where the drag began.
    double stageX;
    double stageY;
    SwipeDirection direction;
};

class SwipeDetector : public EventDispatcher {
    RUNTIME_CLASS()
public:
    double minDistance = 50;
    double maxDuration = 500;

    // Timestamps come from clock (milliseconds); by default the platform timer.
    explicit SwipeDetector(std::function<double()> clock = {});
    ~SwipeDetector() override;

    // Listens for touch and left-button mouse events on source and dispatches the
    // swipes on this detector and, when given, on target as well. Detaching is
    // automatic when the detector goes away; source must outlive it or call detach().
    void attach(EventDispatcher& source, EventDispatcher* target = nullptr);
    void detach();

    // Direct feed, for sources other than events.
    void begin(std::int32_t pointer, double x, double y);
    void move(std::int32_t pointer, double x, double y);
    void end(std::int32_t pointer, double x, double y);
    void cancel();

private:
    static constexpr std::int32_t kMousePointer = -1;
    struct Drag {
        std::int32_t pointer;
        double x, y, time;
    };
    std::function<double()> clock_;
    std::optional<Drag> drag_;
    EventDispatcher* source_ = nullptr;
    EventDispatcher* target_ = nullptr;
    std::vector<std::pair<std::string, ListenerId>> listeners_;
};

}  // namespace platform
