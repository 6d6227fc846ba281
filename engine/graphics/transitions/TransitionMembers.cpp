// The by-name table of Transition; and the registration call.
#include "engine/graphics/transitions/Transition.h"

#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

// Makes the base transition and its kinds known to the runtime by name, and defines the base's own
// record. Calling staticClass() is enough, since each record is built as a side effect of its
// first call and the returned reference is not needed here. A new kind has to be added to this
// list to be registered along with the others.
void registerTransitionClasses() {
    Transition::staticClass();
    FadeOutTransition::staticClass();
    FadeInTransition::staticClass();
    CrossfadeTransition::staticClass();
    RectangleTransition::staticClass();
    CircleTransition::staticClass();
    BlindsTransition::staticClass();
    BubblesTransition::staticClass();
    SlideTransition::staticClass();
    PixelizeTransition::staticClass();
}

// The record is built once and then shared. It hangs directly under the runtime's Object, and
// SlideTransition's record names it as parent.
const runtime::ClassInfo& Transition::staticClass() {
    using B = runtime::ClassBuilder<Transition>;
    static const runtime::ClassInfo& info =
        runtime::define<Transition>("com.quarvel.graphics.transitions.Transition", &Object::staticClass(), [](B& b) {
            // Creation by name takes one number, the duration; direction is not an argument and
            // has to be set as a field afterwards. The methods below are virtual, so calling one
            // through its member pointer on a derived object runs that kind's override.
            b.constructor<double>()
                .field("duration", &Transition::duration)
                .field("direction", &Transition::direction)
                .field("active", &Transition::active)
                .field("complete", &Transition::complete)
                .method("start", &Transition::start)
                .method("reset", &Transition::reset)
                .method("stop", &Transition::stop)
                .method("deactivate", &Transition::deactivate)
                .method("cleanup", &Transition::cleanup)
                .method("isActive", &Transition::isActive)
                .method("isComplete", &Transition::isComplete)
                .method("update", &Transition::update)
                .method("draw", &Transition::draw)
                .method("getDuration", &Transition::getDuration)
                .staticVar("IN", &Transition::IN)
                .staticVar("OUT", &Transition::OUT)
                .staticVar("THROUGH", &Transition::THROUGH);
        });
    return info;
}

}  // namespace quarvel
