/*
 * Strings the shared flight steps into one flutter: an accepted touch marks the creature as flying
 * and leaps, flyUp counts its legs down, and land brings it home.
 */
#include "game/level/MouseFly.h"

#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "game/support/BehaviorClass.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

void MouseFly::init() {
    perch();
    QTRACE("init fly mouse on " + runtime::numberToString(x) + " , " + runtime::numberToString(y));
    watch();
    actor->setAnimation("idle");
    // Comes after setAnimation because the frame is picked from the current animation; creatures
    // placed together then do not move in step.
    flight::randomStartFrame(*actor);
}

void MouseFly::update(double) { actor->setAnimation(isFlying ? "fly" : "idle"); }

void MouseFly::collide(const Ref<quarvel::Collision>& collision, const Dynamic&) {
    if (!frightenedBy(collision)) return;
    // Set before the leap, so further touches are refused at once.
    isFlying = true;
    QTRACE("start flying");
    leap(50, 100, [this] { flyUp(Script::randomInt(2, 4)); });
}

// Each leg queues the next call: flyUp(2) flies a leg, flyUp(1) another, and flyUp(0) lands.
void MouseFly::flyUp(std::int32_t legsLeft) {
    if (legsLeft <= 0) return land();
    const double t = Script::randomFloat() + 0.3;
    QTRACE("fly time " + runtime::numberToString(t));
    leg(t, -30, 30, [this, legsLeft] { flyUp(legsLeft - 1); });
}

const runtime::ClassInfo& MouseFly::staticClass() {
    return defineBehavior<Self>("scripts.MouseFly", [](auto& b) { methods<Self>(b); });
}

}  // namespace scripts
