/*
 * Checks how a pointer's path becomes a swipe: by its direction, its length and the time it took.
 * The detector is driven either directly through begin and end or by touch and mouse events
 * dispatched on a source it is attached to. Time comes from a number the test sets, so limits can
 * be hit exactly without waiting. Each swipe found is dispatched as an event, which the harness
 * collects for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gesture/SwipeDetector.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"

using namespace platform;

TEST(Swipe, DirectionOfAVector) {
    struct Case {
        double x, y;
        SwipeDirection dir;
    };
    // The larger distance decides the axis, and y grows downwards. A vector of no length still
    // gets a direction, UP.
    const Case cases[] = {
        {-5, 5, SwipeDirection::DOWN},   // a tie counts as vertical
        {-6, 5, SwipeDirection::LEFT},   {5, -5, SwipeDirection::UP},      {6, -5, SwipeDirection::RIGHT},
        {0, 0, SwipeDirection::UP},      {0, 40, SwipeDirection::DOWN},    {-40, 0, SwipeDirection::LEFT},
        {40, 39.9, SwipeDirection::RIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swipeDirectionOf(c.x, c.y), c.dir) << c.x << ", " << c.y;
}

namespace {
struct Harness {
    double now = 0;
    // The clock reads now through the captured this, as does the listener below, so a Harness must
    // stay where it was built: a copy would still use the first one's time.
    SwipeDetector detector{[this] { return now; }};
    std::vector<SwipeEvent> swipes;
    Harness() {
        detector.addEventListener(SwipeEvent::SWIPE,
                                  [this](Event& e) { swipes.push_back(static_cast<SwipeEvent&>(e)); });
    }
};
}  // namespace

TEST(Swipe, ThresholdsOfDistanceAndTime) {
    Harness h;
    // Long enough and quick enough.
    h.detector.begin(0, 100, 100);
    h.now = 200;
    h.detector.end(0, 100, 160);
    // Too short (49 px).
    h.detector.begin(0, 100, 100);
    // The clock has not moved since begin, so distance alone rejects this one.
    h.detector.end(0, 149, 100);
    // Too slow.
    h.detector.begin(0, 100, 100);
    h.now += 501;
    h.detector.end(0, 0, 100);
    // Exactly at both limits.
    h.detector.begin(0, 100, 100);
    h.now += 500;
    // The path is (-30, -40), which is 50 px long, and it took 500, so both limits are inclusive.
    // The vertical part is larger, hence UP.
    h.detector.end(0, 70, 60);
    ASSERT_EQ(h.swipes.size(), 2u);
    EXPECT_DOUBLE_EQ(h.swipes[0].x, 0);
    EXPECT_DOUBLE_EQ(h.swipes[0].y, 60);
    EXPECT_EQ(h.swipes[0].direction, SwipeDirection::DOWN);
    EXPECT_DOUBLE_EQ(h.swipes[1].x, -30);
    EXPECT_DOUBLE_EQ(h.swipes[1].y, -40);
    EXPECT_EQ(h.swipes[1].direction, SwipeDirection::UP);
    // stageX is where the swipe began, 100, not where it ended, 70.
    EXPECT_DOUBLE_EQ(h.swipes[1].stageX, 100);
}

TEST(Swipe, FromTouchAndMouseEventsOfASource) {
    Harness h;
    EventDispatcher stage, root;
    std::vector<SwipeDirection> onRoot;
    root.addEventListener(SwipeEvent::SWIPE,
                          [&](Event& e) { onRoot.push_back(static_cast<SwipeEvent&>(e).direction); });
    // Input is heard on the stage, and swipes are also dispatched on the root, besides the
    // detector itself.
    h.detector.attach(stage, &root);

    auto touch = [&](const char* type, int id, double x, double y) {
        TouchEvent t(type, true, false, id, id == 0, x, y);
        stage.dispatchEvent(t);
    };
    auto mouse = [&](const char* type, double x, double y) {
        MouseEvent m(type, true, false, x, y);
        stage.dispatchEvent(m);
    };
    // One finger swipes left; a second finger during it is ignored.
    touch(TouchEvent::TOUCH_BEGIN, 0, 300, 200);
    touch(TouchEvent::TOUCH_BEGIN, 1, 0, 0);
    // Followed by mistake, this finger would give a swipe down of 400 px. The first finger's own
    // path is (-100, 10), so LEFT.
    touch(TouchEvent::TOUCH_END, 1, 0, 400);
    touch(TouchEvent::TOUCH_MOVE, 0, 250, 200);
    touch(TouchEvent::TOUCH_END, 0, 200, 210);
    // A mouse drag to the right.
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    mouse(MouseEvent::MOUSE_MOVE, 50, 10);
    mouse(MouseEvent::MOUSE_UP, 90, 10);
    // A click is no swipe.
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    mouse(MouseEvent::MOUSE_UP, 12, 10);

    ASSERT_EQ(h.swipes.size(), 2u);
    EXPECT_EQ(h.swipes[0].direction, SwipeDirection::LEFT);
    EXPECT_EQ(h.swipes[1].direction, SwipeDirection::RIGHT);
    EXPECT_EQ(onRoot, (std::vector<SwipeDirection>{SwipeDirection::LEFT, SwipeDirection::RIGHT}));

    h.detector.detach();
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    // A drag of 190 px would count if the detector were still attached.
    mouse(MouseEvent::MOUSE_UP, 200, 10);
    EXPECT_EQ(h.swipes.size(), 2u);
}
