/*
 * Masks the screen with a flat colour and paints a live picture of the scene in a centred circle.
 * The constructor turns the direction into a begin and an end radius, start tweens radius between
 * them, and each draw repaints the colour and the circle. After cleanup the shape is gone and draw
 * returns at once.
 */
#include "engine/graphics/transitions/CircleTransition.h"

#include <cmath>

#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

namespace {

double circleCentreX() { return RunValues::screenWidthHalf * RunValues::SCALE; }
double circleCentreY() { return RunValues::screenHeightHalf * RunValues::SCALE; }

}  // namespace

CircleTransition::CircleTransition(const Dynamic& direction, double duration, std::int32_t color)
    : Transition(duration), color(color) {
    this->direction = direction;
    // Half the screen's diagonal, rounded up.
    std::int32_t r = runtime::truncate(std::ceil(std::hypot(circleCentreX(), circleCentreY())));
    // On a 640 by 480 screen the half sides are 320 and 240, so r is 400 and the full circle just
    // reaches the corners. The radius not set here keeps its 0.
    if (isDirection(direction, IN)) {
        endRadius = r;
    } else if (isDirection(direction, OUT)) {
        beginRadius = r;
    } else {
        traceInvalidDirection("Invalid transition direction", direction);
        complete = true;
    }
}

CircleTransition::~CircleTransition() = default;

void CircleTransition::start() {
    active = true;
    s = runtime::make<platform::Shape>();
    circleImg = screenBitmap();
    radius = beginRadius;
    // Growing starts from radius 0, so the colour must hide the scene before the first draw.
    if (isDirection(direction, IN)) {
        auto& g = s->graphics();
        g.beginFill(static_cast<std::uint32_t>(color));
        g.drawRect(0, 0, layerWidth(), layerHeight());
        g.endFill();
    }
    showOverlay(s);
    tweenTo(runtime::Ref<runtime::Object>(this), {{"radius", endRadius}});
}

void CircleTransition::draw(const Dynamic&) {
    if (!s || !circleImg) return;
    auto& g = s->graphics();
    g.clear();
    g.beginFill(static_cast<std::uint32_t>(color));
    g.drawRect(0, 0, layerWidth(), layerHeight());
    g.endFill();
    // Only the circle shows the picture: renew just the square around it.
    const double cx = circleCentreX(), cy = circleCentreY();
    // For radius 100 around (320, 240) this spans x 219 to 422, a small margin on the circle's 220
    // to 420.
    platform::Rectangle around(std::floor(cx - radius) - 1, std::floor(cy - radius) - 1, 2.0 * radius + 3,
                               2.0 * radius + 3);
    if (radius > 0) drawScenePicture(*circleImg, &around);
    g.beginBitmapFill(circleImg);
    drawCircleOutline(g, circleCentreX(), circleCentreY(), radius);
    g.endFill();
    coverScreen();
}

void CircleTransition::cleanup() {
    // Comes before the null check, so it runs even if start never made a shape.
    uncoverScreen();
    if (!s) return;
    hideOverlay(s);
    s = nullptr;
}

}  // namespace quarvel
