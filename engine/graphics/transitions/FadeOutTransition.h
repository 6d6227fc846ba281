#pragma once
// The fade that covers a scene: a clear overlay that turns opaque.

#include "engine/graphics/transitions/FadeTransition.h"

namespace quarvel {

class FadeOutTransition : public FadeTransition {
    RUNTIME_CLASS()
public:
    explicit FadeOutTransition(double duration, std::int32_t color = DEFAULT_COLOR)
        : FadeTransition(duration, 0, 1, color) {}
};

}  // namespace quarvel
