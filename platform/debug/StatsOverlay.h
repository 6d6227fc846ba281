#pragma once
// The debug statistics overlay. The engine may create it and add it when its
// settings ask for a console; this build never shows statistics, so it is an
// empty sprite that draws nothing.

#include "platform/display/Sprite.h"

namespace platform {

class StatsOverlay : public Sprite {
    RUNTIME_CLASS()
public:
    StatsOverlay() = default;
    // Always false: the overlay is never enabled.
    bool enabled() const { return false; }
};

}  // namespace platform
