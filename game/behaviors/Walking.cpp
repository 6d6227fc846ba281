/*
 * Moves the player along the floor, sideways or up and down depending on gravity, and picks the
 * matching animation and sounds. Each step gathers state from "OnGround" and "GravityControl",
 * reads the keys, sets velocities, sends the animation, and then stores the ground state for the
 * next step to compare with. The blocks talk to each other through member flags, so their order in
 * step() matters. Steering works only on the ground; in the air the code caps the speed and nudges
 * the position.
 */
#include "game/behaviors/Walking.h"

#include <cmath>

#include "engine/behavior/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/behaviors/BehaviorSupport.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

Design_47_47_Walking::Design_47_47_Walking(Ref<quarvel::Actor> a) : ActorScript(std::move(a)) {
    static const char* const names[] = {
        "moveRightControl", "moveLeftControl", "moveUpControl", "moveDownControl", "moveLeft",     "moveRight",
        "isHorizontal",     "staying",         "onGround",      "falling",         "gravityDirection", "playerSpeed",
        "FallLimitSpeed",   "gravity",         "temp1",         "JumpLimitSpeed",  "temp2",        "prevOnGround",
        "isDied",           "onExit",          "isMovingSound", "MovingPlatform",  "platformDeltaX", "platformDeltaY",
        "isReadyToLand",    "isReadyToFall",   "isWaiting",     "clearWaiting",    "withowtHands", "prevWithoutHands"};
    nameMap->set("Actor", Dynamic("actor"));
    for (const char* n : names) nameMap->set(n, Dynamic(std::string("_") + n));
}

