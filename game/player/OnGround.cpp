/*
 * Senses the player's contacts in two phases. Between steps, onCollision raises the _Hit fields
 * from contact normals; step then copies them to the _On fields and clears them, so a contact that
 * is not reported again reads as ended one step later. Both phases do nothing while the behaviour
 * is disabled, which leaves the fields frozen. A crush is judged only on the published fields,
 * once contacts from different bodies have been gathered.
 */
#include "game/player/OnGround.h"

#include <cmath>

#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionPoint.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kSensedGroups[] = {1, 8, 10, 13};
constexpr std::int32_t kBrickGroup = 10, kPlatformGroup = 13;

double groundThresholdOf(std::int32_t group) { return group == 8 || group == kBrickGroup ? 0.1 : 10; }

}  // namespace

const auto& Design_45_45_OnGround::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("onGround", "_onGround", &Self::_onGround),
        attr("gravity", "_gravity", &Self::_gravity),
        attr("normalDirection", "_normalDirection", &Self::_normalDirection),
        attr("HitGround", "_HitGround", &Self::_HitGround),
        attr("OnPlatform", "_OnPlatform", &Self::_OnPlatform),
        attr("HitPlatform", "_HitPlatform", &Self::_HitPlatform),
        attr("PlatformActor", "_PlatformActor", &Self::_PlatformActor),
        attr("platformDeltaX", "_platformDeltaX", &Self::_platformDeltaX),
        attr("platformDeltaY", "_platformDeltaY", &Self::_platformDeltaY),
        attr("HitHead", "_HitHead", &Self::_HitHead),
        attr("OnHead", "_OnHead", &Self::_OnHead),
        attr("sideDirection", "_sideDirection", &Self::_sideDirection),
        attr("HitLeft", "_HitLeft", &Self::_HitLeft),
        attr("OnLeft", "_OnLeft", &Self::_OnLeft),
        attr("HitRight", "_HitRight", &Self::_HitRight),
        attr("OnRight", "_OnRight", &Self::_OnRight),
        attr("isKilling", "_isKilling", &Self::_isKilling),
        attr("isDangerous", "_isDangerous", &Self::_isDangerous),
        attr("HitDangerous", "_HitDangerous", &Self::_HitDangerous));
    return rows;
}

double Design_45_45_OnGround::scaled(double component) {
    return std::floor(Script::toPixelUnits(component) + 0.5);
}

void Design_45_45_OnGround::init() {
    everyStep(&Self::step);
    Design_45_45_OnGround* self = this;
    for (std::int32_t g : kSensedGroups)
        addCollisionListener(actor, listener([self, g](runtime::Args a) {
                                 self->onCollision(runtime::arg(a, 0).as<quarvel::Collision>(), g);
                             }));
}

void Design_45_45_OnGround::onCollision(const Ref<quarvel::Collision>& collision, std::int32_t group) {
    if (!enabled()) return;
    Ref<quarvel::Actor> other = otherActorOf(collision);
    // Each listener is bound to one group, so a collision with another group is dropped here and
    // left to that group's own listener.
    if (!actorInGroup(other, group)) return;
    set(&Self::_gravity,
        Script::asNumber(Dynamic(
            numberAnswer(Script::sayToScene(names::kGravityControl, names::kGetGravityDirection, nullptr)))));
    Ref<runtime::Array> points = collision->points;
    for (std::int32_t i = 0; points && i < points->length(); ++i) {
        Ref<quarvel::CollisionPoint> p = points->get(i).as<quarvel::CollisionPoint>();
        if (!p) continue;
        // A gravity direction outside 0 to 3 keeps the values of the last classified point.
        double along = _normalDirection, across = _sideDirection;
        // Positive "along" means support from below as gravity sees it. With direction 0, a normal
        // of (0, -1) gives along = 10 and across = 0; with direction 3, the same 10 comes from
        // (-1, 0).
        if (_gravity == 0) along = -scaled(p->normalY), across = -scaled(p->normalX);
        else if (_gravity == 1) along = scaled(p->normalY), across = scaled(p->normalX);
        else if (_gravity == 3) along = -scaled(p->normalX), across = -scaled(p->normalY);
        else if (_gravity == 2) along = scaled(p->normalX), across = scaled(p->normalY);
        // -0 reads as 0
        set(&Self::_normalDirection, along + 0.0);
        set(&Self::_sideDirection, across + 0.0);
        const bool platform = group == kPlatformGroup;
        // The four tests are independent, so one point can raise two flags: on a block, a diagonal
        // normal with both parts near 0.7 scales to 7 and 7 and counts as ground and as right.
        if (_normalDirection >= groundThresholdOf(group)) {
            set(&Self::_HitGround, true);
            // Sent per qualifying contact point, so a brick touched at two points gets the message
            // twice in one collision.
            if (group == kBrickGroup) other->say(names::kUnbreakable, names::kStepOnBrick, nullptr);
            if (platform) {
                set(&Self::_HitPlatform, true);
                set(&Self::_PlatformActor, other);
                // Shares the platform through an actor value as well; step empties it once no
                // platform supports the player.
                actor->setActorValue(names::kPlatformActor, Dynamic(_PlatformActor));
                set(&Self::_HitDangerous, true);
            }
        }
        if (_normalDirection <= -10) {
            set(&Self::_HitHead, true);
            if (platform) set(&Self::_HitDangerous, true);
        }
        if (_sideDirection >= 5) {
            set(&Self::_HitRight, true);
            if (platform) set(&Self::_HitDangerous, true);
        }
        if (_sideDirection <= -5) {
            set(&Self::_HitLeft, true);
            if (platform) set(&Self::_HitDangerous, true);
        }
    }
}

void Design_45_45_OnGround::step() {
    if (!enabled()) return;
    set(&Self::_onGround, _HitGround);
    set(&Self::_HitGround, false);
    set(&Self::_OnPlatform, _HitPlatform);
    set(&Self::_HitPlatform, false);
    // Relies on _OnPlatform having just been refreshed, so the platform is dropped in the first
    // step without a supporting contact.
    if (!_OnPlatform) {
        _PlatformActor = nullptr;
        actor->setActorValue(names::kPlatformActor, Dynamic());
    }
    set(&Self::_OnHead, _HitHead);
    set(&Self::_HitHead, false);
    set(&Self::_OnLeft, _HitLeft);
    set(&Self::_HitLeft, false);
    set(&Self::_OnRight, _HitRight);
    set(&Self::_HitRight, false);
    set(&Self::_isDangerous, _HitDangerous);
    set(&Self::_HitDangerous, false);
    // Opposite sides alone do not kill: standing between two terrain walls is harmless, and at
    // least one of the contacts in this step has to come from a platform.
    if (_OnRight && _OnLeft && _isDangerous) {
        // The 0 is the one kind that _customBlock_KillPlayer acts on. The last collided actor is
        // passed as the cause, which may be either of the two bodies.
        actor->say(names::kDiePlayer, names::kKillPlayer, argList({Dynamic(0), Dynamic(actor->getLastCollidedActor())}));
        QTRACE("kill Left Right");
    } else if (_onGround && _OnHead && _isDangerous) {
        actor->say(names::kDiePlayer, names::kKillPlayer, argList({Dynamic(0), Dynamic(actor->getLastCollidedActor())}));
        QTRACE("kill Up Down");
    }
}

const runtime::ClassInfo& Design_45_45_OnGround::staticClass() {
    return defineBehavior<Self>("scripts.Design_45_45_OnGround", [](auto& b) {
        b.method("init", &Self::init);
    });
}

}  // namespace scripts
