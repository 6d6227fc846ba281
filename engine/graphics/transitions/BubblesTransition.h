#pragma once
// Circles on a jittered grid that grow from nothing: "out" paints them in the
// colour over the scene, "in" shows the scene through them over the colour.

#include <cstdint>
#include <vector>

#include "engine/graphics/transitions/BubbleCells.h"
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Graphics;
class Rectangle;
class Shape;
}  // namespace platform

namespace quarvel {

class BubblesTransition : public Transition {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t DEFAULT_BUBBLES = 50;
    static constexpr std::int32_t DEFAULT_COLOR = static_cast<std::int32_t>(0xFF000000u);

    BubblesTransition(const runtime::Dynamic& direction, double duration, std::int32_t numBubbles = DEFAULT_BUBBLES,
                      std::int32_t color = DEFAULT_COLOR);
    ~BubblesTransition() override;

    std::int32_t color = DEFAULT_COLOR;
    std::int32_t numBubbles = DEFAULT_BUBBLES;  // asked for; the grid decides how many there are
    double radius = 0;                          // tweened
    double beginRadius = 0, endRadius = 0;
    runtime::Ref<platform::Shape> rect;
    runtime::Ref<platform::Graphics> graphics;
    runtime::Ref<platform::BitmapData> drawBitmap;   // the scene picture
    runtime::Ref<runtime::Array> bubblePositions;    // points, in creation order
    runtime::Ref<platform::Rectangle> bubbleRect;    // never set
    std::int32_t screenWidth = 0, screenHeight = 0;  // int(W), int(H) at start

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;

private:
    // Draws the bubbles as pieces that do not overlap (each pixel once) and,
    // "in", the colour only outside them; false when that would not give the
    // same pixels (a colour that is not opaque, no bubbles, a radius beyond
    // the cells) and the bubbles are to be drawn whole.
    bool drawPieces(bool in);
    // Whether the screen beneath the transition layer shows, where the
    // bubbles are, the very pixels of the scene picture: the scene drawn in
    // place (no transform, alpha, colour transform or blend on the way to the
    // screen, nor on the way to this shape), covered by opaque images, and
    // nothing else in the transition layer beneath the shape.
    bool sceneShownAsIs();

    BubbleCells cells_;
    std::vector<BubbleCells::Pt> centres_;
    std::vector<BubbleCells::Poly> pieces_, rest_;
};

}  // namespace quarvel
