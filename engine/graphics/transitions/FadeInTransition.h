#pragma once
// The fade that uncovers a scene: an opaque overlay that clears.

#include "engine/graphics/transitions/FadeTransition.h"

namespace quarvel {

class FadeInTransition : public FadeTransition {
    RUNTIME_CLASS()
public:
    explicit FadeInTransition(double duration, std::int32_t color = DEFAULT_COLOR)
        : FadeTransition(duration, 1, 0, color) {}
};

}  // namespace quarvel
