/*
 * Draws a wipe of equal vertical strips in one colour. The constructor picks the begin and end
 * widths from the direction, start shows a shape and tweens blindWidth between them, draw repaints
 * the strips at the current width, and cleanup drops the shape again.
 */
#include "engine/graphics/transitions/BlindsTransition.h"

#include <algorithm>

#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"

namespace quarvel {

using runtime::Dynamic;

BlindsTransition::BlindsTransition(const Dynamic& direction, double duration, std::int32_t numBlinds,
                                   std::int32_t color)
    : Transition(duration), color(color), numBlinds(std::max<std::int32_t>(1, numBlinds)) {
    this->direction = direction;
    // The width not set here keeps its default of 0: with a layer 800 wide and 10 blinds, "in"
    // runs from 80 to 0 and "out" from 0 to 80.
    if (isDirection(direction, IN)) {
        beginBlindWidth = segmentWidth();
    } else if (isDirection(direction, OUT)) {
        endBlindWidth = segmentWidth();
    } else {
        traceInvalidDirection("Invalid transition direction", direction);
        complete = true;
    }
}

BlindsTransition::~BlindsTransition() = default;

double BlindsTransition::segmentWidth() const { return layerWidth() / std::max<std::int32_t>(1, numBlinds); }

void BlindsTransition::start() {
    active = true;
    blindRect = runtime::make<platform::Rectangle>(0, 0, beginBlindWidth, layerHeight());
    blindWidth = beginBlindWidth;
    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
    if (isDirection(direction, IN)) fillLayer(*graphics, color);
    showOverlay(rect);
    tweenTo(runtime::Ref<runtime::Object>(this), {{"blindWidth", endBlindWidth}});
}

void BlindsTransition::draw(const Dynamic&) {
    if (!graphics || !blindRect) return;
    double seg = segmentWidth();
    graphics->clear();
    graphics->beginFill(static_cast<std::uint32_t>(color));
    // x starts afresh on each draw because the loop leaves it past the last strip. With segments
    // of 80 and a blindWidth of 20, "in" strips start at 60, 140, 220 and so on, "out" ones at 0,
    // 80, 160.
    blindRect->x = 0;
    blindRect->width = blindWidth;
    // "in" strips sit at the right end of their segment, "out" ones at the left.
    if (isDirection(direction, IN)) blindRect->x = seg - blindWidth + blindRect->x;
    for (std::int32_t i = 0; i < numBlinds; ++i) {
        graphics->drawRect(blindRect->x, blindRect->y, blindRect->width, blindRect->height);
        blindRect->x += seg;
    }
    graphics->endFill();
}

void BlindsTransition::cleanup() {
    dropOverlay(rect);
}

}  // namespace quarvel
