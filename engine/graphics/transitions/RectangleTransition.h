#pragma once
// Covers the screen with a colour and shows the scene through one centred
// window that grows ("in") or shrinks ("out") over the duration.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Graphics;
class Shape;
}  // namespace platform

namespace quarvel {

class RectangleTransition : public Transition {
    RUNTIME_CLASS()
public:
    // An invalid direction is traced and the transition is complete at once.
    RectangleTransition(const runtime::Dynamic& direction, double duration, std::int32_t color);
    ~RectangleTransition() override;

    runtime::Ref<platform::BitmapData> rectangleImg;  // the scene picture
    runtime::Ref<platform::Graphics> graphics;
    std::int32_t color = 0;
    std::int32_t width = 0, height = 0;  // the window; tweened in whole pixels
    std::int32_t beginWidth = 0, endWidth = 0, beginHeight = 0, endHeight = 0;
    runtime::Ref<platform::Shape> rect;

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;
};

}  // namespace quarvel
