// The by-name table of BubblesTransition.
#include "engine/graphics/transitions/BubblesTransition.h"

#include "engine/utils/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

// Registers the class by name under Transition, once, on the first call; the reference stays valid
// because it is held in a static local.
const runtime::ClassInfo& BubblesTransition::staticClass() {
    using B = runtime::ClassBuilder<BubblesTransition>;
    static const runtime::ClassInfo& info = runtime::define<BubblesTransition>(
        "com.quarvel.graphics.transitions.BubblesTransition", &Transition::staticClass(), [](B& b) {
            // Of the fields below, only color converts what is written to it. A colour whose top
            // byte is not 0xFF is accepted, but makes drawPieces decline, so the circles are drawn
            // whole. The other fields are written as they are: start alone reads numBubbles, so a
            // change after it leaves the grid as it was. The name radius has to match the string
            // start hands to tweenTo.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 // Null and 0 differ here: a null count becomes 50, while 0 is kept and start then
                 // lays out no bubbles and leaves endRadius at 0.
                 const Dynamic& n = runtime::arg(a, 2);
                 // A colour argument is converted with opaque black as the fallback, whereas the
                 // color setter below passes 0.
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
