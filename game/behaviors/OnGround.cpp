/*
 * Turns the collisions of one actor into per-step answers about what it touches, measured relative
 * to the current gravity. Between two steps the collision listeners raise Hit flags; the step
 * copies each into its lasting counterpart and clears it, so a contact must recur to stay
 * reported. "Walking" reads _onGround and the "PlatformActor" actor value set here, stepped-on
 * bricks get a message, and "DiePlayer" is called when the actor is squeezed from opposite sides
 * with a platform involved.
 */
#include "game/behaviors/OnGround.h"

#include <cmath>

#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/collision/Collision.h"
#include "engine/models/collision/CollisionPoint.h"
#include "game/behaviors/BehaviorSupport.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kSensedGroups[] = {1, 8, 10, 13};
constexpr std::int32_t kBrickGroup = 10, kPlatformGroup = 13;

// Scaled normals are whole numbers, so 0.1 really means 1 or more: groups 8 and 10 count as ground
// on a slight contact, while groups 1 and 13 need at least 10.
double groundThresholdOf(std::int32_t group) { return group == 8 || group == kBrickGroup ? 0.1 : 10; }

}  // namespace

// Maps each public name to its member by adding an underscore, so "onGround" leads to _onGround;
// "Actor" is entered separately because its member has none.
Design_45_45_OnGround::Design_45_45_OnGround(Ref<quarvel::Actor> a) : ActorScript(std::move(a)) {
    static const char* const names[] = {"onGround", "gravity",      "normalDirection", "HitGround", "OnPlatform",
                                        "HitPlatform", "PlatformActor", "platformDeltaX", "platformDeltaY",
                                        "HitHead",  "OnHead",       "sideDirection",   "HitLeft",   "OnLeft",
                                        "HitRight", "OnRight",      "isKilling",       "isDangerous", "HitDangerous"};
    nameMap->set("Actor", Dynamic("actor"));
    for (const char* n : names) nameMap->set(n, Dynamic(std::string("_") + n));
}

