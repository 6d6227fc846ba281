/*
 * Handles the player's contacts with stars and with the exit door. Both handlers have to act once
 * although the collision may be reported repeatedly: stars are remembered in picked_ until they
 * are recycled, and the door is guarded by exiting_. The visible part of each runs on through
 * delayed tasks, while the level is told about the star or the exit at once.
 */
#include "game/player/PlayerCollide.h"

#include <algorithm>

#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/collision/Collision.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_50_50_PlayerCollide::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("isDied", "_isDied", &Self::_isDied));
    return rows;
}

void Design_50_50_PlayerCollide::init() {
    Design_50_50_PlayerCollide* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             Ref<Actor> other = otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>());
                             if (self->enabled() && actorInGroup(other, kStarGroup)) self->onStar(other);
                         }));
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             Ref<Actor> other = otherActorOf(runtime::arg(a, 0).as<quarvel::Collision>());
                             if (self->enabled() && actorInGroup(other, kExitGroup)) self->onDoor(other);
                         }));
}

void Design_50_50_PlayerCollide::onStar(const Ref<Actor>& star) {
    // The star stays in the scene for 500 ms while its pickup animation runs, and without this
    // test further contacts in that time would collect it again.
    if (std::find(picked_.begin(), picked_.end(), star) != picked_.end()) return;
    picked_.push_back(star);
    star->setAnimation("pickup");
    Script::sayToScene(names::kLevel, names::kCollectStar, nullptr);
    Script::playSound(Script::getSound(kStarSound));
    Design_50_50_PlayerCollide* self = this;
    Script::runLater(500, listener([self, star](runtime::Args) {
                         Script::recycleActor(star);
                         // Forgetting the star after it is recycled keeps the list short and lets
                         // the same actor count again if it comes back into use.
                         self->picked_.erase(std::remove(self->picked_.begin(), self->picked_.end(), star),
                                             self->picked_.end());
                     }),
                     actor);
}

void Design_50_50_PlayerCollide::onDoor(const Ref<Actor>& door) {
    // This code does not lower exiting_ again, so one door contact starts the only exit sequence.
    if (exiting_) return;
    exiting_ = true;
    // The level counts from here: nothing that ends the sequence early loses it.
    Script::sayToScene(names::kLevel, names::kReachExit, nullptr);
    actor->setValue(names::kWalking, names::kOnExit, Dynamic(true));
    // Gravity and velocity are switched off before the player is placed, so that it does not drift
    // from the door during the wait.
    actor->setIgnoreGravity(true);
    actor->setXVelocity(0);
    actor->setYVelocity(0);
    const bool dog = Script::sameAs(Dynamic(actor->getType()), Dynamic(Script::getActorTypeByName("hero_dog")));
    // The offset from the door depends on the hero: with the door at (100, 200), "hero_dog" is put
    // at (108, 218) and another type at (116, 232).
    const double dx = dog ? 8 : 16, dy = dog ? 18 : 32;
    actor->setX(door->getX(true) + dx, true, true);
    actor->setY(door->getY(true) + dy, true, true);
    // "exit" is one of the two states that the animation behaviour accepts even while a landing is
    // playing.
    actor->setValue(names::kAnimationPlayer, names::kNewAnimation, Dynamic("exit"));
    actor->say(names::kAnimationPlayer, names::kChangeAnimationEvent, nullptr);
    Ref<Actor> player = actor;
    // The delays add up: the door closes 1000 ms after contact, and the level is completed 500 ms
    // after that, at 1500 ms.
    Script::runLater(1000, listener([door, player](runtime::Args) {
                         door->setAnimation("closing");
                         Script::playSound(Script::getSound(kDoorSound));
                         Script::runLater(500, listener([](runtime::Args) {
                                              Script::startShakingScreen(0.01, 0.7);
                                              Script::sayToScene(names::kLevel, names::kCompleteLevel, nullptr);
                                          }),
                                          player);
                     }),
                     actor);
}

const runtime::ClassInfo& Design_50_50_PlayerCollide::staticClass() {
    return defineBehavior<Self>("scripts.Design_50_50_PlayerCollide", [](auto& b) {
        b.method("init", &Self::init);
    });
}

}  // namespace scripts
