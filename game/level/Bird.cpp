/*
 * Drives a bird that idles until frightened, then flies off in legs and lands. collide starts the
 * leap, whose completion callback begins flyUp, and each leg's callback starts the next. update
 * picks the animation from isFlying and xDirection, which those steps share.
 */
#include "game/level/Bird.h"

#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "game/services/Achieve.h"
#include "game/support/BehaviorClass.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

void Bird::init() {
    perch();
    QTRACE("init bird on " + runtime::numberToString(x) + " , " + runtime::numberToString(y));
    watch();
    // The sign gives the side faced; 0 counts as left.
    xDirection = Script::randomInt(-10, 10);
    actor->setAnimation(xDirection > 0 ? "idle_right" : "idle_left");
    flight::randomStartFrame(*actor);
}

void Bird::update(double) {
    if (isFlying) actor->setAnimation(xDirection > 0 ? "fly_right" : "fly_left");
    else actor->setAnimation(xDirection > 0 ? "idle_right" : "idle_left");
}

void Bird::collide(const Ref<quarvel::Collision>& collision, const Dynamic&) {
    if (!frightenedBy(collision)) return;
    // Set before the leap so that update switches to the flying animation.
    isFlying = true;
    Achieve::getInstance()->AddRavenCount();
    QTRACE("start flying");
    leap(-100, -50, [this] { flyUp(1); });
}

void Bird::flyUp(std::int32_t hop) {
    // Hops 1 and 2 each fly a leg; the call with 3 lands instead.
    if (hop >= 3) return land();
    const double r = Script::randomFloat() + 0.3;
    QTRACE("fly time " + runtime::numberToString(r));
    leg(r, -100, -20, [this, hop] { flyUp(hop + 1); });
}

const runtime::ClassInfo& Bird::staticClass() {
    return defineBehavior<Self>("scripts.Bird", [](auto& b) { methods<Self>(b); });
}

}  // namespace scripts
