/*
 * Registers a single control listener at start; the listener turns on drawing for whichever actor
 * is the latest at that moment.
 */
#include "game/menus/Test11.h"

#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

const auto& Design_217_217_test11::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

void Design_217_217_test11::init() {
    Self* self = this;
    addKeyStateListener("gravityLeft", listener([self](runtime::Args a) {
                            // The first argument is true for a press, so a release does nothing.
                            // The actor is looked up on each press, and if there is none the press
                            // has no effect.
                            if (!self->enabled() || !runtime::arg(a, 0).toBool()) return;
                            if (runtime::Ref<quarvel::Actor> last = quarvel::Script::getLastCreatedActor())
                                last->enableActorDrawing();
                        }));
}

const runtime::ClassInfo& Design_217_217_test11::staticClass() {
    return defineBehavior<Self>("scripts.Design_217_217_test11", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
