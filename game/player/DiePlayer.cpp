/*
 * Funnels each cause of death into the property _isDied, whose listener onDied runs the death
 * sequence. Collisions, the per-step area check and _customBlock_KillPlayer first store the cause
 * in _CollidedActor and then set _isDied, because onDied reads the cause. The player itself stands
 * for "no killer". _hasDead lets the sequence through once, however often _isDied is set again.
 */
#include "game/player/DiePlayer.h"

#include <cmath>

#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/collision/Collision.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/services/Achieve.h"

namespace scripts {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_47_47_DiePlayer::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("isDied", "_isDied", &Self::_isDied),
        attr("isBulk", "_isBulk", &Self::_isBulk),
        attr("temp2", "_temp2", &Self::_temp2),
        attr("xForce", "_xForce", &Self::_xForce),
        attr("yForce", "_yForce", &Self::_yForce),
        attr("CollidedActor", "_CollidedActor", &Self::_CollidedActor),
        attr("hasDead", "_hasDead", &Self::_hasDead));
    return rows;
}

void Design_47_47_DiePlayer::init() {
    set(&Self::_CollidedActor, actor);
    set(&Self::_hasDead, false);
    Design_47_47_DiePlayer* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             Ref<Actor> other = otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>());
                             if (!self->enabled() || !actorInGroup(other, kDeadlyGroup)) return;
                             self->set(&Self::_CollidedActor, other);
                             self->set(&Self::_isDied, true);
                         }));
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             Ref<Actor> other = otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>());
                             if (!self->enabled() || !actorInGroup(other, kBulkGroup)) return;
                             self->set(&Self::_CollidedActor, other);
                             // Has to be set before _isDied, since onDied picks the kind of death
                             // by it.
                             self->set(&Self::_isBulk, true);
                             self->set(&Self::_isDied, true);
                         }));
    addPropertyChangeListener("_isDied", Dynamic(),
                              listener([self](runtime::Args a) { self->onDied(runtime::arg(a, 0)); }));
    everyStep(&Self::checkSceneArea);
}

// The limits are exclusive: with a scene 640 wide, x = 638 and x = -30 are still inside, while 639
// and -31 kill. The check goes on after the death, so it can set _isDied on step after step.
void Design_47_47_DiePlayer::checkSceneArea() {
    if (!enabled()) return;
    const double x = actor->getX(true), y = actor->getY(true);
    if (x < -30 || y < -30 || x > Script::getSceneWidth() - 2 || y > Script::getSceneHeight() - 2) {
        set(&Self::_CollidedActor, actor);
        set(&Self::_isDied, true);
    }
}

// A kind other than 0 is ignored. An empty killer is replaced by the player, which makes onDied
// leave out the knock-back.
void Design_47_47_DiePlayer::_customBlock_KillPlayer(double kind, const Ref<Actor>& killer) {
    if (kind != 0) return;
    set(&Self::_CollidedActor, killer ? killer : actor);
    set(&Self::_isDied, true);
}

void Design_47_47_DiePlayer::onDied(const Dynamic& value) {
    // _hasDead is raised below before the effects start, so a later report of death neither counts
    // again nor schedules a second reload.
    if (!enabled() || !boolAnswer(value) || _hasDead) return;
    Achieve::getInstance()->AddDeathCount();
    set(&Self::_hasDead, true);
    actor->setValue(names::kCameraFollow, names::kIsDied, Dynamic(true));
    actor->setValue(names::kWalking, names::kIsDied, Dynamic(true));
    Script::sayToScene(names::kGravityControl, names::kGravityDown, nullptr);
    if (!_isBulk) {
        // The state has to be stored before the event is sent, because the animation behaviour
        // reads it from _newAnimation when the event arrives.
        actor->setValue(names::kAnimationPlayer, names::kNewAnimation, Dynamic("die"));
        actor->say(names::kAnimationPlayer, names::kChangeAnimationEvent, nullptr);
        const Ref<Actor> killer = _CollidedActor ? _CollidedActor : actor;
        // Compares types, not actors: when the player is its own cause, as after leaving the scene
        // area, the types are equal and debris, impulse and death sound are all skipped.
        if (actor->getType() != killer->getType()) {
            actor->bringToFront();
            actor->enableRotation();
            // The old velocity is cleared so that the impulse below alone decides how the body
            // flies off.
            actor->setXVelocity(0);
            actor->setYVelocity(0);
            const double px = actor->getX(true), py = actor->getY(true);
            Script::createRecycledActor(Script::getActorType(kDebrisType), px - 16, py - 16, Script::FRONT);
            // The vector points from the killer to the player, and its y part is then forced to be
            // zero or negative. With the player at (100, 200) and the killer at (90, 180), dx = 10
            // and dy = 20, so the impulse goes along (10, -20).
            const double dx = px - killer->getX(true), dy = py - killer->getY(true);
            actor->applyImpulse(dx, -std::fabs(dy), 20);
            Script::playSound(Script::getSound(kDeathSound));
            // The spin follows the horizontal side of the killer; dx = 0 counts as -1.
            const double sense = dx > 0 ? 1 : -1;
            actor->applyTorque(sense * 0.5235987755982834);
            actor->setAngularVelocity(sense * 1.5707963267948502);
        }
    } else {
        // Without gravity and velocity the body stays where it was hit while the "bulk" animation
        // runs.
        actor->setIgnoreGravity(true);
        actor->setXVelocity(0);
        actor->setYVelocity(0);
        actor->setValue(names::kAnimationPlayer, names::kNewAnimation, Dynamic("bulk"));
        actor->say(names::kAnimationPlayer, names::kChangeAnimationEvent, nullptr);
        Script::playSound(Script::getSound(kBulkSound));
    }
    Script::runLater(kRestartDelay, listener([](runtime::Args) {
                         Script::reloadCurrentScene(Script::createFadeOut(0.1), Script::createRectangleIn(0.1));
                     }),
                     actor);
}

const runtime::ClassInfo& Design_47_47_DiePlayer::staticClass() {
    return defineBehavior<Self>("scripts.Design_47_47_DiePlayer", [](auto& b) {
        b.method("init", &Self::init)
            .method(names::kKillPlayer, &Self::_customBlock_KillPlayer, {}, runtime::CastMode::Lenient);
    });
}

}  // namespace scripts
