/*
 * Lets a brick give way once after being stepped on. The event passes the brick's own actor to the
 * block through say(), and the block latches _isBroken, shows the first animation and schedules
 * the second.
 */
#include "game/behaviors/Unbreakable.h"

#include "engine/behavior/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/behaviors/BehaviorSupport.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

Design_51_51_Unbreakable::Design_51_51_Unbreakable(Ref<Actor> a) : ActorScript(std::move(a)) {
    nameMap->set("Actor", Dynamic("actor"));
    nameMap->set("timeout", Dynamic("_timeout"));
    nameMap->set("isBroken", Dynamic("_isBroken"));
}

void Design_51_51_Unbreakable::_customEvent_stepOnBrick() {
    actor->say("Unbreakable", "_customBlock_onStepBrick", argList({Dynamic(actor)}));
}

void Design_51_51_Unbreakable::_customBlock_onStepBrick(const Dynamic&) {
    // Several contact points can report the same landing, and the player may stay on the brick for
    // many steps. Latching the flag at the first report, not when the break shows, keeps the
    // countdown from being started again.
    if (_isBroken) return;
    _isBroken = true;
    propertyChanged("_isBroken", Dynamic(true));
    actor->setAnimation("stay");
    Ref<Actor> brick = actor;
    // The delay is in milliseconds, so a _timeout of 0.5 waits 500. The listener holds its own
    // reference to the actor and therefore does not need `this`.
    Script::runLater(_timeout * 1000, listener([brick](runtime::Args) { brick->setAnimation("break"); }), actor);
}

const runtime::ClassInfo& Design_51_51_Unbreakable::staticClass() {
    using C = Design_51_51_Unbreakable;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_51_51_Unbreakable", &quarvel::ActorScript::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return runtime::make<C>(runtime::arg(a, 1).as<Actor>());
             })
                .field("_timeout", &C::_timeout)
                .field("_isBroken", &C::_isBroken)
                .method("_customBlock_onStepBrick", &C::_customBlock_onStepBrick, {}, runtime::CastMode::Lenient)
                .method("_customEvent_stepOnBrick", &C::_customEvent_stepOnBrick)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
