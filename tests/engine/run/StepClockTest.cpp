// The frame loop's clock on its own: frame times in, fixed steps out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/run/StepClock.h"

using quarvel::StepClock;

namespace {

// Feeds the clock made-up frame times and checks how many fixed steps come out and how much time
// stays in the accumulator. A clock is started at kStart, then driven either by frame, which does
// a whole frame, or by advance, which just adds the time. With a step of 10 and times near 1000
// the expected counts can be worked out by hand.
constexpr double kStep = 10;
constexpr double kStart = 1000;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(StepClock, FramesGiveWholeStepsAndCarryTheRest) {
    struct Case {
        const char* what;
        double startAcc;
        std::vector<double> times;  // each frame's clock value; the clock started at kStart
        std::vector<int> steps;     // steps of each frame
        double accLeft;
    };
    // A step is due while the accumulator is greater than the step, not equal to it: 10 gives no
    // step, and 200 gives 19 with 10 left. One frame adds at most 200, so a ten-second stall also
    // gives 19; starting from 0.5 it makes 200.5, which is 20 steps and 0.5 left.
    const Case cases[] = {
        {"no time", 0, {kStart}, {0}, 0},
        {"half a step", 0, {kStart + 5}, {0}, 5},
        {"exactly one step waits", 0, {kStart + 10}, {0}, 10},
        {"just over a step", 0, {kStart + 10.5}, {1}, 0.5},
        {"two and a half", 0, {kStart + 25}, {2}, 5},
        {"the clamp itself", 0, {kStart + 200}, {19}, 10},
        {"250 ms clamped", 0, {kStart + 250}, {19}, 10},
        {"ten seconds clamped", 0, {kStart + 10000}, {19}, 10},
        {"a stall with half a step owed", 0.5, {kStart + 10000}, {20}, 0.5},
        {"the rest carried", 0, {kStart + 25, kStart + 30, kStart + 31}, {2, 0, 1}, 1},
        // Going back gives no time; the next frame counts from the earlier time.
        {"backwards", 0, {kStart - 10, kStart + 15}, {0, 2}, 5},
        {"far backwards", 3, {-1e12, -1e12 + 25}, {0, 2}, 8},
        // A time that is no number gives none, nor does the frame after it;
        // from then on the frames count again.
        {"not a number", 0, {kNaN, kStart + 25, kStart + 50}, {0, 0, 2}, 5},
        {"infinite", 0, {kInf, kStart + 25, kStart + 50}, {0, 0, 2}, 5},
        {"an accumulator not a number", kNaN, {kStart + 25}, {2}, 5},
        {"a negative accumulator", -1e9, {kStart + 25}, {2}, 5},
        {"an infinite accumulator", kInf, {kStart + 25}, {2}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepClock clock;
        clock.start(kStart);
        EXPECT_EQ(clock.acc, 0);
        // Set after start, which puts the accumulator at 0. Negative, infinite or NaN amounts
        // count as 0, so a frame of 25 still gives 2 steps and leaves 5.
        clock.acc = c.startAcc;
        std::vector<int> ran;
        for (double t : c.times) ran.push_back(clock.frame(t, kStep));
        EXPECT_EQ(ran, c.steps);
        EXPECT_DOUBLE_EQ(clock.acc, c.accLeft);
        // NaN never equals itself, so a row ending in it could not be compared this way.
        if (!std::isnan(c.times.back())) {
            EXPECT_EQ(clock.lastTime, c.times.back());
        }
    }
}

TEST(StepClock, AdvanceReturnsTheFrameTimeItAdded) {
    struct Case {
        double now;
        double elapsed;
    };
    const Case cases[] = {
        {kStart + 7.5, 7.5}, {kStart + 199.9, 199.9}, {kStart + 200, 200}, {kStart + 200.1, 200},
        {kStart - 0.1, 0},   {kNaN, 0},               {kInf, 0},           {-kInf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        StepClock clock;
        clock.start(kStart);
        // Starting from 1 tells adding apart from overwriting: a frame of 7.5 must leave 8.5.
        clock.acc = 1;
        EXPECT_DOUBLE_EQ(clock.advance(c.now), c.elapsed);
        EXPECT_DOUBLE_EQ(clock.acc, 1 + c.elapsed);
        EXPECT_EQ(clock.lastTime, kStart) << "only finish moves the frame's start";
    }
}

// Dividing time into such steps would never end or make no sense, so no steps are given; the 50
// stays in the accumulator.
TEST(StepClock, AStepThatIsNotPositiveIsNeverDue) {
    for (double step : {0.0, -10.0, kNaN}) {
        SCOPED_TRACE(step);
        StepClock clock;
        clock.start(kStart);
        EXPECT_EQ(clock.frame(kStart + 50, step), 0);
        EXPECT_DOUBLE_EQ(clock.acc, 50);
    }
}
