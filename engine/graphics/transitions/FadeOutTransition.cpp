/*
 * Covers the screen by fading in a full-size overlay of one colour. start paints the shape while
 * it is clear and tweens its alpha to 1. The overlay then stays opaque until cleanup hides it and
 * clears the reference.
 */
#include "engine/graphics/transitions/FadeOutTransition.h"

#include "platform/display/Shape.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

FadeOutTransition::FadeOutTransition(double duration, std::int32_t color) : Transition(duration), color(color) {
    direction = Transition::IN;
}

FadeOutTransition::~FadeOutTransition() = default;

void FadeOutTransition::start() {
    active = true;
    rect = runtime::make<platform::Shape>();
    // Must come before showOverlay: a new shape is opaque, and the colour would cover the screen
    // at once instead of building up.
    rect->setAlpha(0);
    auto& g = rect->graphics();
    // DEFAULT_COLOR is a negative number as a signed 32-bit value; the cast gives 0xFF000000 again
    // and the mask leaves 0x000000.
    g.beginFill(static_cast<std::uint32_t>(color) & 0xFFFFFFu);
    g.drawRect(0, 0, layerWidth(), layerHeight());
    g.endFill();
    showOverlay(rect);
    tweenAlpha(rect, 1);
}

void FadeOutTransition::cleanup() {
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

const runtime::ClassInfo& FadeOutTransition::staticClass() {
    using B = runtime::ClassBuilder<FadeOutTransition>;
    static const runtime::ClassInfo& info = runtime::define<FadeOutTransition>(
        "com.quarvel.graphics.transitions.FadeOutTransition", &Transition::staticClass(), [](B& b) {
            // The factory gives transitionColor DEFAULT_COLOR as second argument, while the setter
            // gives it the colour held at that moment.
            b.factory([](runtime::Args args) -> runtime::Ref<Object> {
                 return runtime::make<FadeOutTransition>(runtime::arg(args, 0).toFloat(),
                                                         transitionColor(runtime::arg(args, 1), DEFAULT_COLOR));
             })
                .computedField(
                    "color", [](FadeOutTransition& t) { return Dynamic(t.color); },
                    [](FadeOutTransition& t, const Dynamic& v) { t.color = transitionColor(v, t.color); })
                .field("rect", &FadeOutTransition::rect)
                .method("start", &FadeOutTransition::start)
                .method("cleanup", &FadeOutTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
