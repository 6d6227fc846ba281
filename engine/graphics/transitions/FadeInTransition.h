#pragma once
// Lays a shape of one colour over the screen and fades it from opaque to transparent.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Shape;
}

namespace quarvel {

class FadeInTransition : public Transition {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t DEFAULT_COLOR = static_cast<std::int32_t>(0xFF000000u);

    explicit FadeInTransition(double duration, std::int32_t color = DEFAULT_COLOR);
    ~FadeInTransition() override;

    std::int32_t color = DEFAULT_COLOR;  // ARGB
    runtime::Ref<platform::Shape> rect;  // the overlay while shown

    void start() override;
    void cleanup() override;
};

}  // namespace quarvel
