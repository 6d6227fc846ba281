/*
 * Takes a hub door from the level's stored record to the change of scene. Init settles the door's
 * state from the record and the unlock rule, creates the badge and digit actors and adds the step,
 * collision and draw listeners. A player's collision raises a flag that the next step hands on to
 * the drawing. With the enter key down, the same collision either plays the locked sound or starts
 * the entering, a chain of timers that ends in the level's scene.
 */
#include "game/hub/LevelDoor.h"

#include <cmath>

#include "engine/data/Font.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Font.h"
#include "engine/data/Sound.h"
#include "engine/data/ActorType.h"
#include "engine/graphics/G.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/data/Scene.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "game/hub/Unlock.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/support/SceneSwitch.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_49_49_LevelDoor::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("LevelNumber", "_LevelNumber", &Self::_LevelNumber),
        attr("unlockLevel", "_unlockLevel", &Self::_unlockLevel), attr("isUnlocked", "_isUnlocked", &Self::_isUnlocked),
        attr("stars", "_stars", &Self::_stars), attr("number1Actor", "_number1Actor", &Self::_number1Actor),
        attr("number2Actor", "_number2Actor", &Self::_number2Actor), attr("LevelName", "_LevelName", &Self::_LevelName),
        attr("LevelScene", "_LevelScene", &Self::_LevelScene), attr("playerHere", "_playerHere", &Self::_playerHere),
        attr("playerWasHere", "_playerWasHere", &Self::_playerWasHere),
        attr("recordTime", "_recordTime", &Self::_recordTime),
        attr("unlockLevels", "_unlockLevels", &Self::_unlockLevels),
        attr("unlockStars", "_unlockStars", &Self::_unlockStars), attr("isPassed", "_isPassed", &Self::_isPassed));
    return rows;
}

void Design_49_49_LevelDoor::init() {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    _LevelName = f->getNameByID(runtime::truncate(_LevelNumber));
    // The values are copied into the door's own fields, so it shows the progress as it stood at
    // init.
    Ref<LevelParams> record = f->getParams(_LevelName);
    _isPassed = record->completed;
    _stars = record->stars;
    _recordTime = record->tm;
    _isUnlocked = hub::isUnlocked(_unlockLevel, _unlockLevels, _unlockStars);
    // A level the game has no scene for cannot be entered, whatever the rule says.
    if (_isUnlocked && !sceneNamed(_LevelName)) {
        QTRACE("LevelDoor: no scene named \"" + _LevelName + "\" for level " + runtime::numberToString(_LevelNumber) +
               "; the door stays locked");
        _isUnlocked = false;
    }
    // Comes after the scene check, which may still have turned _isUnlocked back to false.
    changed(&Self::_isUnlocked);
    changed(&Self::_stars);
    if (_isUnlocked) actor->setAnimation("opened");
    const double x = actor->getX(), y = actor->getY();
    // The badge above the door, the two digits side by side across its top.
    Ref<quarvel::Actor> badge = Script::createRecycledActor(Script::getActorType(kBadgeType), x + 16, y - 14, Script::MIDDLE);
    // The animation is named by the star count, so two stars select "2".
    if (badge) badge->setAnimation(runtime::numberToString(_stars));
    set(&Self::_number1Actor, Script::createRecycledActor(Script::getActorType(kDigitType), x + 20, y + 4, Script::MIDDLE));
    set(&Self::_number2Actor, Script::createRecycledActor(Script::getActorType(kDigitType), x + 32, y + 4, Script::MIDDLE));
    // Both digit actors must be in their fields by now, because the block called here by name sets
    // their animations.
    actor->say(names::kLevelDoor, "_customBlock_updateNumbers", nullptr);

    Design_49_49_LevelDoor* self = this;
    everyStep(&Self::update);
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>());
                         }));
    addWhenDrawingListener(actor, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
}

void Design_49_49_LevelDoor::_customBlock_updateNumbers() {
    // The digits of the level the door opens.
    const double n = runtime::truncate(_LevelNumber);
    // An open, passed level 27 shows "e2" on the left and "e7" on the right; level 5, not yet
    // passed, shows "d0" and "d5". Hundreds are dropped: 112 appears as 12.
    const std::string p = _isUnlocked && _isPassed ? "e" : "d";
    if (_number2Actor) _number2Actor->setAnimation(p + runtime::numberToString(std::fmod(n, 10)));
    if (_number1Actor)
        _number1Actor->setAnimation(
            p + (n > 9 ? runtime::numberToString((std::fmod(n, 100) - std::fmod(n, 10)) / 10) : std::string("0")));
}

