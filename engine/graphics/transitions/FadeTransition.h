#pragma once
// Lays a shape of one colour over the screen and fades its alpha from one value
// to another over the duration. The two kinds reached by name fix the alphas:
// FadeInTransition clears an opaque overlay, FadeOutTransition makes a clear one
// opaque.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Shape;
}

namespace quarvel {

class FadeTransition : public Transition {
public:
    static constexpr std::int32_t DEFAULT_COLOR = static_cast<std::int32_t>(0xFF000000u);

    FadeTransition(double duration, double fromAlpha, double toAlpha, std::int32_t color = DEFAULT_COLOR);
    ~FadeTransition() override;

    std::int32_t color = DEFAULT_COLOR;  // ARGB
    runtime::Ref<platform::Shape> rect;  // the overlay while shown

    double fromAlpha() const { return fromAlpha_; }
    double toAlpha() const { return toAlpha_; }

    void start() override;
    void cleanup() override;

private:
    double fromAlpha_;
    double toAlpha_;
};

}  // namespace quarvel
