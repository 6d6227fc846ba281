#include "engine/graphics/transitions/BubblesTransition.h"

#include <cmath>

#include "engine/utils/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

BubblesTransition::BubblesTransition(const Dynamic& direction, double duration, std::int32_t numBubbles,
                                     std::int32_t color)
    : Transition(duration), color(color), numBubbles(numBubbles) {
    this->direction = direction;
}

BubblesTransition::~BubblesTransition() = default;

void BubblesTransition::start() {
    active = true;
    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
    screenWidth = runtime::truncate(layerWidth());
    screenHeight = runtime::truncate(layerHeight());
    if (isDirection(direction, IN)) {
        graphics->beginFill(static_cast<std::uint32_t>(color));
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
    }
    drawBitmap = screenBitmap();

    // A grid of square cells as near to numBubbles as the screen's shape
    // allows, centred on the screen; each bubble sits at a random whole offset
    // inside its cell. Fewer bubbles than the aspect ratio give no row at all.
    bubblePositions = runtime::make<runtime::Array>();
    double aspect = screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 0;
    std::int32_t rows = aspect > 0 && numBubbles > 0 ? runtime::truncate(std::sqrt(numBubbles / aspect)) : 0;
    beginRadius = 0;
    endRadius = 0;
    if (rows >= 1) {
        std::int32_t cols = runtime::truncate(rows * aspect);
        double cell = static_cast<double>(screenHeight) / rows;
        std::int32_t xOverflow = runtime::truncate(cols * cell - screenWidth);
        std::int32_t yOverflow = runtime::truncate(rows * cell - screenHeight);
        double x = -xOverflow * 0.5, y = -yOverflow * 0.5;
        for (std::int32_t r = 0; r < rows; ++r) {
            for (std::int32_t c = 0; c < cols; ++c) {
                double px = x + std::floor(Random::nextFloat() * (cell + 1));
                double py = y + std::floor(Random::nextFloat() * (cell + 1));
                bubblePositions->push(Dynamic(runtime::make<platform::Point>(px, py)));
                x += cell;
            }
            x = -xOverflow * 0.5;
            y += cell;
        }
        endRadius = runtime::truncate(std::ceil(std::hypot(cell, cell)));
    }
    radius = beginRadius;
    showOverlay(rect);
    tweenTo(runtime::Ref<runtime::Object>(this), {{"radius", endRadius}});
}

void BubblesTransition::draw(const Dynamic&) {
    if (!graphics || !bubblePositions) return;
    graphics->clear();
    bool in = isDirection(direction, IN);
    if (!in && !isDirection(direction, OUT)) return;
    if (in) {
        if (drawBitmap) drawScenePicture(*drawBitmap);
        graphics->beginFill(static_cast<std::uint32_t>(color));
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
    }
    for (const Dynamic& item : bubblePositions->items) {
        auto p = item.as<platform::Point>();
        if (!p) continue;
        if (in)
            graphics->beginBitmapFill(drawBitmap);
        else
            graphics->beginFill(static_cast<std::uint32_t>(color));
        drawCircleOutline(*graphics, p->x, p->y, radius);
        graphics->endFill();
    }
    if (in) coverScreen();
}

void BubblesTransition::cleanup() {
    uncoverScreen();
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

const runtime::ClassInfo& BubblesTransition::staticClass() {
    using B = runtime::ClassBuilder<BubblesTransition>;
    static const runtime::ClassInfo& info = runtime::define<BubblesTransition>(
        "com.quarvel.graphics.transitions.BubblesTransition", &Transition::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 const Dynamic& n = runtime::arg(a, 2);
                 return runtime::make<BubblesTransition>(runtime::arg(a, 0), runtime::arg(a, 1).toFloat(),
                                                         n.isNull() ? DEFAULT_BUBBLES : n.toInt(),
                                                         transitionColor(runtime::arg(a, 3), DEFAULT_COLOR));
             })
                .computedField(
                    "color", [](BubblesTransition& t) { return Dynamic(t.color); },
                    [](BubblesTransition& t, const Dynamic& v) { t.color = transitionColor(v, 0); })
                .field("numBubbles", &BubblesTransition::numBubbles)
                .field("radius", &BubblesTransition::radius)
                .field("beginRadius", &BubblesTransition::beginRadius)
                .field("endRadius", &BubblesTransition::endRadius)
                .field("rect", &BubblesTransition::rect)
                .field("graphics", &BubblesTransition::graphics)
                .field("drawBitmap", &BubblesTransition::drawBitmap)
                .field("bubblePositions", &BubblesTransition::bubblePositions)
                .field("bubbleRect", &BubblesTransition::bubbleRect)
                .field("screenWidth", &BubblesTransition::screenWidth)
                .field("screenHeight", &BubblesTransition::screenHeight)
                .method("start", &BubblesTransition::start)
                .method("draw", &BubblesTransition::draw)
                .method("cleanup", &BubblesTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
