/*
 * Brings several causes of death together into one sequence that ends in a reload of the scene.
 * Collisions, leaving the scene area and the kill message each record the actor responsible and
 * then raise _isDied. The listener on that flag does the rest, and _hasDead lets it through once.
 * It stops the other behaviors, turns gravity down, plays one of two endings and schedules the
 * restart.
 */
#include "game/behaviors/DiePlayer.h"

#include <cmath>

#include "engine/behavior/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/behaviors/BehaviorSupport.h"
#include "game/services/Achieve.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

// Field names are the display names with an underscore in front, so "isBulk" maps to "_isBulk";
// "Actor" doesn't follow that pattern and is set apart.
Design_47_47_DiePlayer::Design_47_47_DiePlayer(Ref<Actor> a) : ActorScript(std::move(a)) {
    static const char* const names[] = {"isDied", "isBulk", "temp2", "xForce", "yForce", "CollidedActor", "hasDead"};
    nameMap->set("Actor", Dynamic("actor"));
    for (const char* n : names) nameMap->set(n, Dynamic(std::string("_") + n));
}

void Design_47_47_DiePlayer::setFlag(const char* field, bool& slot, bool value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

void Design_47_47_DiePlayer::setCollided(const Ref<Actor>& a) {
    _CollidedActor = a;
    propertyChanged("_CollidedActor", Dynamic(a));
}

void Design_47_47_DiePlayer::init() {
    // The actor stands in as its own killer until a cause names another one, so onDied always has
    // an actor to compare types with.
    setCollided(actor);
    setFlag("_hasDead", _hasDead, false);
    Design_47_47_DiePlayer* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             Ref<Actor> other = otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>());
                             if (!behaviorEnabled(*self) || !actorInGroup(other, kDeadlyGroup)) return;
                             // The killer is stored before the flag is raised, since onDied reads
                             // it in answer to that flag.
                             self->setCollided(other);
                             self->setFlag("_isDied", self->_isDied, true);
                         }));
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             Ref<Actor> other = otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>());
                             if (!behaviorEnabled(*self) || !actorInGroup(other, kBulkGroup)) return;
                             self->setCollided(other);
                             // Has to come before _isDied: onDied picks its ending by _isBulk.
                             self->setFlag("_isBulk", self->_isBulk, true);
                             self->setFlag("_isDied", self->_isDied, true);
                         }));
    addPropertyChangeListener("_isDied", Dynamic(),
                              listener([self](runtime::Args a) { self->onDied(runtime::arg(a, 0)); }));
    addWhenUpdatedListener(nullptr, listener([self](runtime::Args) { self->checkSceneArea(); }));
}

// Runs on every update and raises the flag again for as long as the actor is outside; _hasDead
// keeps that from repeating the death. In a scene 640 wide, x from -30 to 638 is inside, while -31
// and 639 are fatal.
void Design_47_47_DiePlayer::checkSceneArea() {
    if (!behaviorEnabled(*this)) return;
    const double x = actor->getX(true), y = actor->getY(true);
    if (x < -30 || y < -30 || x > Script::getSceneWidth() - 2 || y > Script::getSceneHeight() - 2) {
        setCollided(actor);
        setFlag("_isDied", _isDied, true);
    }
}

// Acts on kind 0 and ignores other kinds. Without a killer the actor itself is recorded, which
// gives the death animation but no fling.
void Design_47_47_DiePlayer::_customBlock_KillPlayer(double kind, const Ref<Actor>& killer) {
    if (kind != 0) return;
    setCollided(killer ? killer : actor);
    setFlag("_isDied", _isDied, true);
}

// The value test skips reports of false, and _hasDead skips repeats, so the death is counted once
// however many causes report it.
void Design_47_47_DiePlayer::onDied(const Dynamic& value) {
    if (!behaviorEnabled(*this) || !boolAnswer(value) || _hasDead) return;
    Achieve::getInstance()->AddDeathCount();
    // Set before the messages below, so that a further death report arising from them stops at the
    // test above.
    setFlag("_hasDead", _hasDead, true);
    actor->setValue("Camera Follow", "_isDied", Dynamic(true));
    actor->setValue("Walking", "_isDied", Dynamic(true));
    // Sent before the animation is requested: it returns gravity to direction 0 and has the
    // animation names rebuilt, and it also blocks further gravity keys.
    Script::sayToScene("GravityControl", "_customBlock_GravityDown", nullptr);
    if (!_isBulk) {
        actor->setValue("AnimationPlayer", "_newAnimation", Dynamic("die"));
        actor->say("AnimationPlayer", "_customEvent_ChangeAnimationEvent", nullptr);
        const Ref<Actor> killer = _CollidedActor ? _CollidedActor : actor;
        // Equal types mean no separate killer, as after leaving the scene, or one of the player's
        // own type. Then the fling, the debris and the death sound are left out.
        if (actor->getType() != killer->getType()) {
            actor->bringToFront();
            actor->enableRotation();
            // Old motion is cleared so that the impulse below alone decides the direction of the
            // fling.
            actor->setXVelocity(0);
            actor->setYVelocity(0);
            const double px = actor->getX(true), py = actor->getY(true);
            Script::createRecycledActor(Script::getActorType(kDebrisType), px - 16, py - 16, Script::FRONT);
            // Points from the killer to the player, so the push leads away sideways, while its y
            // part is made negative whichever of them is higher. With the player at 100, 200 and
            // the killer at 80, 170 the offsets are 20 and 30, and the impulse direction is 20,
            // -30.
            const double dx = px - killer->getX(true), dy = py - killer->getY(true);
            actor->applyImpulse(dx, -std::fabs(dy), 20);
            Script::playSound(Script::getSound(kDeathSound));
            // The spin follows the side of the push; a dx of exactly 0 counts as negative.
            const double sense = dx > 0 ? 1 : -1;
            actor->applyTorque(sense * 0.5235987755982834);
            actor->setAngularVelocity(sense * 1.5707963267948502);
        }
    } else {
        // This ending holds the body in place: without this the downward gravity set above would
        // pull it away.
        actor->setIgnoreGravity(true);
        actor->setXVelocity(0);
        actor->setYVelocity(0);
        actor->setValue("AnimationPlayer", "_newAnimation", Dynamic("bulk"));
        actor->say("AnimationPlayer", "_customEvent_ChangeAnimationEvent", nullptr);
        Script::playSound(Script::getSound(kBulkSound));
    }
    // Both endings restart the scene. The callback captures nothing, so it doesn't rely on this
    // behavior's fields.
    Script::runLater(kRestartDelay, listener([](runtime::Args) {
                         Script::reloadCurrentScene(Script::createFadeOut(0.1), Script::createRectangleIn(0.1));
                     }),
                     actor);
}

const runtime::ClassInfo& Design_47_47_DiePlayer::staticClass() {
    using C = Design_47_47_DiePlayer;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_47_47_DiePlayer", &quarvel::ActorScript::staticClass(), [](B& b) {
            // Argument 1 is the actor. The method name "_customBlock_KillPlayer" below is the text
            // that senders use to kill the player.
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return runtime::make<C>(runtime::arg(a, 1).as<Actor>());
             })
                .field("_isDied", &C::_isDied)
                .field("_isBulk", &C::_isBulk)
                .field("_temp2", &C::_temp2)
                .field("_xForce", &C::_xForce)
                .field("_yForce", &C::_yForce)
                .field("_CollidedActor", &C::_CollidedActor)
                .field("_hasDead", &C::_hasDead)
                .method("init", &C::init)
                .method("_customBlock_KillPlayer", &C::_customBlock_KillPlayer, {}, runtime::CastMode::Lenient)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
