/*
 * Turns the begin and end of a drag into a swipe event. attach hooks touch and mouse listeners
 * onto a source and routes them to begin, move and end, which can also be called directly. begin
 * stores one drag with its start and time, and end checks it against the limits and dispatches.
 * That single drag is the state the calls share, so an end without a matching begin does nothing.
 */
#include "platform/gesture/SwipeDetector.h"

#include <cmath>

#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"
#include "platform/system/System.h"
#include "runtime/ClassBuilder.h"

namespace platform {

SwipeDirection swipeDirectionOf(double x, double y) {
    if (std::fabs(y) >= std::fabs(x)) return y <= 0 ? SwipeDirection::UP : SwipeDirection::DOWN;
    // Here |x| is greater than |y|, so x is not zero and its sign alone decides.
    return x <= 0 ? SwipeDirection::LEFT : SwipeDirection::RIGHT;
}

SwipeDetector::SwipeDetector(std::function<double()> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return System::getTimerExact(); };
}

SwipeDetector::~SwipeDetector() { detach(); }

// Detaching first keeps a second attach from leaving the old listeners in place. The listeners
// hold a plain this pointer, which is why the destructor detaches too.
void SwipeDetector::attach(EventDispatcher& source, EventDispatcher* target) {
    detach();
    source_ = &source;
    target_ = target;
    auto touch = [this](void (SwipeDetector::*f)(std::int32_t, double, double)) {
        return [this, f](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            (this->*f)(t.touchPointID, t.stageX, t.stageY);
        };
    };
    auto mouse = [this](void (SwipeDetector::*f)(std::int32_t, double, double)) {
        return [this, f](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            (this->*f)(kMousePointer, m.stageX, m.stageY);
        };
    };
    auto add = [&](const char* type, EventListener l) {
        // Removal needs both the type and the id, so the pair is kept for detach.
        listeners_.emplace_back(type, source.addEventListener(type, std::move(l)));
    };
    add(TouchEvent::TOUCH_BEGIN, touch(&SwipeDetector::begin));
    add(TouchEvent::TOUCH_MOVE, touch(&SwipeDetector::move));
    add(TouchEvent::TOUCH_END, touch(&SwipeDetector::end));
    add(MouseEvent::MOUSE_DOWN, mouse(&SwipeDetector::begin));
    add(MouseEvent::MOUSE_MOVE, mouse(&SwipeDetector::move));
    add(MouseEvent::MOUSE_UP, mouse(&SwipeDetector::end));
}

// Dropping the drag keeps one begun on the old source from ending on the next. A second call finds
// no source and changes nothing.
void SwipeDetector::detach() {
    if (source_)
        for (auto& [type, id] : listeners_) source_->removeEventListener(type, id);
    listeners_.clear();
    source_ = nullptr;
    target_ = nullptr;
    drag_.reset();
}

// A second finger, or a repeated begin of the same pointer, leaves the first start point and time
// in place.
void SwipeDetector::begin(std::int32_t pointer, double x, double y) {
    // A touch takes over from a mouse drag (the system also reports touches as mouse input).
    if (drag_ && !(drag_->pointer == kMousePointer && pointer != kMousePointer)) return;
    drag_ = Drag{pointer, x, y, clock_()};
}

void SwipeDetector::move(std::int32_t, double, double) {
    // Only the end points decide; motion is accepted for symmetry with the sources.
}

void SwipeDetector::end(std::int32_t pointer, double x, double y) {
    if (!drag_ || drag_->pointer != pointer) return;
    Drag d = *drag_;
    // The drag is over even if it proves too slow or too short, and it is cleared before dispatch
    // so that a listener may begin a new one.
    drag_.reset();
    double dx = x - d.x, dy = y - d.y;
    // Both limits are inclusive. With the defaults, a drag from (100, 100) to (130, 140) in 500 ms
    // has length 50 and counts, with direction DOWN.
    if (clock_() - d.time > maxDuration) return;
    if (std::hypot(dx, dy) < minDistance) return;
    SwipeEvent ev(dx, dy, d.x, d.y);
    dispatchEvent(ev);
    // Read after the first dispatch, so a listener that detached has also stopped this one. The
    // target gets its own event object, untouched by the detector's listeners.
    if (target_) {
        SwipeEvent again(dx, dy, d.x, d.y);
        target_->dispatchEvent(again);
    }
}

void SwipeDetector::cancel() { drag_.reset(); }

const runtime::ClassInfo& SwipeEvent::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SwipeEvent>(
        "platform.gesture.SwipeEvent", &runtime::Object::staticClass(), [](runtime::ClassBuilder<SwipeEvent>& b) {
            b.readOnlyField("type", &SwipeEvent::type)
                .readOnlyField("x", &SwipeEvent::x)
                .readOnlyField("y", &SwipeEvent::y)
                .readOnlyField("stageX", &SwipeEvent::stageX)
                .readOnlyField("stageY", &SwipeEvent::stageY)
                .computedField("direction", [](SwipeEvent& e) {
                    return runtime::Dynamic(static_cast<std::int32_t>(e.direction));
                });
        });
    return info;
}

const runtime::ClassInfo& SwipeDetector::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SwipeDetector>(
        "platform.gesture.SwipeDetector", &runtime::Object::staticClass(),
        [](runtime::ClassBuilder<SwipeDetector>& b) {
            // end reads these limits when the drag finishes, so a change also affects a drag in
            // progress.
            b.field("minDistance", &SwipeDetector::minDistance).field("maxDuration", &SwipeDetector::maxDuration);
        });
    return info;
}

}  // namespace platform
