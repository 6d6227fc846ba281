#pragma once
// What a sound asks of the engine that plays it: the channels it may be
// playing on. The engine sets the host when it starts; without one a sound
// stops nothing.

#include "runtime/Dynamic.h"

namespace quarvel {

class SoundHost {
public:
    // The host of the run; null without an engine.
    static inline SoundHost* current = nullptr;

    // The engine's list "channels" of SoundChannel, or null.
    virtual runtime::Ref<runtime::Array> soundChannels() = 0;

protected:
    ~SoundHost() = default;
};

}  // namespace quarvel