// Hands the contact flag on once per step: collide raises _playerWasHere, and this moves it to
// _playerHere and clears it. Unless another collision raises it again, the following step lowers
// _playerHere and the time is no longer drawn.
void Design_49_49_LevelDoor::update() {
    if (!enabled()) return;
    set(&Self::_playerHere, _playerWasHere);
    set(&Self::_playerWasHere, false);
    // A release arms the locked answer for the next press.
    if (!Script::isKeyDown(names::kDoorEnterKey)) lockedAnswered_ = false;
}

void Design_49_49_LevelDoor::collide(const Ref<quarvel::Collision>& collision) {
    if (!enabled() || gamePaused()) return;
    Ref<quarvel::Actor> player = otherActorOf(collision);
    if (!actorInGroup(player, quarvel::CollisionGroups::PLAYERS_ID)) return;
    // Raised before the key is looked at, so standing at an open door is enough to show its time.
    // A locked door does not raise it.
    if (_isUnlocked) set(&Self::_playerWasHere, true);
    if (!Script::isKeyDown(names::kDoorEnterKey)) return;
    if (!_isUnlocked) {
        // Collisions can repeat while the key is held; this makes one press give one sound, until
        // update sees the key released.
        if (lockedAnswered_) return;
        lockedAnswered_ = true;
        Script::playSound(Script::getSound(kLockedSound));
        return;
    }
    // Further collisions with the key still down must not start the timers a second time.
    if (!entering_) enter(player);
}

void Design_49_49_LevelDoor::enter(const Ref<quarvel::Actor>& player) {
    entering_ = true;
    const double x = actor->getX(), y = actor->getY();
    player->setValue(names::kWalking, names::kOnExit, Dynamic(true));
    // Gravity and both velocities are taken away before the player is placed, so that it stays on
    // the parking spot while the timers run.
    player->setIgnoreGravity(true);
    player->setXVelocity(0);
    player->setYVelocity(0);
    player->setX(x + kParkX);
    player->setY(y + kParkY);
    const std::string hub = Script::getCurrentSceneName();
    // The point is saved under the scene being left, not the level being entered, and before the
    // first timer starts. It is the parking spot itself, the same position the two attributes
    // below receive.
    LevelFactory::getFactory()->saveLoadPoint(hub, x + kParkX, y + kParkY);
    Script::setGameAttribute("LevelLastX", Dynamic(x + kParkX));
    Script::setGameAttribute("LevelLastY", Dynamic(y + kParkY));
    QTRACE(runtime::numberToString(x + kParkX));
    QTRACE(runtime::numberToString(y + kParkY));
    player->setValue(names::kAnimationPlayer, names::kNewAnimation, Dynamic("exit"));
    player->say(names::kAnimationPlayer, names::kChangeAnimationEvent, nullptr);

    Design_49_49_LevelDoor* self = this;
    // Each step schedules the next, so the delays add up: the scene change begins kCloseMs +
    // kShakeMs + kLeaveMs after entering. Every timer is given the door's actor.
    Script::runLater(kCloseMs, listener([self](runtime::Args) {
                         self->actor->setAnimation("closing");
                         Script::playSound(Script::getSound(kClosingSound));
                         Script::runLater(kShakeMs, listener([self](runtime::Args) {
                                              Script::startShakingScreen(0.01, 0.7);
                                              Script::runLater(kLeaveMs, listener([self](runtime::Args) {
                                                                   // The name is read when the last timer fires. Init
                                                                   // has already locked a door whose level had no scene
                                                                   // of that name.
                                                                   enterSceneNamed(self->_LevelName,
                                                                                   Script::createFadeOut(0.1),
                                                                                   Script::createFadeIn(0.1),
                                                                                   "LevelDoor");
                                                               }),
                                                               self->actor);
                                          }),
                                          self->actor);
                     }),
                     actor);
}

void Design_49_49_LevelDoor::draw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    if (!g || !enabled() || !_playerHere) return;
    // A record still at its default time reads "TIME:120".
    g->setFont(Script::getFont(kTimeFont));
    // above the badge
    drawBandedString(*g, "TIME:" + runtime::numberToString(_recordTime), -16, -34);
}

const runtime::ClassInfo& Design_49_49_LevelDoor::staticClass() {
    return defineBehavior<Self>("scripts.Design_49_49_LevelDoor", [](auto& b) {
        // This text must match the one init passes to say, since the digits are updated through
        // it.
        b.method("_customBlock_updateNumbers", &Self::_customBlock_updateNumbers)
            .method("_customBlock_setOpen", &Self::_customBlock_setOpen)
            .method("_customBlock_doorIsClosed", &Self::_customBlock_doorIsClosed)
            .method("init", &Self::init);
    });
}

}  // namespace scripts
