// The by-name table of RectangleTransition.
#include "engine/graphics/transitions/RectangleTransition.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

// Transition's record is obtained first because it is an argument of define; after the first call
// the stored reference is returned.
const runtime::ClassInfo& RectangleTransition::staticClass() {
    using B = runtime::ClassBuilder<RectangleTransition>;
    static const runtime::ClassInfo& info = runtime::define<RectangleTransition>(
        "com.quarvel.graphics.transitions.RectangleTransition", &Transition::staticClass(), [](B& b) {
            // A factory is used because the colour has to pass through transitionColor, with 0 as
            // second argument here and in the setter. "width" and "height" are also the names
            // start gives to tweenTo, so they must match. Both are plain fields and a write by
            // name is not checked, but draw leaves the picture alone when either is 0 or less. The
            // begin and end sizes are read in start, so changing them during a run has no effect
            // on that run.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 return runtime::make<RectangleTransition>(runtime::arg(a, 0), runtime::arg(a, 1).toFloat(),
                                                           transitionColor(runtime::arg(a, 2), 0));
             })
                .field("rectangleImg", &RectangleTransition::rectangleImg)
                .field("graphics", &RectangleTransition::graphics)
                .computedField(
                    "color", [](RectangleTransition& t) { return Dynamic(t.color); },
                    [](RectangleTransition& t, const Dynamic& v) { t.color = transitionColor(v, 0); })
                .field("width", &RectangleTransition::width)
                .field("height", &RectangleTransition::height)
                .field("beginWidth", &RectangleTransition::beginWidth)
                .field("endWidth", &RectangleTransition::endWidth)
                .field("beginHeight", &RectangleTransition::beginHeight)
                .field("endHeight", &RectangleTransition::endHeight)
                .field("rect", &RectangleTransition::rect)
                .method("start", &RectangleTransition::start)
                .method("draw", &RectangleTransition::draw)
                .method("cleanup", &RectangleTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
