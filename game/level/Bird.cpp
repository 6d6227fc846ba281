#include "game/level/Bird.h"

#include "engine/behavior/TimedTask.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "game/level/Flight.h"
#include "game/services/Achieve.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Bird::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("x", "x", &Self::x), attr("y", "y", &Self::y), attr("xDirection", "xDirection", &Self::xDirection),
        attr("playerGroup", "playerGroup", &Self::playerGroup), attr("birdGroup", "birdGroup", &Self::birdGroup),
        attr("isFlying", "isFlying", &Self::isFlying), attr("isLanding", "isLanding", &Self::isLanding));
    return rows;
}

Bird::Bird(Ref<quarvel::Actor> owner) : GameScript(std::move(owner)) { flight::listenToStepsAndDrawing(*this); }

void Bird::init() {
    actor->makeAlwaysSimulate(true);
    x = actor->getX(true);
    y = actor->getY(true);
    QTRACE("init bird on " + runtime::numberToString(x) + " , " + runtime::numberToString(y));
    Bird* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>(), runtime::arg(a, 1));
                         }));
    playerGroup = runtime::cast<quarvel::Group>(Script::getGroupByName("Players"));
    birdGroup = runtime::cast<quarvel::Group>(Script::getGroupByName("bird"));
    xDirection = Script::randomInt(-10, 10);
    actor->setAnimation(xDirection > 0 ? "idle_right" : "idle_left");
    flight::randomStartFrame(*actor);
}

void Bird::update(double) {
    if (isFlying) actor->setAnimation(xDirection > 0 ? "fly_right" : "fly_left");
    else actor->setAnimation(xDirection > 0 ? "idle_right" : "idle_left");
}

void Bird::onUpdate(double elapsed, const Dynamic&) {
    if (enabled()) update(elapsed);
}

void Bird::collide(const Ref<quarvel::Collision>& collision, const Dynamic&) {
    const std::optional<std::int32_t> group = flight::otherSideGroup(collision);
    if (!group || !enabled() || isFlying || !playerGroup) return;
    if (*group != playerGroup->ID) return;
    isFlying = true;
    Achieve::getInstance()->AddRavenCount();
    QTRACE("start flying");
    xDirection = Script::randomInt(-100, 100);
    actor->moveBy(xDirection, Script::randomInt(-100, -50), 1, platform::Linear::easeNone());
    Bird* self = this;
    Script::runLater(1000, listener([self](runtime::Args) { self->flyUp(1); }), actor);
}

void Bird::flyUp(std::int32_t hop) {
    if (hop >= 3) {
        isLanding = true;
        flyDown();
        return;
    }
    const double r = Script::randomFloat() + 0.3;
    QTRACE("fly time " + runtime::numberToString(r));
    xDirection = Script::randomInt(50, 100) * r * flight::turnedSign(xDirection);
    const double dy = Script::randomInt(-100, -20) * r;
    actor->moveBy(xDirection, dy, 1, platform::Linear::easeNone());
    Bird* self = this;
    Script::runLater((r + 0.2) * 1000, listener([self, hop](runtime::Args) { self->flyUp(hop + 1); }), actor);
}

void Bird::flyDown() {
    xDirection = -xDirection;
    Bird* self = this;
    Ref<quarvel::Actor> raven = actor;
    flight::glideHome(actor, x, y, [self, raven] {
        self->isFlying = false;
        raven->setAnimation("idle");
    });
}

const runtime::ClassInfo& Bird::staticClass() {
    return defineBehavior<Self>("scripts.Bird", [](auto& b) {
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
