#pragma once
// The frame clock both animation kinds share. An animation has `timer`,
// `frameIndex`, `numFrames`, `durations` (ms per frame), `looping`,
// `finished`, `needsUpdate` and `model` (the resource animation whose shared
// clock a looping animation follows).

#include <cstddef>
#include <cstdint>

namespace quarvel::frameclock {

// Advances the animation by `elapsed` ms: at most one frame a call, as the
// frame loop expects.
template <class A>
void advance(A& a, double elapsed) {
    if (a.model && a.looping) {
        a.timer = a.model->sharedTimer;
        std::int32_t before = a.frameIndex;
        a.frameIndex = a.model->sharedFrameIndex;
        if (a.frameIndex != before) a.needsUpdate = true;
        return;
    }
    a.timer += elapsed;
    if (a.numFrames <= 0) return;
    double d = a.frameIndex >= 0 && a.frameIndex < static_cast<std::int32_t>(a.durations.size())
                   ? a.durations[static_cast<std::size_t>(a.frameIndex)]
                   : 0;
    if (a.timer > d) {
        std::int32_t before = a.frameIndex;
        a.timer -= d;
        ++a.frameIndex;
        if (a.frameIndex >= a.numFrames) {
            if (a.looping) {
                a.frameIndex = 0;
            } else {
                a.finished = true;
                a.frameIndex = a.numFrames - 1;
            }
        }
        if (a.frameIndex != before) a.needsUpdate = true;
    }
}

// Shows `frame` from its start (frame 0 when out of range); the shared clock follows.
template <class A>
void setFrame(A& a, std::int32_t frame) {
    if (frame < 0 || frame >= a.numFrames) frame = 0;
    if (frame != a.frameIndex) {
        a.frameIndex = frame;
        a.needsUpdate = true;
    }
    a.finished = false;
    a.timer = 0;
    if (a.model) a.model->sharedFrameIndex = frame;
}

template <class A>
void rewind(A& a) {
    a.frameIndex = 0;
    a.timer = 0;
    a.finished = false;
    a.needsUpdate = true;
}

}  // namespace quarvel::frameclock
