#include "game/level/MouseFly.h"

#include "engine/behavior/TimedTask.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "game/level/Flight.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& MouseFly::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("x", "x", &Self::x), attr("y", "y", &Self::y), attr("xDirection", "xDirection", &Self::xDirection),
        attr("playerGroup", "playerGroup", &Self::playerGroup), attr("birdGroup", "birdGroup", &Self::birdGroup),
        attr("isFlying", "isFlying", &Self::isFlying), attr("isLanding", "isLanding", &Self::isLanding));
    return rows;
}

MouseFly::MouseFly(Ref<quarvel::Actor> owner) : GameScript(std::move(owner)) { flight::listenToStepsAndDrawing(*this); }

void MouseFly::init() {
    actor->makeAlwaysSimulate(true);
    x = actor->getX(true);
    y = actor->getY(true);
    QTRACE("init fly mouse on " + runtime::numberToString(x) + " , " + runtime::numberToString(y));
    MouseFly* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>(), runtime::arg(a, 1));
                         }));
    playerGroup = runtime::cast<quarvel::Group>(Script::getGroupByName("Players"));
    birdGroup = runtime::cast<quarvel::Group>(Script::getGroupByName("bird"));
    actor->setAnimation("idle");
    flight::randomStartFrame(*actor);
}

void MouseFly::update(double) { actor->setAnimation(isFlying ? "fly" : "idle"); }

void MouseFly::onUpdate(double elapsed, const Dynamic&) {
    if (enabled()) update(elapsed);
}

void MouseFly::collide(const Ref<quarvel::Collision>& collision, const Dynamic&) {
    const std::optional<std::int32_t> group = flight::otherSideGroup(collision);
    if (!group || !enabled() || isFlying || !playerGroup || *group != playerGroup->ID) return;
    isFlying = true;
    QTRACE("start flying");
    xDirection = Script::randomInt(-100, 100);
    actor->moveBy(xDirection, Script::randomInt(50, 100), 1, platform::Linear::easeNone());
    MouseFly* self = this;
    Script::runLater(1000, listener([self](runtime::Args) { self->flyUp(Script::randomInt(2, 4)); }), actor);
}

void MouseFly::flyUp(std::int32_t legsLeft) {
    if (legsLeft <= 0) {
        isLanding = true;
        flyDown();
        return;
    }
    const double t = Script::randomFloat() + 0.3;
    QTRACE("fly time " + runtime::numberToString(t));
    xDirection = Script::randomInt(50, 100) * t * flight::turnedSign(xDirection);
    actor->moveBy(xDirection, Script::randomInt(-30, 30) * t, 1, platform::Linear::easeNone());
    MouseFly* self = this;
    Script::runLater((t + 0.2) * 1000, listener([self, legsLeft](runtime::Args) { self->flyUp(legsLeft - 1); }),
                     actor);
}

void MouseFly::flyDown() {
    xDirection = -xDirection;
    MouseFly* self = this;
    Ref<quarvel::Actor> creature = actor;
    flight::glideHome(actor, x, y, [self, creature] {
        self->isFlying = false;
        creature->setAnimation("idle");
    });
}

const runtime::ClassInfo& MouseFly::staticClass() {
    return defineBehavior<Self>("scripts.MouseFly", [](auto& b) {
        b.method("init", &Self::init)
            .method("update", &Self::update)
            .method("draw", &Self::draw)
            .method("collide", &Self::collide, {}, runtime::CastMode::Lenient)
            .method("flyUp", &Self::flyUp)
            .method("flyDown", &Self::flyDown)
            .method("onUpdate", &Self::onUpdate, {}, runtime::CastMode::Lenient)
            .method("onDraw", &Self::onDraw, {}, runtime::CastMode::Lenient);
    });
}

}  // namespace scripts
