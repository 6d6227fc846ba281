/*
 * Turns a requested state into an actor animation in two stages. _customBlock_SetAnimationState
 * records the state in _currentAnimation and raises _needToChangeAnimation; the listener on that
 * property lowers the flag, looks the state up among the name fields and hands the result to the
 * actor. Those fields carry the gravity direction in their text, so they have to be rebuilt when
 * gravity turns, before the next lookup.
 */
#include "game/player/AnimationPlayer.h"

#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/flow/LevelFactory.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_27_27_AnimationPlayer::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("animIdle", "_animIdle", &Self::_animIdle),
        attr("animWalkLeft", "_animWalkLeft", &Self::_animWalkLeft),
        attr("animWalkRight", "_animWalkRight", &Self::_animWalkRight),
        attr("animFall", "_animFall", &Self::_animFall),
        attr("animDie", "_animDie", &Self::_animDie),
        attr("animLand", "_animLand", &Self::_animLand),
        attr("animExit", "_animExit", &Self::_animExit),
        attr("currentAnimation", "_currentAnimation", &Self::_currentAnimation),
        attr("temp1", "_temp1", &Self::_temp1),
        attr("newAnimation", "_newAnimation", &Self::_newAnimation),
        attr("needToChangeAnimation", "_needToChangeAnimation", &Self::_needToChangeAnimation),
        attr("realAnimationName", "_realAnimationName", &Self::_realAnimationName),
        attr("waitingForEnd", "_waitingForEnd", &Self::_waitingForEnd),
        attr("animBulk", "_animBulk", &Self::_animBulk));
    return rows;
}

void Design_27_27_AnimationPlayer::init() {
    LevelFactory::getFactory()->setPlayer(actor);
    // The name fields have to be filled before a state is looked up, since the lookup copies its
    // answer from them.
    ownBlock([this] { _customBlock_updateAnimationByGravity(); });
    set(&Self::_currentAnimation, "idle");
    set(&Self::_newAnimation, "idle");
    set(&Self::_needToChangeAnimation, false);
    // Differs from the "idle" stored above, so it passes the equal-state test and leaves "fall"
    // current with the change flag raised.
    ownBlock([this] { _customBlock_SetAnimationState("fall"); });
    set(&Self::_temp1, "idle_0");
    Design_27_27_AnimationPlayer* self = this;
    addPropertyChangeListener("_needToChangeAnimation", Dynamic(),
                              listener([self](runtime::Args a) { self->onNeedToChange(runtime::arg(a, 0)); }));
}

std::string Design_27_27_AnimationPlayer::directionText() {
    return numberText(numberAnswer(Script::sayToScene(names::kGravityControl, names::kGetGravityDirection, nullptr)));
}

void Design_27_27_AnimationPlayer::_customBlock_updateAnimationByGravity() {
    set(&Self::_animDie, "die_" + directionText());
    set(&Self::_animExit, "exit");
    set(&Self::_animFall, "fall_" + directionText());
    set(&Self::_animIdle, "idle_" + directionText());
    set(&Self::_animLand, "land_" + directionText());
    set(&Self::_animWalkLeft, "walk_left_" + directionText());
    set(&Self::_animWalkRight, "walk_right_" + directionText());
    set(&Self::_animBulk, "bulk");
}

// A request is taken at once or dropped; nothing is queued. During the wait for a landing, an
// ordinary state only makes the call check whether the animation has ended. With "land" playing,
// "idle" has no effect; the first "idle" after the end just clears _waitingForEnd, and the next
// one is shown.
void Design_27_27_AnimationPlayer::_customBlock_SetAnimationState(const std::string& state) {
    if (!_waitingForEnd || state == "die" || state == "exit") {
        // Without this test, repeating the current state would raise the flag and set the same
        // animation again.
        if (state == _currentAnimation) return;
        set(&Self::_currentAnimation, state);
        set(&Self::_needToChangeAnimation, true);
        if (_currentAnimation == "land") set(&Self::_waitingForEnd, true);
        return;
    }
    if (actor->isAnimationPlaying()) return;
    set(&Self::_waitingForEnd, false);
}

void Design_27_27_AnimationPlayer::onNeedToChange(const Dynamic& value) {
    // Lowering the flag below changes the very property this listener watches; the test for true
    // keeps that from counting as a new request.
    if (!enabled() || !boolAnswer(value)) return;
    set(&Self::_needToChangeAnimation, false);
    const std::string state = _currentAnimation;
    set(&Self::_temp1, ownBlock([this, &state] { return _customBlock_GetAnimationName(state); }, std::string()));
    actor->setAnimation(_realAnimationName);
}

// A state that is not in the table leaves _realAnimationName as it was, so the previous animation
// name is returned.
std::string Design_27_27_AnimationPlayer::_customBlock_GetAnimationName(const std::string& state) {
    const std::pair<const char*, std::string*> table[] = {
        {"idle", &_animIdle}, {"exit", &_animExit},          {"fall", &_animFall},           {"die", &_animDie},
        {"land", &_animLand}, {"walk_left", &_animWalkLeft}, {"walk_right", &_animWalkRight}, {"bulk", &_animBulk},
    };
    for (const auto& [name, slot] : table) {
        if (state == name) {
            set(&Self::_realAnimationName, *slot);
            break;
        }
    }
    set(&Self::_temp1, _realAnimationName);
    return _temp1;
}

// The state stays the same and only its name changes, so the flag is raised directly:
// _customBlock_SetAnimationState would return early on an equal state.
void Design_27_27_AnimationPlayer::_customEvent_UpdateGravity() {
    ownBlock([this] { _customBlock_updateAnimationByGravity(); });
    set(&Self::_needToChangeAnimation, true);
}

// _newAnimation has to be written before this event is sent, because the event itself carries no
// state.
void Design_27_27_AnimationPlayer::_customEvent_ChangeAnimationEvent() {
    const std::string state = _newAnimation;
    ownBlock([this, &state] { _customBlock_SetAnimationState(state); });
}

const runtime::ClassInfo& Design_27_27_AnimationPlayer::staticClass() {
    return defineBehavior<Self>("scripts.Design_27_27_AnimationPlayer", [](auto& b) {
        b.method("init", &Self::init)
            .method("_customBlock_updateAnimationByGravity", &Self::_customBlock_updateAnimationByGravity)
            .method("_customBlock_SetAnimationState", &Self::_customBlock_SetAnimationState)
            .method("_customBlock_GetAnimationName", &Self::_customBlock_GetAnimationName)
            .method(names::kUpdateGravity, &Self::_customEvent_UpdateGravity)
            .method(names::kChangeAnimationEvent, &Self::_customEvent_ChangeAnimationEvent);
    });
}

}  // namespace scripts