// Writes the member and reports it under `field`. Nothing checks that `field` and `slot` mean the
// same member, so callers must keep the pair in step.
void Design_45_45_OnGround::setFlag(const char* field, bool& slot, bool value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

void Design_45_45_OnGround::setNumber(const char* field, double& slot, double value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

double Design_45_45_OnGround::scaled(double component) {
    return std::floor(Script::toPixelUnits(component) + 0.5);
}

void Design_45_45_OnGround::init() {
    Design_45_45_OnGround* self = this;
    addWhenUpdatedListener(nullptr, listener([self](runtime::Args) { self->step(); }));
    // One listener per group, each holding its own copy of `g`, so onCollision knows which group
    // it is answering for.
    for (std::int32_t g : kSensedGroups)
        addCollisionListener(actor, listener([self, g](runtime::Args a) {
                                 self->onCollision(runtime::arg(a, 0).as<quarvel::Collision>(), g);
                             }));
}

void Design_45_45_OnGround::onCollision(const Ref<quarvel::Collision>& collision, std::int32_t group) {
    if (!behaviorEnabled(*this)) return;
    Ref<quarvel::Actor> other = otherActorOf(collision);
    // Drops a collision that reaches the listener of a group the other actor is not in; without
    // this, one contact would be judged by the wrong threshold.
    if (!actorInGroup(other, group)) return;
    setNumber("_gravity", _gravity,
              Script::asNumber(Dynamic(
                  numberAnswer(Script::sayToScene("GravityControl", "_customBlock_getGravityDirection", nullptr)))));
    Ref<runtime::Array> points = collision->points;
    for (std::int32_t i = 0; points && i < points->length(); ++i) {
        Ref<quarvel::CollisionPoint> p = points->get(i).as<quarvel::CollisionPoint>();
        if (!p) continue;
        // The previous values are the fallback, so a gravity outside 0 to 3 leaves both directions
        // as they were.
        double along = _normalDirection, across = _sideDirection;
        // Turns the normal until positive `along` means support from below and positive `across`
        // means contact on the right, whichever way gravity points. With gravity 0 and a scaled
        // normal of x 0, y -20, `along` is 20, which counts as ground.
        if (_gravity == 0) along = -scaled(p->normalY), across = -scaled(p->normalX);
        else if (_gravity == 1) along = scaled(p->normalY), across = scaled(p->normalX);
        else if (_gravity == 3) along = -scaled(p->normalX), across = -scaled(p->normalY);
        else if (_gravity == 2) along = scaled(p->normalX), across = scaled(p->normalY);
        // -0 reads as 0
        setNumber("_normalDirection", _normalDirection, along + 0.0);
        setNumber("_sideDirection", _sideDirection, across + 0.0);
        const bool platform = group == kPlatformGroup;
        // The four direction tests are independent, so one point can raise several flags: along 12
        // and across 6 from group 1 sets both _HitGround and _HitRight.
        if (_normalDirection >= groundThresholdOf(group)) {
            setFlag("_HitGround", _HitGround, true);
            // Sent for every supporting point; "Unbreakable" ignores the repeats through its
            // _isBroken flag.
            if (group == kBrickGroup) other->say("Unbreakable", "_customEvent_stepOnBrick", nullptr);
            if (platform) {
                setFlag("_HitPlatform", _HitPlatform, true);
                _PlatformActor = other;
                propertyChanged("_PlatformActor", Dynamic(_PlatformActor));
                // "Walking" fetches the platform from this actor value to copy its velocity.
                actor->setActorValue("PlatformActor", Dynamic(_PlatformActor));
                setFlag("_HitDangerous", _HitDangerous, true);
            }
        }
        if (_normalDirection <= -10) {
            setFlag("_HitHead", _HitHead, true);
            if (platform) setFlag("_HitDangerous", _HitDangerous, true);
        }
        if (_sideDirection >= 5) {
            setFlag("_HitRight", _HitRight, true);
            if (platform) setFlag("_HitDangerous", _HitDangerous, true);
        }
        if (_sideDirection <= -5) {
            setFlag("_HitLeft", _HitLeft, true);
            if (platform) setFlag("_HitDangerous", _HitDangerous, true);
        }
    }
}

// Publishes what was hit since the last step. Each copy has to come before its clear, or the
// contact would be lost; the tests at the end need all the copies finished.
void Design_45_45_OnGround::step() {
    if (!behaviorEnabled(*this)) return;
    setFlag("_onGround", _onGround, _HitGround);
    setFlag("_HitGround", _HitGround, false);
    setFlag("_OnPlatform", _OnPlatform, _HitPlatform);
    setFlag("_HitPlatform", _HitPlatform, false);
    // One step without platform support is enough to let go of the platform, which stops "Walking"
    // from following it.
    if (!_OnPlatform) {
        _PlatformActor = nullptr;
        actor->setActorValue("PlatformActor", Dynamic());
    }
    setFlag("_OnHead", _OnHead, _HitHead);
    setFlag("_HitHead", _HitHead, false);
    setFlag("_OnLeft", _OnLeft, _HitLeft);
    setFlag("_HitLeft", _HitLeft, false);
    setFlag("_OnRight", _OnRight, _HitRight);
    setFlag("_HitRight", _HitRight, false);
    setFlag("_isDangerous", _isDangerous, _HitDangerous);
    setFlag("_HitDangerous", _HitDangerous, false);
    // Contact on both sides kills only if a platform raised _HitDangerous in the same interval;
    // standing between two plain walls does nothing. The else keeps it to one kill message per
    // step.
    if (_OnRight && _OnLeft && _isDangerous) {
        actor->say("DiePlayer", "_customBlock_KillPlayer", argList({Dynamic(0), Dynamic(actor->getLastCollidedActor())}));
        QTRACE("kill Left Right");
    } else if (_onGround && _OnHead && _isDangerous) {
        actor->say("DiePlayer", "_customBlock_KillPlayer", argList({Dynamic(0), Dynamic(actor->getLastCollidedActor())}));
        QTRACE("kill Up Down");
    }
}

// The local static runs the definition on the first call only. The field strings match the
// underscored names in nameMap, so a renamed member has to change in both places.
const runtime::ClassInfo& Design_45_45_OnGround::staticClass() {
    using C = Design_45_45_OnGround;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_45_45_OnGround", &quarvel::ActorScript::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return runtime::make<C>(runtime::arg(a, 1).as<quarvel::Actor>());
             })
                .field("_onGround", &C::_onGround)
                .field("_gravity", &C::_gravity)
                .field("_normalDirection", &C::_normalDirection)
                .field("_HitGround", &C::_HitGround)
                .field("_OnPlatform", &C::_OnPlatform)
                .field("_HitPlatform", &C::_HitPlatform)
                .field("_PlatformActor", &C::_PlatformActor)
                .field("_platformDeltaX", &C::_platformDeltaX)
                .field("_platformDeltaY", &C::_platformDeltaY)
                .field("_HitHead", &C::_HitHead)
                .field("_OnHead", &C::_OnHead)
                .field("_sideDirection", &C::_sideDirection)
                .field("_HitLeft", &C::_HitLeft)
                .field("_OnLeft", &C::_OnLeft)
                .field("_HitRight", &C::_HitRight)
                .field("_OnRight", &C::_OnRight)
                .field("_isKilling", &C::_isKilling)
                .field("_isDangerous", &C::_isDangerous)
                .field("_HitDangerous", &C::_HitDangerous)
                .method("init", &C::init)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
