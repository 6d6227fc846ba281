// The by-name table of SlideTransition.
#include "engine/graphics/transitions/SlideTransition.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

// Builds the runtime record that lets SlideTransition be created and its fields, methods and
// direction names be reached by text. The work happens on the first call, and later calls return
// the same record. The parent argument is evaluated as part of that first call, so the record of
// Transition is in place before this one is defined.
const runtime::ClassInfo& SlideTransition::staticClass() {
    using B = runtime::ClassBuilder<SlideTransition>;
    // The static local is initialised once, even if two threads arrive together, so the name is
    // not defined a second time.
    static const runtime::ClassInfo& info = runtime::define<SlideTransition>(
        "com.quarvel.graphics.transitions.SlideTransition", &Transition::staticClass(), [](B& b) {
            // Arguments are taken by position: scene container, colour layer, duration, direction.
            // The direction is passed on unconverted because the constructor accepts any value
            // there and deals with unknown ones itself.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 return runtime::make<SlideTransition>(runtime::arg(a, 0).as<platform::DisplayObject>(),
                                                       runtime::arg(a, 1).as<platform::DisplayObject>(),
                                                       runtime::arg(a, 2).toFloat(), runtime::arg(a, 3));
             })
                .field("sceneSpr", &SlideTransition::sceneSpr)
                .field("sceneCol", &SlideTransition::sceneCol)
                .field("oldBitmap", &SlideTransition::oldBitmap)
                .field("newBitmap", &SlideTransition::newBitmap)
                .field("drawBitmap", &SlideTransition::drawBitmap)
                .field("graphics", &SlideTransition::graphics)
                .field("oldSceneMatrix", &SlideTransition::oldSceneMatrix)
                .field("newSceneMatrix", &SlideTransition::newSceneMatrix)
                .field("tx", &SlideTransition::tx)
                .field("ty", &SlideTransition::ty)
                .field("rect", &SlideTransition::rect)
                .method("start", &SlideTransition::start)
                .method("draw", &SlideTransition::draw)
                .method("cleanup", &SlideTransition::cleanup)
                .staticVar("SLIDE_UP", &SlideTransition::SLIDE_UP)
                .staticVar("SLIDE_DOWN", &SlideTransition::SLIDE_DOWN)
                .staticVar("SLIDE_LEFT", &SlideTransition::SLIDE_LEFT)
                .staticVar("SLIDE_RIGHT", &SlideTransition::SLIDE_RIGHT);
        });
    return info;
}

}  // namespace quarvel
