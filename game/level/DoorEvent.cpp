/*
 * Opens a door in two timed stages when its message arrives. The first task shows the animation
 * and plays the sound, and if _killYourself is set it schedules a second one that recycles the
 * actor.
 */
#include "game/level/DoorEvent.h"

#include "engine/world/TimedTask.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using quarvel::Script;
using runtime::Ref;

const auto& Design_16_16_doorEvent::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("buttonId", "_buttonId", &Self::_buttonId), attr("TimeOut", "_TimeOut", &Self::_TimeOut),
        attr("killYourself", "_killYourself", &Self::_killYourself), attr("killAfter", "_killAfter", &Self::_killAfter));
    return rows;
}

void Design_16_16_doorEvent::_customEvent_OpenDoor() {
    Design_16_16_doorEvent* self = this;
    // Both tasks hold this reference, so the door object outlasts the waits.
    Ref<quarvel::Actor> door = actor;
    // With the defaults, the door opens after 0.5 * 1000 = 500 ms and is recycled 1000 ms later,
    // about 1.5 seconds after the request.
    Script::runLater(_TimeOut * 1000, listener([self, door](runtime::Args) {
                         door->setAnimation("opening");
                         Script::playSound(Script::getSound(kOpenSound));
                         // Read when the door opens, not when the request came, so a change during
                         // the wait counts.
                         if (!self->_killYourself) return;
                         Script::runLater(self->_killAfter * 1000,
                                          listener([door](runtime::Args) { Script::recycleActor(door); }), door);
                     }),
                     door);
}

const runtime::ClassInfo& Design_16_16_doorEvent::staticClass() {
    return defineBehavior<Self>("scripts.Design_16_16_doorEvent", [](auto& b) {
        b.method(names::kOpenDoor, &Self::_customEvent_OpenDoor);
    });
}

}  // namespace scripts
