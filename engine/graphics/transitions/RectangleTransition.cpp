/*
 * Masks the screen with a flat colour around a centred window that shows a live picture of the
 * scene. The constructor sets either the begin or the end size to the full layer and leaves the
 * other at 0. start tweens width and height between them, and each draw repaints the bands and the
 * window from the current size.
 */
#include "engine/graphics/transitions/RectangleTransition.h"

#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

RectangleTransition::RectangleTransition(const Dynamic& direction, double duration, std::int32_t color)
    : Transition(duration), color(color) {
    this->direction = direction;
    std::int32_t w = runtime::truncate(layerWidth()), h = runtime::truncate(layerHeight());
    if (isDirection(direction, IN)) {
        endWidth = w;
        endHeight = h;
    } else if (isDirection(direction, OUT)) {
        beginWidth = w;
        beginHeight = h;
    } else {
        traceInvalidDirection("Invalid transition direction", direction);
        complete = true;
    }
}

RectangleTransition::~RectangleTransition() = default;

void RectangleTransition::start() {
    active = true;
    width = beginWidth;
    height = beginHeight;
    rectangleImg = screenBitmap();
    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
    // The window opens from nothing, so the layer must start covered. When it closes instead, the
    // shape stays empty until the first draw.
    if (isDirection(direction, IN)) fillLayer(*graphics, color);
    showOverlay(rect);
    tweenTo(runtime::Ref<runtime::Object>(this), {{"width", endWidth}, {"height", endHeight}});
}

void RectangleTransition::draw(const Dynamic&) {
    if (!graphics || !rectangleImg) return;
    double w = layerWidth(), h = layerHeight();
    double wx = (w - width) * 0.5, wy = (h - height) * 0.5;
    graphics->clear();
    // The cover around the window (the window would hide the rest of it).
    graphics->beginFill(static_cast<std::uint32_t>(color));
    // Skips bands with no area, such as all four when the window fills the layer. On a 640 by 480
    // layer with a 320 by 240 window, wx is 160 and wy 120: the top and bottom bands are 640 by
    // 120, the side ones 160 by 240, and none overlap.
    auto band = [&](double x, double y, double bw, double bh) {
        if (bw > 0 && bh > 0) graphics->drawRect(x, y, bw, bh);
    };
    band(0, 0, w, wy);
    band(0, wy + height, w, h - wy - height);
    band(0, wy, wx, height);
    band(wx + width, wy, w - wx - width, height);
    graphics->endFill();
    // Only the window shows the picture: renew just that part (a pixel wider
    // each way for edges that fall on pixel centres).
    platform::Rectangle window(std::floor(wx) - 1, std::floor(wy) - 1, width + 3, height + 3);
    if (width > 0 && height > 0) drawScenePicture(*rectangleImg, &window);
    graphics->beginBitmapFill(rectangleImg);
    graphics->drawRect(wx, wy, width, height);
    graphics->endFill();
    coverScreen();
}

void RectangleTransition::cleanup() {
    uncoverScreen();
    dropOverlay(rect);
}

}  // namespace quarvel
