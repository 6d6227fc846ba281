/*
 * Turns a state word such as "idle" or "land" and the current gravity direction into the name of
 * the animation the actor plays. A request stores the state and raises _needToChangeAnimation; the
 * listener on that flag then looks up the full name and sets it on the actor. The direction comes
 * from the scene's GravityControl behavior, which also sends the event that refreshes the names
 * when gravity turns. Fields are written through two setters that report the change, since the
 * listener depends on those reports.
 */
#include "game/behaviors/AnimationPlayer.h"

#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/behaviors/BehaviorSupport.h"
#include "game/flow/LevelFactory.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

// Fills nameMap with pairs of display name and field name. "Actor" is the one entry whose field
// has no leading underscore.
Design_27_27_AnimationPlayer::Design_27_27_AnimationPlayer(Ref<quarvel::Actor> a) : ActorScript(std::move(a)) {
    static const char* const names[][2] = {
        {"Actor", "actor"},
        {"animIdle", "_animIdle"},
        {"animWalkLeft", "_animWalkLeft"},
        {"animWalkRight", "_animWalkRight"},
        {"animFall", "_animFall"},
        {"animDie", "_animDie"},
        {"animLand", "_animLand"},
        {"animExit", "_animExit"},
        {"currentAnimation", "_currentAnimation"},
        {"temp1", "_temp1"},
        {"newAnimation", "_newAnimation"},
        {"needToChangeAnimation", "_needToChangeAnimation"},
        {"realAnimationName", "_realAnimationName"},
        {"waitingForEnd", "_waitingForEnd"},
        {"animBulk", "_animBulk"},
    };
    for (const auto& n : names) nameMap->set(n[0], Dynamic(n[1]));
}

