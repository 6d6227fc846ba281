#pragma once
// Lays a shape of one colour over the screen and fades it from transparent to opaque.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Shape;
}

namespace quarvel {

class FadeOutTransition : public Transition {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t DEFAULT_COLOR = static_cast<std::int32_t>(0xFF000000u);

    explicit FadeOutTransition(double duration, std::int32_t color = DEFAULT_COLOR);
    ~FadeOutTransition() override;

    std::int32_t color = DEFAULT_COLOR;  // ARGB
    runtime::Ref<platform::Shape> rect;  // the overlay while shown

    void start() override;
    void cleanup() override;
};

}  // namespace quarvel
