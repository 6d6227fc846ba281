/*
 * Uncovers the screen by fading out a full-size overlay of one colour. start paints the shape
 * once, shows it and tweens its alpha to 0. cleanup hides it and clears the reference, which makes
 * a second call do nothing.
 */
#include "engine/graphics/transitions/FadeInTransition.h"

#include "platform/display/Shape.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

FadeInTransition::FadeInTransition(double duration, std::int32_t color) : Transition(duration), color(color) {
    direction = Transition::IN;
}

FadeInTransition::~FadeInTransition() = default;

void FadeInTransition::start() {
    active = true;
    rect = runtime::make<platform::Shape>();
    // The overlay starts opaque (alpha 1) and fades away.
    auto& g = rect->graphics();
    // The mask drops the top byte, so 0xFF336699 fills as 0x336699; the fade comes from the
    // shape's alpha alone.
    g.beginFill(static_cast<std::uint32_t>(color) & 0xFFFFFFu);
    g.drawRect(0, 0, layerWidth(), layerHeight());
    g.endFill();
    showOverlay(rect);
    tweenAlpha(rect, 0);
}

void FadeInTransition::cleanup() {
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

const runtime::ClassInfo& FadeInTransition::staticClass() {
    using B = runtime::ClassBuilder<FadeInTransition>;
    static const runtime::ClassInfo& info = runtime::define<FadeInTransition>(
        "com.quarvel.graphics.transitions.FadeInTransition", &Transition::staticClass(), [](B& b) {
            // Writing the colour by name changes the field only. The shape is painted in start, so
            // a fade already running keeps the colour it began with.
            b.factory([](runtime::Args args) -> runtime::Ref<Object> {
                 return runtime::make<FadeInTransition>(runtime::arg(args, 0).toFloat(),
                                                         transitionColor(runtime::arg(args, 1), DEFAULT_COLOR));
             })
                .computedField(
                    "color", [](FadeInTransition& t) { return Dynamic(t.color); },
                    [](FadeInTransition& t, const Dynamic& v) { t.color = transitionColor(v, t.color); })
                .field("rect", &FadeInTransition::rect)
                .method("start", &FadeInTransition::start)
                .method("cleanup", &FadeInTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
