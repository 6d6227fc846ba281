#pragma once
// Vertical strips of colour, one per segment of the screen's width, that widen
// ("out") or narrow ("in") over the duration; the scene shows between them.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Graphics;
class Rectangle;
class Shape;
}  // namespace platform

namespace quarvel {

class BlindsTransition : public Transition {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t DEFAULT_BLINDS = 10;

    // Fewer than one blind counts as one. An invalid direction is traced and
    // the transition is complete at once.
    BlindsTransition(const runtime::Dynamic& direction, double duration, std::int32_t numBlinds, std::int32_t color);
    ~BlindsTransition() override;

    std::int32_t color = 0;
    std::int32_t numBlinds = DEFAULT_BLINDS;
    double blindWidth = 0;  // tweened
    double beginBlindWidth = 0, endBlindWidth = 0;
    runtime::Ref<platform::Rectangle> blindRect;
    runtime::Ref<platform::Shape> rect;
    runtime::Ref<platform::Graphics> graphics;

    // The width of one segment: W / numBlinds.
    double segmentWidth() const;

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;
};

}  // namespace quarvel
