#include "engine/graphics/transitions/CircleTransition.h"

#include <cmath>

#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "runtime/ClassBuilder.h"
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
    drawScenePicture(*circleImg);
    g.beginBitmapFill(circleImg);
    drawCircleOutline(g, circleCentreX(), circleCentreY(), radius);
    g.endFill();
    coverScreen();
}

void CircleTransition::cleanup() {
    uncoverScreen();
    if (!s) return;
    hideOverlay(s);
    s = nullptr;
}

const runtime::ClassInfo& CircleTransition::staticClass() {
    using B = runtime::ClassBuilder<CircleTransition>;
    static const runtime::ClassInfo& info = runtime::define<CircleTransition>(
        "com.quarvel.graphics.transitions.CircleTransition", &Transition::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 return runtime::make<CircleTransition>(runtime::arg(a, 0), runtime::arg(a, 1).toFloat(),
                                                        transitionColor(runtime::arg(a, 2), DEFAULT_COLOR));
             })
                .computedField(
                    "color", [](CircleTransition& t) { return Dynamic(t.color); },
                    [](CircleTransition& t, const Dynamic& v) { t.color = transitionColor(v, 0); })
                .field("radius", &CircleTransition::radius)
                .field("beginRadius", &CircleTransition::beginRadius)
                .field("endRadius", &CircleTransition::endRadius)
                .field("circleImg", &CircleTransition::circleImg)
                .field("s", &CircleTransition::s)
                .method("start", &CircleTransition::start)
                .method("draw", &CircleTransition::draw)
                .method("cleanup", &CircleTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
