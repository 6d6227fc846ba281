/*
 * Breaks a platform once, after a delay. BreakPlatform turns a call on some actor into a message,
 * which breakNow on that actor's behaviour answers by setting isBroken and scheduling the
 * animation.
 */
#include "game/level/BreakingPlatform.h"

#include "engine/world/TimedTask.h"
#include "engine/world/Actor.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& BreakingPlatform::attributes() {
    static constexpr auto rows = scripts::attributes(attr("breakingTime", "breakingTime", &Self::breakingTime),
                                                     attr("isBroken", "isBroken", &Self::isBroken));
    return rows;
}

void BreakingPlatform::init() { isBroken = false; }

void BreakingPlatform::breakNow(bool immediately) {
    if (isBroken) return;
    // Set when the order is taken, not when the break shows, so a second order during the delay
    // cannot schedule another.
    isBroken = true;
    actor->setAnimation("stay");
    // A breakingTime of 1.5 gives a delay of 1500 ms; an immediate order overwrites it with 0.
    if (immediately) breakingTime = 0;
    // The task holds its own reference, so the actor object still exists when the callback runs.
    Ref<quarvel::Actor> own = actor;
    Script::runLater(breakingTime * 1000, listener([own](runtime::Args) { own->setAnimation("break"); }), own);
}

void BreakingPlatform::BreakPlatform(const Ref<quarvel::Actor>& actor, bool immediately) {
    if (!actor || !actor->hasBehavior(names::kBreakingPlatform)) return;
    actor->say(names::kBreakingPlatform, names::kBreakNow, argList({Dynamic(immediately)}));
}

const runtime::ClassInfo& BreakingPlatform::staticClass() {
    return defineBehavior<Self>("scripts.BreakingPlatform", [](auto& b) {
        b.method(names::kBreakNow, &Self::breakNow, {}, runtime::CastMode::Lenient)
            .method("init", &Self::init)
            .staticFunction("BreakPlatform", &Self::BreakPlatform, {}, runtime::CastMode::Lenient);
    });
}

}  // namespace scripts
