#pragma once
// Covers the screen with a colour and shows the scene through one centred
// circle that grows ("in") or shrinks ("out") over the duration.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Shape;
}  // namespace platform

namespace quarvel {

class CircleTransition : public Transition {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t DEFAULT_COLOR = static_cast<std::int32_t>(0xFF000000u);

    // An invalid direction is traced and the transition is complete at once,
    // as the rectangle and blinds kinds do.
    CircleTransition(const runtime::Dynamic& direction, double duration, std::int32_t color = DEFAULT_COLOR);
    ~CircleTransition() override;

    std::int32_t color = DEFAULT_COLOR;
    std::int32_t radius = 0;  // tweened in whole pixels
    std::int32_t beginRadius = 0, endRadius = 0;
    runtime::Ref<platform::BitmapData> circleImg;  // the scene picture
    runtime::Ref<platform::Shape> s;

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;
};

}  // namespace quarvel
