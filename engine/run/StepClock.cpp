/*
 * Turns uneven frame times into a whole number of fixed steps, carrying the unspent time in acc
 * over to the next frame.
 */
#include "engine/run/StepClock.h"

#include <cmath>

namespace quarvel {

void StepClock::start(double now) {
    acc = 0;
    lastTime = now;
}

double StepClock::advance(double now) {
    double elapsed = now - lastTime;
    if (!std::isfinite(elapsed) || elapsed < 0) elapsed = 0;
    if (elapsed >= kMaxFrameTime) elapsed = kMaxFrameTime;
    if (!std::isfinite(acc) || acc < 0) acc = 0;
    acc += elapsed;
    return elapsed;
}

std::int32_t StepClock::frame(double now, double step) {
    advance(now);
    std::int32_t steps = 0;
    // With acc at 50 and a step of 10, four steps run and 10 stays owed.
    while (stepDue(step)) {
        takeStep(step);
        ++steps;
    }
    finish(now);
    return steps;
}

}  // namespace quarvel
