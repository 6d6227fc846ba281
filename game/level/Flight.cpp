/*
 * Runs the flight shared by the flyers as a chain of timed moves: a touch passes the fright test,
 * a leap is followed by legs, and landing glides the actor back to its perch. Each move queues a
 * task tied to the actor, and that task starts the next move, so no per-step code steers the path.
 * While isFlying is set, frightenedBy refuses further touches; the glide's last task clears it.
 * perch must run before a landing, since flyDown aims at the x and y it stores.
 */
#include "game/level/Flight.h"

#include "engine/world/TimedTask.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"

namespace scripts::flight {

using quarvel::Script;
using runtime::Ref;

namespace {
// A shape whose fixture data holds this value has no group of its own, so the lookup falls through
// to the actor's group.
constexpr std::int32_t kInheritGroup = -1000;
}

std::optional<std::int32_t> otherSideGroup(const Ref<quarvel::Collision>& collision) {
    Ref<quarvel::Actor> other = otherActorOf(collision);
    if (!other) return std::nullopt;
    if (const quarvel::FixtureData* fd = collision->otherShape ? quarvel::fixtureData(collision->otherShape) : nullptr)
        if (fd->groupID != kInheritGroup) return fd->groupID;
    return other->getGroupID();
}

double turnedSign(double last) { return last > 0 ? -1 : 1; }

void randomStartFrame(quarvel::Actor& actor) {
    const std::int32_t frames = actor.getNumFrames();
    // Frame numbers start at 0, so 4 frames give a start between 0 and 3.
    if (frames > 0) actor.setCurrentFrame(Script::randomInt(0, frames - 1));
}

void glideHome(const Ref<quarvel::Actor>& actor, double x, double y, std::function<void()> settle) {
    // The scatter goes into the target only. The stored perch stays as it was, so repeated flights
    // do not drift away from it.
    actor->moveTo(x + Script::randomInt(-6, 6), y, 2, platform::Linear::easeNone());
    Script::runLater(2000, listener([settle = std::move(settle)](runtime::Args) { settle(); }), actor);
}

}  // namespace scripts::flight

namespace scripts {

using quarvel::Script;
using runtime::Ref;

Flyer::Flyer(Ref<quarvel::Actor> owner) : ActorScript(std::move(owner)) { flight::listenToStepsAndDrawing(*this); }

Flyer::~Flyer() = default;

void Flyer::perch() {
    actor->makeAlwaysSimulate(true);
    x = actor->getX(true);
    y = actor->getY(true);
}

void Flyer::watch() {
    Flyer* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>(), runtime::arg(a, 1));
                         }));
    playerGroup = runtime::cast<quarvel::Group>(Script::getGroupByName("Players"));
    birdGroup = runtime::cast<quarvel::Group>(Script::getGroupByName("bird"));
}

bool Flyer::frightenedBy(const Ref<quarvel::Collision>& collision) const {
    const std::optional<std::int32_t> group = flight::otherSideGroup(collision);
    const bool enabled = wrapper && wrapper->enabled;
    // The tests run from left to right, so both groups are known to exist before their ids are
    // compared.
    return group && enabled && !isFlying && playerGroup && *group == playerGroup->ID;
}

void Flyer::leap(std::int32_t dyFrom, std::int32_t dyTo, std::function<void()> next) {
    xDirection = Script::randomInt(-100, 100);
    actor->moveBy(xDirection, Script::randomInt(dyFrom, dyTo), 1, platform::Linear::easeNone());
    Script::runLater(1000, listener([next = std::move(next)](runtime::Args) { next(); }), actor);
}

void Flyer::leg(double t, std::int32_t dyFrom, std::int32_t dyTo, std::function<void()> next) {
    // The old xDirection gives only its sign, the new one is the whole distance: after 40, a draw
    // of 80 with t = 0.5 gives 80 * 0.5 * -1 = -40.
    xDirection = Script::randomInt(50, 100) * t * flight::turnedSign(xDirection);
    const double dy = Script::randomInt(dyFrom, dyTo) * t;
    actor->moveBy(xDirection, dy, 1, platform::Linear::easeNone());
    // The delay is in milliseconds: t = 0.5 gives 700.
    Script::runLater((t + 0.2) * 1000, listener([next = std::move(next)](runtime::Args) { next(); }), actor);
}

void Flyer::land() {
    isLanding = true;
    flyDown();
}

void Flyer::flyDown() {
    xDirection = -xDirection;
    Flyer* self = this;
    Ref<quarvel::Actor> own = actor;
    // isFlying is cleared only here, at the end of the glide, so a touch on the way home does not
    // start a second chain.
    flight::glideHome(actor, x, y, [self, own] {
        self->isFlying = false;
        own->setAnimation("idle");
    });
}

void Flyer::onUpdate(double elapsed, const runtime::Dynamic&) {
    // Being disabled stops only this per-step call; the queued moves of a flight do not test it.
    if (wrapper && wrapper->enabled) update(elapsed);
}

}  // namespace scripts
