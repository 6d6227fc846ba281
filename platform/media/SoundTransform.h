#pragma once
// Volume (0..1) and pan (-1 left .. 1 right) of a playing sound. A channel
// copies the transform it is given; write it back with
// SoundChannel::setSoundTransform to change a playing sound.

#include "runtime/ClassInfo.h"

namespace platform {

class SoundTransform : public runtime::Object {
    RUNTIME_CLASS()
public:
    explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}
    double volume;
    double pan;
};

}  // namespace platform
