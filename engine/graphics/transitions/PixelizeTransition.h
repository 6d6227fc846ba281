#pragma once
// Shows the running scene as a grid of single-colour blocks whose size is
// tweened from one value to another. The blocks are drawn as one small image
// of the sampled colours, scaled up without smoothing: the same pixels as a
// fill per block, in one quad. The scene's picture is opaque (a new image is
// opaque white and the scene is painted over it), so the blocks are too.

#include <cstdint>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Bitmap;
class BitmapData;
class Graphics;
class Rectangle;
class Shape;
class Sprite;
}  // namespace platform

namespace quarvel {

class PixelizeTransition : public Transition {
    RUNTIME_CLASS()
public:
    // Sizes below 1 count as 1.
    PixelizeTransition(double duration, std::int32_t beginPixelSize, std::int32_t endPixelSize);
    ~PixelizeTransition() override;

    std::int32_t pixelSize = 1;  // tweened; whole pixels, at least 1
    std::int32_t beginPixelSize = 1, endPixelSize = 1;
    runtime::Ref<platform::Shape> rect;
    runtime::Ref<platform::Graphics> graphics;
    runtime::Ref<platform::BitmapData> srcImg;  // the scene picture
    std::int32_t c = 0, r = 0;                  // block columns and rows at the last draw
    std::int32_t xOverflow = 0, yOverflow = 0;
    runtime::Ref<platform::Rectangle> pixelRect;
    std::int32_t halfSize = 0;
    // One pixel per block: the colours of the last draw.
    runtime::Ref<platform::BitmapData> blocks;

    void setPixelSize(std::int32_t size);

    void start() override;
    void draw(const runtime::Dynamic& g) override;
    void cleanup() override;

private:
    // Draws the scene picture into blocks, one sample per pixel.
    runtime::Ref<platform::Sprite> sampler_;
    runtime::Ref<platform::Bitmap> sampled_;
};

}  // namespace quarvel
