#pragma once
// The frame loop's clock: the wall-clock time of each frame in, the fixed
// steps it owes out. The time since the previous frame is clamped to
// kMaxFrameTime and added to an accumulator; a step is due while the
// accumulator holds more than one step. No timer is read here: the caller
// hands in the time.

#include <cstdint>

namespace quarvel {

class StepClock {
public:
    // The most one frame adds, ms: a stall runs at most this many steps' worth.
    static constexpr double kMaxFrameTime = 200;

    double lastTime = 0;  // the time the previous frame was given, ms
    double acc = 0;       // time not yet simulated, ms

    // Starts from `now` with nothing owed.
    void start(double now);
    // Adds the time since the previous frame and returns it: clamped to
    // kMaxFrameTime, and 0 for a clock that went back or a time that is no
    // number. An accumulator that is no number, or negative, starts at 0.
    double advance(double now);
    // Whether a step of `step` ms is due: strictly more than it is owed. A
    // step that is not positive is never due (it would never pay anything off).
    bool stepDue(double step) const { return step > 0 && acc > step; }
    void takeStep(double step) { acc -= step; }
    // The frame is done: the next one is measured from `now`.
    void finish(double now) { lastTime = now; }

    // One whole frame: advance, take every due step, finish; the number of steps.
    std::int32_t frame(double now, double step);
};

}  // namespace quarvel