// Same contract as the setter in "OnGround": the string and the reference must belong to one
// member.
void Design_47_47_Walking::setFlag(const char* field, bool& slot, bool value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

void Design_47_47_Walking::setNumber(const char* field, double& slot, double value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

// Both hand flags start true, which marks that the player has not walked yet; tellLevelOfFirstWalk
// waits for them to differ.
void Design_47_47_Walking::init() {
    Script::playSound(Script::getSound(kStartSound));
    setFlag("_withowtHands", _withowtHands, true);
    setFlag("_prevWithoutHands", _prevWithoutHands, true);
    Design_47_47_Walking* self = this;
    addWhenUpdatedListener(nullptr, listener([self](runtime::Args) { self->step(); }));
}

// Fires once. _withowtHands turns false at the first walk and nothing here but init() raises it
// again, and clearing _prevWithoutHands blocks any later call.
void Design_47_47_Walking::tellLevelOfFirstWalk() {
    if (!_prevWithoutHands || _withowtHands) return;
    setFlag("_prevWithoutHands", _prevWithoutHands, false);
    Script::setValueForScene("Level", "_withoutHands", Dynamic(false));
}

void Design_47_47_Walking::step() {
    if (!behaviorEnabled(*this)) return;
    // A dead or leaving player gets no further control. The looping walk sound has to be stopped
    // here, because the block that normally stops it is no longer reached.
    if (_isDied || _onExit) {
        if (_isMovingSound) {
            Script::stopSoundOnChannel(kWalkChannel);
            setFlag("_isMovingSound", _isMovingSound, false);
        }
        return;
    }
    // Clears the movement flags and settles the axis; the key check that follows depends on both.
    _customBlock_initAttributes();
    _customBlock_CheckOnGround();
    // The first walk reaches "Level" in the step it happens.
    tellLevelOfFirstWalk();
    // The move flags are set only while on the ground, so an airborne player always falls through
    // to the speed limit.
    if (_moveLeft || _moveRight) {
        _customBlock_movePlayer();
    } else if (!_onGround) {
        _customBlock_LimitSpeed();
    } else if (_MovingPlatform) {
        // Taking over both velocity components makes an idle player ride along with the platform.
        actor->setXVelocity(_MovingPlatform->getXVelocity());
        actor->setYVelocity(_MovingPlatform->getYVelocity());
    } else if (_isHorizontal) {
        // Only the walking axis is stopped; the component along gravity is left alone.
        actor->setXVelocity(0);
    } else {
        actor->setYVelocity(0);
    }
    _customBlock_updateAnimations();
    _customBlock_savePrevStates();
    _customBlock_correctEdges();
}

// Refreshes everything the later blocks read. The flags start false every step, so a released key
// or a finished fall leaves nothing behind.
void Design_47_47_Walking::_customBlock_initAttributes() {
    Dynamic ground = actor->getValue("OnGround", "_onGround");
    // A value that is not a bool counts as not being on the ground.
    setFlag("_onGround", _onGround, ground.isBool() && ground.boolValue());
    // Set by "OnGround" on platform contact and emptied by its step once that contact is gone.
    _MovingPlatform = actor->getActorValue("PlatformActor").as<quarvel::Actor>();
    propertyChanged("_MovingPlatform", Dynamic(_MovingPlatform));
    setNumber("_platformDeltaX", _platformDeltaX, Script::asNumber(actor->getValue("OnGround", "_platformDeltaX")));
    setNumber("_platformDeltaY", _platformDeltaY, Script::asNumber(actor->getValue("OnGround", "_platformDeltaY")));
    setFlag("_moveLeft", _moveLeft, false);
    setFlag("_moveRight", _moveRight, false);
    setFlag("_isHorizontal", _isHorizontal,
            boolAnswer(Script::sayToScene("GravityControl", "_customBlock_IsHorizontal", nullptr)));
    setFlag("_staying", _staying, false);
    setFlag("_falling", _falling, false);
    setNumber("_gravityDirection", _gravityDirection,
              Script::asNumber(Dynamic(
                  numberAnswer(Script::sayToScene("GravityControl", "_customBlock_getGravityDirection", nullptr)))));
}

// Decides between falling, walking and staying. In the air the keys are not read at all.
void Design_47_47_Walking::_customBlock_CheckOnGround() {
    if (!_onGround) {
        setFlag("_falling", _falling, true);
        return;
    }
    // On a vertical floor, up takes the role of right and down that of left, so the rest of the
    // code needs only _moveRight and _moveLeft.
    const std::string& plus = _isHorizontal ? _moveRightControl : _moveUpControl;
    const std::string& minus = _isHorizontal ? _moveLeftControl : _moveDownControl;
    const bool plusHeld = Script::isKeyDown(plus), minusHeld = Script::isKeyDown(minus);
    // Holding both keys cancels out: neither flag is set and the player counts as staying.
    if (plusHeld && !minusHeld) setFlag("_moveRight", _moveRight, true);
    else if (minusHeld && !plusHeld) setFlag("_moveLeft", _moveLeft, true);
    if (_moveRight || _moveLeft) setFlag("_withowtHands", _withowtHands, false);
    else setFlag("_staying", _staying, true);
}

void Design_47_47_Walking::_customBlock_movePlayer() {
    if (_isHorizontal) {
        if (_moveRight) actor->setXVelocity(_playerSpeed);
        else if (_moveLeft) actor->setXVelocity(-_playerSpeed);
    } else {
        // The signs are swapped against the horizontal case: with a speed of 10, the up key sets
        // _moveRight and gives a y velocity of -10.
        if (_moveLeft) actor->setYVelocity(_playerSpeed);
        else if (_moveRight) actor->setYVelocity(-_playerSpeed);
    }
}

// Returns 1 for zero and above and -1 below, leaving the result in _temp1 as a side effect.
double Design_47_47_Walking::_customBlock_getSignOfValue(double value) {
    if (value >= 0) setNumber("_temp1", _temp1, 1);
    else if (value < 0) setNumber("_temp1", _temp1, -1);
    return _temp1;
}

void Design_47_47_Walking::_customBlock_LimitSpeed() {
    if (!_falling) return;
    // Clamps the size and keeps the direction: a velocity of -50 with a limit of 30 becomes -30,
    // while anything within the limit is not written at all.
    auto cap = [this](double v, double limit, void (quarvel::Actor::*set)(double)) {
        if (std::fabs(v) > limit) (actor.get()->*set)(_customBlock_getSignOfValue(v) * limit);
    };
    // When walking is horizontal the fall runs along y, so y gets the fall limit and x the jump
    // limit; otherwise the two swap.
    if (_isHorizontal) {
        cap(actor->getYVelocity(), _FallLimitSpeed, &quarvel::Actor::setYVelocity);
        cap(actor->getXVelocity(), _JumpLimitSpeed, &quarvel::Actor::setXVelocity);
    } else {
        cap(actor->getXVelocity(), _FallLimitSpeed, &quarvel::Actor::setXVelocity);
        cap(actor->getYVelocity(), _JumpLimitSpeed, &quarvel::Actor::setYVelocity);
    }
}

// Starts from "idle" and lets the branches replace it. It compares _onGround with _prevOnGround to
// spot the step of a take-off or landing, so it must run before _customBlock_savePrevStates.
void Design_47_47_Walking::_customBlock_updateAnimations() {
    _temp2 = "idle";
    propertyChanged("_temp2", Dynamic(_temp2));
    if (_onGround) {
        // Touching the ground cancels a pending landing: the half-second timer then finds
        // _clearWaiting false and leaves _isReadyToLand unset.
        setFlag("_clearWaiting", _clearWaiting, false);
        if (_moveRight) {
            _temp2 = "walk_right";
        } else if (_moveLeft) {
            // Landing is tested last, so a player already walking at touchdown gets the walk
            // animation, without the landing sound or shake.
            _temp2 = "walk_left";
        } else if (!_prevOnGround && _isReadyToLand) {
            _temp2 = "land";
            Script::playSound(Script::getSound(kLandSound));
            Script::startShakingScreen(0.001, 0.3);
        }
        propertyChanged("_temp2", Dynamic(_temp2));
    } else if (_falling) {
        // True in the first airborne step, unless the timers of an earlier fall are still running;
        // _isWaiting prevents a second pair.
        if (_prevOnGround && !_isWaiting) {
            setFlag("_isReadyToLand", _isReadyToLand, false);
            // Left over from the last fall, this flag would otherwise show "fall" at once and not
            // after the 100 ms delay.
            setFlag("_isReadyToFall", _isReadyToFall, false);
            setFlag("_clearWaiting", _clearWaiting, true);
            Design_47_47_Walking* self = this;
            Script::runLater(0.1 * 1000, listener([self](runtime::Args) {
                                 self->setFlag("_isReadyToFall", self->_isReadyToFall, true);
                             }),
                             actor);
            // Only a fall that still lasts after 500 ms earns the landing effects; a short drop
            // off a step ends without them. The wait is over in either case.
            Script::runLater(0.5 * 1000, listener([self](runtime::Args) {
                                 if (self->_falling && self->_clearWaiting)
                                     self->setFlag("_isReadyToLand", self->_isReadyToLand, true);
                                 self->setFlag("_isWaiting", self->_isWaiting, false);
                             }),
                             actor);
            setFlag("_isWaiting", _isWaiting, true);
        }
        // Until the first timer fires, the airborne player keeps showing "idle".
        if (_isReadyToFall) {
            _temp2 = "fall";
            propertyChanged("_temp2", Dynamic(_temp2));
        }
    }
    // The name is stored before the event is sent, so the handler finds this step's choice. Both
    // happen every step, even when the animation is unchanged.
    actor->setValue("AnimationPlayer", "_newAnimation", Dynamic(_temp2));
    actor->say("AnimationPlayer", "_customEvent_ChangeAnimationEvent", nullptr);
    // Acts only when walking starts or stops, so the loop is requested once per walk and not once
    // per step.
    if ((_moveRight || _moveLeft) && !_isMovingSound) {
        Script::loopSoundOnChannel(Script::getSound(kWalkSound), kWalkChannel);
        setFlag("_isMovingSound", _isMovingSound, true);
    } else if (!_moveRight && !_moveLeft && _isMovingSound) {
        Script::stopSoundOnChannel(kWalkChannel);
        setFlag("_isMovingSound", _isMovingSound, false);
    } else {
        propertyChanged("_isMovingSound", Dynamic(_isMovingSound));
    }
}

// Runs after the animation block, which needs the value from the step before.
void Design_47_47_Walking::_customBlock_savePrevStates() { setFlag("_prevOnGround", _prevOnGround, _onGround); }

// Shifts a falling player with no speed along the walking axis off four particular positions, to 4
// or 28 within a span of 32.
void Design_47_47_Walking::_customBlock_correctEdges() {
    if (!_falling) return;
    const bool horizontal = _isHorizontal;
    if ((horizontal ? actor->getXVelocity() : actor->getYVelocity()) != 0) return;
    auto read = [&] { return horizontal ? actor->getX(true) : actor->getY(true); };
    auto move = [&](double v) {
        if (horizontal) actor->setX(v, true, true);
        else actor->setY(v, true, true);
    };
    // Remainders 5 and 6 go to 4, and 26 and 27 go to 28. At 102 the remainder is 6, so the player
    // moves to 100; at 58 it is 26, so it moves to 60.
    const struct {
        int remainder, delta;
    } nudges[] = {{5, -1}, {6, -2}, {26, 2}, {27, 1}};
    for (const auto& n : nudges) {
        const double p = read();
        // The comparison is exact, so fractional positions do not match, and neither do negative
        // ones, whose fmod is zero or below. A moved player lands on 4 or 28, which matches no
        // later entry.
        if (std::fmod(p, 32) == n.remainder) move(p + n.delta);
    }
}

// The blocks are registered by name next to the fields; step() and the two setters are not, and
// are reached only from C++.
const runtime::ClassInfo& Design_47_47_Walking::staticClass() {
    using C = Design_47_47_Walking;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_47_47_Walking", &quarvel::ActorScript::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return runtime::make<C>(runtime::arg(a, 1).as<quarvel::Actor>());
             })
                .field("_moveRightControl", &C::_moveRightControl)
                .field("_moveLeftControl", &C::_moveLeftControl)
                .field("_moveUpControl", &C::_moveUpControl)
                .field("_moveDownControl", &C::_moveDownControl)
                .field("_moveLeft", &C::_moveLeft)
                .field("_moveRight", &C::_moveRight)
                .field("_isHorizontal", &C::_isHorizontal)
                .field("_staying", &C::_staying)
                .field("_onGround", &C::_onGround)
                .field("_falling", &C::_falling)
                .field("_gravityDirection", &C::_gravityDirection)
                .field("_playerSpeed", &C::_playerSpeed)
                .field("_FallLimitSpeed", &C::_FallLimitSpeed)
                .field("_gravity", &C::_gravity)
                .field("_temp1", &C::_temp1)
                .field("_JumpLimitSpeed", &C::_JumpLimitSpeed)
                .field("_temp2", &C::_temp2)
                .field("_prevOnGround", &C::_prevOnGround)
                .field("_isDied", &C::_isDied)
                .field("_onExit", &C::_onExit)
                .field("_isMovingSound", &C::_isMovingSound)
                .field("_MovingPlatform", &C::_MovingPlatform)
                .field("_platformDeltaX", &C::_platformDeltaX)
                .field("_platformDeltaY", &C::_platformDeltaY)
                .field("_isReadyToLand", &C::_isReadyToLand)
                .field("_isReadyToFall", &C::_isReadyToFall)
                .field("_isWaiting", &C::_isWaiting)
                .field("_clearWaiting", &C::_clearWaiting)
                .field("_withowtHands", &C::_withowtHands)
                .field("_prevWithoutHands", &C::_prevWithoutHands)
                .method("init", &C::init)
                .method("_customBlock_initAttributes", &C::_customBlock_initAttributes)
                .method("_customBlock_CheckOnGround", &C::_customBlock_CheckOnGround)
                .method("_customBlock_movePlayer", &C::_customBlock_movePlayer)
                .method("_customBlock_getSignOfValue", &C::_customBlock_getSignOfValue)
                .method("_customBlock_LimitSpeed", &C::_customBlock_LimitSpeed)
                .method("_customBlock_updateAnimations", &C::_customBlock_updateAnimations)
                .method("_customBlock_savePrevStates", &C::_customBlock_savePrevStates)
                .method("_customBlock_correctEdges", &C::_customBlock_correctEdges)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
