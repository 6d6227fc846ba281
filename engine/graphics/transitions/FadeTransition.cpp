/*
 * Runs a fade of a coloured overlay between two alphas fixed at construction, and registers the
 * two kinds that can be made by name. start paints a shape, gives it the first alpha and tweens it
 * to the second; cleanup removes it. The table the kinds share is written once as a template.
 */
#include "engine/graphics/transitions/FadeTransition.h"

#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "platform/display/Shape.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

FadeTransition::FadeTransition(double duration, double fromAlpha, double toAlpha, std::int32_t color)
    : Transition(duration), color(color), fromAlpha_(fromAlpha), toAlpha_(toAlpha) {
    // start goes by fromAlpha_ and toAlpha_ and does not read direction, so this value does not
    // decide which way the alpha runs.
    direction = Transition::IN;
}

FadeTransition::~FadeTransition() = default;

void FadeTransition::start() {
    active = true;
    rect = runtime::make<platform::Shape>();
    // Set before the shape is shown, so that it first appears with the begin alpha: 1 for
    // FadeInTransition, 0 for FadeOutTransition.
    rect->setAlpha(fromAlpha_);
    auto& g = rect->graphics();
    g.beginFill(static_cast<std::uint32_t>(color) & 0xFFFFFFu);
    g.drawRect(0, 0, layerWidth(), layerHeight());
    g.endFill();
    showOverlay(rect);
    tweenAlpha(rect, toAlpha_);
}

void FadeTransition::cleanup() {
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

namespace {

// Both kinds have the same table: made from (duration, colour), the colour and
// the overlay as fields.
template <class Kind>
const runtime::ClassInfo& defineFade(const char* name) {
    using B = runtime::ClassBuilder<Kind>;
    // The parent passed is Transition, since FadeTransition declares no class record of its own.
    // Nothing is stored here: each call would define the class again, so the caller has to keep
    // the result.
    return runtime::define<Kind>(name, &Transition::staticClass(), [](B& b) {
        b.factory([](runtime::Args args) -> runtime::Ref<runtime::Object> {
             return runtime::make<Kind>(runtime::arg(args, 0).toFloat(),
                                        transitionColor(runtime::arg(args, 1), FadeTransition::DEFAULT_COLOR));
         })
            .computedField(
                "color", [](Kind& t) { return Dynamic(t.color); },
                [](Kind& t, const Dynamic& v) { t.color = transitionColor(v, t.color); })
            .field("rect", &Kind::rect)
            .method("start", &Kind::start)
            .method("cleanup", &Kind::cleanup);
    });
}

}  // namespace

const runtime::ClassInfo& FadeInTransition::staticClass() {
    // The static makes defineFade run once for this kind.
    static const runtime::ClassInfo& info =
        defineFade<FadeInTransition>("com.quarvel.graphics.transitions.FadeInTransition");
    return info;
}

const runtime::ClassInfo& FadeOutTransition::staticClass() {
    static const runtime::ClassInfo& info =
        defineFade<FadeOutTransition>("com.quarvel.graphics.transitions.FadeOutTransition");
    return info;
}

}  // namespace quarvel
