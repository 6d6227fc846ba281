#include "game/level/Flight.h"

#include "engine/behavior/TimedTask.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"

namespace scripts::flight {

using quarvel::Script;
using runtime::Ref;

namespace {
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
    if (frames > 0) actor.setCurrentFrame(Script::randomInt(0, frames - 1));
}

void glideHome(const Ref<quarvel::Actor>& actor, double x, double y, std::function<void()> settle) {
    actor->moveTo(x + Script::randomInt(-6, 6), y, 2, platform::Linear::easeNone());
    Script::runLater(2000, listener([settle = std::move(settle)](runtime::Args) { settle(); }), actor);
}

}  // namespace scripts::flight
