#include "engine/graphics/transitions/PixelizeTransition.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

PixelizeTransition::PixelizeTransition(double duration, std::int32_t beginPixelSize, std::int32_t endPixelSize)
    : Transition(duration),
      beginPixelSize(std::max<std::int32_t>(1, beginPixelSize)),
      endPixelSize(std::max<std::int32_t>(1, endPixelSize)) {
    pixelSize = this->beginPixelSize;
}

PixelizeTransition::~PixelizeTransition() = default;

void PixelizeTransition::setPixelSize(std::int32_t size) { pixelSize = std::max<std::int32_t>(1, size); }

void PixelizeTransition::start() {
    active = true;
    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
    srcImg = screenBitmap();
    pixelRect = runtime::make<platform::Rectangle>(0, 0, 0, 0);
    showOverlay(rect);
    tweenTo(runtime::Ref<runtime::Object>(this), {{"pixelSize", endPixelSize}});
}

void PixelizeTransition::draw(const Dynamic&) {
    // At size 1 the shape keeps what it showed last.
    if (pixelSize <= 1 || !graphics || !srcImg) return;
    graphics->clear();
    drawScenePicture(*srcImg);
    const double w = layerWidth(), h = layerHeight();
    const double size = pixelSize;
    c = runtime::truncate(std::ceil(w / size));
    r = runtime::truncate(std::ceil(h / size));
    xOverflow = runtime::truncate(size * c - w);
    yOverflow = runtime::truncate(size * r - h);
    halfSize = runtime::truncate(size * 0.5);
    const double x0 = -xOverflow * 0.5, y0 = -yOverflow * 0.5;
    if (c < 1 || r < 1) return;

    // One pixel per block: the scene's pixel near the block's centre. The
    // picture is drawn into the small image scaled down by the block size and
    // placed so that each small pixel's centre lands on the centre of the
    // pixel it samples, so nearest sampling picks exactly that pixel (on the
    // GPU when there is a renderer; the picture is never read back).
    if (!blocks || blocks->width() != c || blocks->height() != r) blocks = platform::BitmapData::create(c, r, true, 0);
    if (!sampler_) {
        sampler_ = runtime::make<platform::Sprite>();
        sampled_ = runtime::make<platform::Bitmap>();
        sampler_->addChild(sampled_);
    }
    sampled_->bitmapData = srcImg;
    sampled_->smoothing = false;
    const double ox = std::floor(x0 + halfSize) + 0.5 - size * 0.5;
    const double oy = std::floor(y0 + halfSize) + 0.5 - size * 0.5;
    sampled_->setTransformMatrix(platform::Matrix(1 / size, 0, 0, 1 / size, -ox / size, -oy / size));
    blocks->draw(*sampler_);

    // A block edge can fall on a pixel centre (the grid overhangs by half
    // pixels); such a pixel belongs to the block that starts there, as it does
    // with a fill per block. A quarter-pixel shift of the image keeps rounding
    // from giving it to the block before.
    platform::Matrix m(size, 0, 0, size, x0 - 0.25, y0 - 0.25);
    graphics->beginBitmapFill(blocks, &m, false, false);
    graphics->drawRect(x0, y0, c * size, r * size);
    graphics->endFill();
    coverScreen();

    // Where a block-by-block walk would leave the rectangle.
    pixelRect->x = x0;
    pixelRect->y = y0 + r * size;
    pixelRect->width = size;
    pixelRect->height = size;
}

void PixelizeTransition::cleanup() {
    uncoverScreen();
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

}  // namespace quarvel
