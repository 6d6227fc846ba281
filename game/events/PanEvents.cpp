/*
 * Ends the level from a collision listener on the pan: the first contact with the player sends the
 * level its completion message and then starts the scene switch.
 */
#include "game/events/PanEvents.h"

#include <string>

#include "engine/behavior/Behavior.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Ref;

void SceneEvents32::init() {
    Ref<quarvel::Actor> pan = getActor(kPan);
    if (!pan) {
        QTRACE("SceneEvents_32: no actor " + std::to_string(kPan) + "; the level does not end by the pan");
        return;
    }
    SceneEvents32* self = this;
    addCollisionListener(pan, listener([self](runtime::Args a) {
                             // met_ is tested first and set before the message and the switch, so
                             // a contact reported again while the fade runs cannot complete the
                             // level twice.
                             if (self->met_ || !self->wrapper || !self->wrapper->enabled) return;
                             Ref<quarvel::Actor> player = getActor(kPlayer);
                             // Contacts with other actors leave met_ false, so the pan keeps
                             // waiting for the player.
                             if (!player || otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>()) != player) return;
                             self->met_ = true;
                             sayToScene(names::kLevel, names::kCompleteLevel, nullptr);
                             switchScene(kClosingComic, createFadeOut(kFade, runtime::Dynamic(0)),
                                         createFadeIn(kFade, runtime::Dynamic(0)));
                         }));
}

}  // namespace scripts