// The slot is written before the change is reported, so a listener that reads the field already
// finds the new value. The field text has to name the same member as the slot, because listeners
// are registered by that text.
void Design_27_27_AnimationPlayer::setText(const char* field, std::string& slot, const std::string& value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

void Design_27_27_AnimationPlayer::setFlag(const char* field, bool& slot, bool value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

// The animation names are built first, as the later steps choose among them. The current state is
// set to "idle" directly, so the "fall" request that follows differs from it and isn't dropped as
// a repeat.
void Design_27_27_AnimationPlayer::init() {
    LevelFactory::getFactory()->setPlayer(actor);
    actor->say("AnimationPlayer", "_customBlock_updateAnimationByGravity", nullptr);
    setText("_currentAnimation", _currentAnimation, "idle");
    setText("_newAnimation", _newAnimation, "idle");
    setFlag("_needToChangeAnimation", _needToChangeAnimation, false);
    actor->say("AnimationPlayer", "_customBlock_SetAnimationState", argList({Dynamic("fall")}));
    setText("_temp1", _temp1, "idle_0");
    // The listener holds a plain pointer and doesn't keep this behavior alive, so it must not run
    // after the behavior is destroyed.
    Design_27_27_AnimationPlayer* self = this;
    addPropertyChangeListener("_needToChangeAnimation", Dynamic(),
                              listener([self](runtime::Args a) { self->onNeedToChange(runtime::arg(a, 0)); }));
}

// Asks the scene on each call instead of keeping a copy, so the answer follows GravityControl's
// present direction.
std::string Design_27_27_AnimationPlayer::directionText() {
    return numberText(numberAnswer(Script::sayToScene("GravityControl", "_customBlock_getGravityDirection", nullptr)));
}

// Rebuilds the names only; the animation being shown stays until _needToChangeAnimation is raised.
// With direction text "2", idle becomes "idle_2" and walking left "walk_left_2". "exit" and "bulk"
// carry no suffix, so they look the same under every gravity.
void Design_27_27_AnimationPlayer::_customBlock_updateAnimationByGravity() {
    setText("_animDie", _animDie, "die_" + directionText());
    setText("_animExit", _animExit, "exit");
    setText("_animFall", _animFall, "fall_" + directionText());
    setText("_animIdle", _animIdle, "idle_" + directionText());
    setText("_animLand", _animLand, "land_" + directionText());
    setText("_animWalkLeft", _animWalkLeft, "walk_left_" + directionText());
    setText("_animWalkRight", _animWalkRight, "walk_right_" + directionText());
    setText("_animBulk", _animBulk, "bulk");
}

// While a landing is awaited, only "die" and "exit" get through. Another request is dropped, and
// if the animation has stopped, that request merely ends the wait. So "idle" sent after a landing
// has finished clears _waitingForEnd, and the next "idle" is the one that takes effect.
void Design_27_27_AnimationPlayer::_customBlock_SetAnimationState(const std::string& state) {
    if (!_waitingForEnd || state == "die" || state == "exit") {
        // Asking again for the state already held does nothing, so callers may repeat a request
        // without restarting the animation.
        if (state == _currentAnimation) return;
        setText("_currentAnimation", _currentAnimation, state);
        // Raised after the state is stored, because the listener looks the animation up from
        // _currentAnimation.
        setFlag("_needToChangeAnimation", _needToChangeAnimation, true);
        if (_currentAnimation == "land") setFlag("_waitingForEnd", _waitingForEnd, true);
        return;
    }
    if (actor->isAnimationPlaying()) return;
    setFlag("_waitingForEnd", _waitingForEnd, false);
}

// Also hears the false that it reports itself when it lowers the flag; the test of the value ends
// that inner call at once.
void Design_27_27_AnimationPlayer::onNeedToChange(const Dynamic& value) {
    if (!behaviorEnabled(*this) || !boolAnswer(value)) return;
    setFlag("_needToChangeAnimation", _needToChangeAnimation, false);
    Dynamic name = actor->say("AnimationPlayer", "_customBlock_GetAnimationName", argList({Dynamic(_currentAnimation)}));
    setText("_temp1", _temp1, name.isNull() ? std::string() : name.toString());
    // Uses _realAnimationName, which the lookup just above filled in as a side effect; the answer
    // it returned goes only into _temp1.
    actor->setAnimation(_realAnimationName);
}

// The table points at the name fields, so it picks up whatever the last gravity update wrote:
// "land" under direction 1 yields "land_1". A state that isn't in the table leaves
// _realAnimationName alone, and the previous animation's name is returned.
std::string Design_27_27_AnimationPlayer::_customBlock_GetAnimationName(const std::string& state) {
    const std::pair<const char*, std::string*> table[] = {
        {"idle", &_animIdle}, {"exit", &_animExit},          {"fall", &_animFall},           {"die", &_animDie},
        {"land", &_animLand}, {"walk_left", &_animWalkLeft}, {"walk_right", &_animWalkRight}, {"bulk", &_animBulk},
    };
    for (const auto& [name, slot] : table) {
        if (state == name) {
            setText("_realAnimationName", _realAnimationName, *slot);
            break;
        }
    }
    setText("_temp1", _temp1, _realAnimationName);
    return _temp1;
}

// Raises the flag directly because the state itself hasn't changed and
// _customBlock_SetAnimationState would drop it as a repeat. A falling actor thus goes from
// "fall_0" to "fall_1". The names must be refreshed before the flag goes up.
void Design_27_27_AnimationPlayer::_customEvent_UpdateGravity() {
    actor->say("AnimationPlayer", "_customBlock_updateAnimationByGravity", nullptr);
    setFlag("_needToChangeAnimation", _needToChangeAnimation, true);
}

// Second half of a two-step request: the sender first writes _newAnimation, then sends this event,
// as DiePlayer does with "die" and "bulk".
void Design_27_27_AnimationPlayer::_customEvent_ChangeAnimationEvent() {
    actor->say("AnimationPlayer", "_customBlock_SetAnimationState", argList({Dynamic(_newAnimation)}));
}

const runtime::ClassInfo& Design_27_27_AnimationPlayer::staticClass() {
    using C = Design_27_27_AnimationPlayer;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_27_27_AnimationPlayer", &quarvel::ActorScript::staticClass(), [](B& b) {
            // The actor is read from argument 1, not 0. The texts below are what other behaviors
            // pass to say and setValue, so they must stay in step with those callers.
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return runtime::make<C>(runtime::arg(a, 1).as<quarvel::Actor>());
             })
                .field("_animIdle", &C::_animIdle)
                .field("_animWalkLeft", &C::_animWalkLeft)
                .field("_animWalkRight", &C::_animWalkRight)
                .field("_animFall", &C::_animFall)
                .field("_animDie", &C::_animDie)
                .field("_animLand", &C::_animLand)
                .field("_animExit", &C::_animExit)
                .field("_currentAnimation", &C::_currentAnimation)
                .field("_temp1", &C::_temp1)
                .field("_newAnimation", &C::_newAnimation)
                .field("_needToChangeAnimation", &C::_needToChangeAnimation)
                .field("_realAnimationName", &C::_realAnimationName)
                .field("_waitingForEnd", &C::_waitingForEnd)
                .field("_animBulk", &C::_animBulk)
                .method("init", &C::init)
                .method("_customBlock_updateAnimationByGravity", &C::_customBlock_updateAnimationByGravity)
                .method("_customBlock_SetAnimationState", &C::_customBlock_SetAnimationState)
                .method("_customBlock_GetAnimationName", &C::_customBlock_GetAnimationName)
                .method("_customEvent_UpdateGravity", &C::_customEvent_UpdateGravity)
                .method("_customEvent_ChangeAnimationEvent", &C::_customEvent_ChangeAnimationEvent)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
