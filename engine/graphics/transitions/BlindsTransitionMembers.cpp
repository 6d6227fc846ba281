// The by-name table of BlindsTransition.
#include "engine/graphics/transitions/BlindsTransition.h"

#include <algorithm>

#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

// Registers the class under its runtime name with Transition as its parent. The static local runs
// the definition once, on the first call; later calls return the same reference.
const runtime::ClassInfo& BlindsTransition::staticClass() {
    using B = runtime::ClassBuilder<BlindsTransition>;
    static const runtime::ClassInfo& info = runtime::define<BlindsTransition>(
        "com.quarvel.graphics.transitions.BlindsTransition", &Transition::staticClass(), [](B& b) {
            // In the chain below, color and numBlinds have setters of their own, so a value
            // written by name is converted first and a count of 0 or -3 is stored as 1. The plain
            // fields are bound straight to their members. Keep the name of blindWidth in step with
            // the string start hands to tweenTo.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 // Only a null count takes the default of 10. A count of 0 is passed on, and the
                 // constructor raises it to 1.
                 const Dynamic& n = runtime::arg(a, 2);
                 return runtime::make<BlindsTransition>(runtime::arg(a, 0), runtime::arg(a, 1).toFloat(),
                                                        n.isNull() ? DEFAULT_BLINDS : n.toInt(),
                                                        transitionColor(runtime::arg(a, 3), 0));
             })
                .computedField(
                    "color", [](BlindsTransition& t) { return Dynamic(t.color); },
                    [](BlindsTransition& t, const Dynamic& v) { t.color = transitionColor(v, 0); })
                .computedField(
                    "numBlinds", [](BlindsTransition& t) { return Dynamic(t.numBlinds); },
                    [](BlindsTransition& t, const Dynamic& v) { t.numBlinds = std::max<std::int32_t>(1, v.toInt()); })
                .field("blindWidth", &BlindsTransition::blindWidth)
                .field("beginBlindWidth", &BlindsTransition::beginBlindWidth)
                .field("endBlindWidth", &BlindsTransition::endBlindWidth)
                .field("blindRect", &BlindsTransition::blindRect)
                .field("rect", &BlindsTransition::rect)
                .field("graphics", &BlindsTransition::graphics)
                .method("start", &BlindsTransition::start)
                .method("draw", &BlindsTransition::draw)
                .method("cleanup", &BlindsTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
