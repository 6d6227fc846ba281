/*
 * Turns step events into one break sequence on the brick's own actor. The event method passes
 * through ownBlock to the block method, which sets _isBroken before doing anything else, so later
 * steps return at once and start no second timer.
 */
#include "game/level/Unbreakable.h"

#include "engine/world/TimedTask.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using runtime::Dynamic;

const auto& Design_51_51_Unbreakable::attributes() {
    static constexpr auto rows = scripts::attributes(attr("timeout", "_timeout", &Self::_timeout),
                                                     attr("isBroken", "_isBroken", &Self::_isBroken));
    return rows;
}

void Design_51_51_Unbreakable::_customEvent_stepOnBrick() {
    ownBlock([&] { _customBlock_onStepBrick(Dynamic(actor)); });
}

void Design_51_51_Unbreakable::_customBlock_onStepBrick(const Dynamic&) {
    if (_isBroken) return;
    set(&Self::_isBroken, true);
    actor->setAnimation("stay");
    runtime::Ref<quarvel::Actor> brick = actor;
    // _timeout is in seconds and the task wants milliseconds, so 0.5 becomes 500. The lambda holds
    // its own reference to the actor, not to this behaviour.
    quarvel::Script::runLater(_timeout * 1000, listener([brick](runtime::Args) { brick->setAnimation("break"); }),
                              actor);
}

const runtime::ClassInfo& Design_51_51_Unbreakable::staticClass() {
    return defineBehavior<Self>("scripts.Design_51_51_Unbreakable", [](auto& b) {
        b.method("_customBlock_onStepBrick", &Self::_customBlock_onStepBrick, {}, runtime::CastMode::Lenient)
            .method(names::kStepOnBrick, &Self::_customEvent_stepOnBrick);
    });
}

}  // namespace scripts
