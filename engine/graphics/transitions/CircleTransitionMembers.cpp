// The by-name table of CircleTransition.
#include "engine/graphics/transitions/CircleTransition.h"

#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

// The class record is built on the first call, and later calls return the same reference.
// Transition's record is an argument of define, so it is obtained first.
const runtime::ClassInfo& CircleTransition::staticClass() {
    using B = runtime::ClassBuilder<CircleTransition>;
    static const runtime::ClassInfo& info = runtime::define<CircleTransition>(
        "com.quarvel.graphics.transitions.CircleTransition", &Transition::staticClass(), [](B& b) {
            // The direction passes through unconverted for the constructor to check, while the
            // duration becomes a float and the colour goes through transitionColor. The colour
            // setter gives that function 0 as second argument where the factory gives
            // DEFAULT_COLOR. The name "radius" is also the one start hands to tweenTo, so the two
            // must be renamed together.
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
