/*
 * Turns floor contact, the gravity axis and the held keys into a velocity, an animation name and a
 * looping walk sound, once per step. The walking, staying and falling flags are cleared and
 * rebuilt in each step that gets past the early returns, so the blocks depend on the order in
 * which step() calls them. What carries over between steps is the previous ground state, the flags
 * of the fall timers, the sound flag and the first-walk latch. _moveRight and _moveLeft mean the
 * two directions along the floor, which become up and down when the floor is a wall.
 */
#include "game/player/Walking.h"

#include <cmath>

#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

// The auto return type is deduced from this body, so code that uses attributes() has to come after
// it. The table is static, which keeps the returned reference valid.
const auto& Design_47_47_Walking::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("moveRightControl", "_moveRightControl", &Self::_moveRightControl),
        attr("moveLeftControl", "_moveLeftControl", &Self::_moveLeftControl),
        attr("moveUpControl", "_moveUpControl", &Self::_moveUpControl),
        attr("moveDownControl", "_moveDownControl", &Self::_moveDownControl),
        attr("moveLeft", "_moveLeft", &Self::_moveLeft),
        attr("moveRight", "_moveRight", &Self::_moveRight),
        attr("isHorizontal", "_isHorizontal", &Self::_isHorizontal),
        attr("staying", "_staying", &Self::_staying),
        attr("onGround", "_onGround", &Self::_onGround),
        attr("falling", "_falling", &Self::_falling),
        attr("gravityDirection", "_gravityDirection", &Self::_gravityDirection),
        attr("playerSpeed", "_playerSpeed", &Self::_playerSpeed),
        attr("FallLimitSpeed", "_FallLimitSpeed", &Self::_FallLimitSpeed),
        attr("gravity", "_gravity", &Self::_gravity),
        attr("temp1", "_temp1", &Self::_temp1),
        attr("JumpLimitSpeed", "_JumpLimitSpeed", &Self::_JumpLimitSpeed),
        attr("temp2", "_temp2", &Self::_temp2),
        attr("prevOnGround", "_prevOnGround", &Self::_prevOnGround),
        attr("isDied", "_isDied", &Self::_isDied),
        attr("onExit", "_onExit", &Self::_onExit),
        attr("isMovingSound", "_isMovingSound", &Self::_isMovingSound),
        attr("MovingPlatform", "_MovingPlatform", &Self::_MovingPlatform),
        attr("platformDeltaX", "_platformDeltaX", &Self::_platformDeltaX),
        attr("platformDeltaY", "_platformDeltaY", &Self::_platformDeltaY),
        attr("isReadyToLand", "_isReadyToLand", &Self::_isReadyToLand),
        attr("isReadyToFall", "_isReadyToFall", &Self::_isReadyToFall),
        attr("isWaiting", "_isWaiting", &Self::_isWaiting),
        attr("clearWaiting", "_clearWaiting", &Self::_clearWaiting),
        attr("withowtHands", "_withowtHands", &Self::_withowtHands),
        attr("prevWithoutHands", "_prevWithoutHands", &Self::_prevWithoutHands));
    return rows;
}

// Both hand flags must start true: the first walk clears _withowtHands, and the report goes out
// while _prevWithoutHands is still true. With their declared default of false, no report would be
// sent.
void Design_47_47_Walking::init() {
    Script::playSound(Script::getSound(kStartSound));
    set(&Self::_withowtHands, true);
    set(&Self::_prevWithoutHands, true);
    everyStep(&Self::step);
}

// Works as a one-shot latch: no method here sets _prevWithoutHands back to true after init(), so
// later walks stop at the first test.
void Design_47_47_Walking::tellLevelOfFirstWalk() {
    if (!_prevWithoutHands || _withowtHands) return;
    set(&Self::_prevWithoutHands, false);
    Script::setValueForScene(names::kLevel, names::kWithoutHands, Dynamic(false));
}

void Design_47_47_Walking::step() {
    if (!enabled()) return;
    // The walk loop is stopped here because the code that normally ends it lies beyond this
    // return. The flag makes that happen once, not in each step after the death or exit.
    if (_isDied || _onExit) {
        if (_isMovingSound) {
            Script::stopSoundOnChannel(kWalkChannel);
            set(&Self::_isMovingSound, false);
        }
        return;
    }
    // This block clears the walk flags and the next one sets them from the keys, so everything
    // that reads them has to come after both.
    _customBlock_initAttributes();
    _customBlock_CheckOnGround();
    // The first walk reaches "Level" in the step it happens.
    tellLevelOfFirstWalk();
    // Walk flags are set on the ground alone, so the first branch does not meet an airborne
    // player. Walking on a moving platform uses the plain walk speed; standing on it copies both
    // of its velocities. On a still floor just the speed along the floor is zeroed, and the
    // gravity axis is left alone.
    if (_moveLeft || _moveRight) {
        _customBlock_movePlayer();
    } else if (!_onGround) {
        _customBlock_LimitSpeed();
    } else if (_MovingPlatform) {
        actor->setXVelocity(_MovingPlatform->getXVelocity());
        actor->setYVelocity(_MovingPlatform->getYVelocity());
    } else if (_isHorizontal) {
        actor->setXVelocity(0);
    } else {
        actor->setYVelocity(0);
    }
    _customBlock_updateAnimations();
    _customBlock_savePrevStates();
    _customBlock_correctEdges();
}

void Design_47_47_Walking::_customBlock_initAttributes() {
    // An answer that is not a bool counts as being in the air.
    Dynamic ground = actor->getValue(names::kOnGround, names::kOnGroundField);
    set(&Self::_onGround, ground.isBool() && ground.boolValue());
    set(&Self::_MovingPlatform, actor->getActorValue(names::kPlatformActor).as<quarvel::Actor>());
    set(&Self::_platformDeltaX, Script::asNumber(actor->getValue(names::kOnGround, names::kPlatformDeltaX)));
    set(&Self::_platformDeltaY, Script::asNumber(actor->getValue(names::kOnGround, names::kPlatformDeltaY)));
    set(&Self::_moveLeft, false);
    set(&Self::_moveRight, false);
    set(&Self::_isHorizontal, boolAnswer(Script::sayToScene(names::kGravityControl, names::kIsHorizontal, nullptr)));
    set(&Self::_staying, false);
    set(&Self::_falling, false);
    set(&Self::_gravityDirection,
        Script::asNumber(Dynamic(
            numberAnswer(Script::sayToScene(names::kGravityControl, names::kGetGravityDirection, nullptr)))));
}

// An airborne player gets no walk flag, so the keys have no effect until it lands. On the floor,
// holding both keys cancels out and counts as staying, the same as holding none.
void Design_47_47_Walking::_customBlock_CheckOnGround() {
    if (!_onGround) {
        set(&Self::_falling, true);
        return;
    }
    // On a wall the up key takes the part of the right key: it sets _moveRight, which
    // _customBlock_movePlayer() turns into a Y velocity of -_playerSpeed.
    const std::string& plus = _isHorizontal ? _moveRightControl : _moveUpControl;
    const std::string& minus = _isHorizontal ? _moveLeftControl : _moveDownControl;
    const bool plusHeld = Script::isKeyDown(plus), minusHeld = Script::isKeyDown(minus);
    if (plusHeld && !minusHeld) set(&Self::_moveRight, true);
    else if (minusHeld && !plusHeld) set(&Self::_moveLeft, true);
    if (_moveRight || _moveLeft) set(&Self::_withowtHands, false);
    else set(&Self::_staying, true);
}

void Design_47_47_Walking::_customBlock_movePlayer() {
    if (_isHorizontal) {
        if (_moveRight) actor->setXVelocity(_playerSpeed);
        else if (_moveLeft) actor->setXVelocity(-_playerSpeed);
    } else {
        if (_moveLeft) actor->setYVelocity(_playerSpeed);
        else if (_moveRight) actor->setYVelocity(-_playerSpeed);
    }
}

// Zero counts as positive: 0 gives 1 and -3 gives -1. The answer is also left in _temp1.
double Design_47_47_Walking::_customBlock_getSignOfValue(double value) {
    if (value >= 0) set(&Self::_temp1, 1);
    else if (value < 0) set(&Self::_temp1, -1);
    return _temp1;
}

void Design_47_47_Walking::_customBlock_LimitSpeed() {
    if (!_falling) return;
    // Cuts the size and keeps the sign: with a limit of 50, a speed of -70 becomes -50 and 30
    // stays as it is. The fall limit applies along gravity and the jump limit along the floor, so
    // the two swap axes with _isHorizontal.
    auto cap = [this](double v, double limit, void (quarvel::Actor::*set)(double)) {
        if (std::fabs(v) > limit) (actor.get()->*set)(_customBlock_getSignOfValue(v) * limit);
    };
    if (_isHorizontal) {
        cap(actor->getYVelocity(), _FallLimitSpeed, &quarvel::Actor::setYVelocity);
        cap(actor->getXVelocity(), _JumpLimitSpeed, &quarvel::Actor::setXVelocity);
    } else {
        cap(actor->getXVelocity(), _FallLimitSpeed, &quarvel::Actor::setXVelocity);
        cap(actor->getYVelocity(), _JumpLimitSpeed, &quarvel::Actor::setYVelocity);
    }
}

void Design_47_47_Walking::_customBlock_updateAnimations() {
    _temp2 = "idle";
    changed(&Self::_temp2);
    if (_onGround) {
        set(&Self::_clearWaiting, false);
        // Walking wins over landing: a player who touches down with one walk key held gets the
        // walk animation, without the landing sound or the shake. "land" lasts a single step,
        // since _prevOnGround is true in the next one.
        if (_moveRight) {
            _temp2 = "walk_right";
        } else if (_moveLeft) {
            _temp2 = "walk_left";
        } else if (!_prevOnGround && _isReadyToLand) {
            _temp2 = "land";
            Script::playSound(Script::getSound(kLandSound));
            Script::startShakingScreen(0.001, 0.3);
        }
        changed(&Self::_temp2);
    } else if (_falling) {
        // The step that leaves the floor starts two timers. Until 100 ms have passed the state
        // stays "idle", then it becomes "fall"; after 500 ms without touching the floor the
        // landing is armed. A drop of 300 ms therefore shows "fall" but ends without "land".
        // _isWaiting keeps a second pair of timers from starting while the first is pending.
        if (_prevOnGround && !_isWaiting) {
            set(&Self::_isReadyToLand, false);
            set(&Self::_isReadyToFall, false);
            set(&Self::_clearWaiting, true);
            Design_47_47_Walking* self = this;
            Script::runLater(0.1 * 1000, listener([self](runtime::Args) {
                                 self->set(&Self::_isReadyToFall, true);
                             }),
                             actor);
            Script::runLater(0.5 * 1000, listener([self](runtime::Args) {
                                 if (self->_falling && self->_clearWaiting)
                                     self->set(&Self::_isReadyToLand, true);
                                 self->set(&Self::_isWaiting, false);
                             }),
                             actor);
            set(&Self::_isWaiting, true);
        }
        if (_isReadyToFall) {
            _temp2 = "fall";
            changed(&Self::_temp2);
        }
    }
    actor->setValue(names::kAnimationPlayer, names::kNewAnimation, Dynamic(_temp2));
    actor->say(names::kAnimationPlayer, names::kChangeAnimationEvent, nullptr);
    // _isMovingSound mirrors the loop, so the sound starts on the first walking step and is not
    // restarted on the following ones.
    if ((_moveRight || _moveLeft) && !_isMovingSound) {
        Script::loopSoundOnChannel(Script::getSound(kWalkSound), kWalkChannel);
        set(&Self::_isMovingSound, true);
    } else if (!_moveRight && !_moveLeft && _isMovingSound) {
        Script::stopSoundOnChannel(kWalkChannel);
        set(&Self::_isMovingSound, false);
    } else {
        changed(&Self::_isMovingSound);
    }
}

// Has to run after _customBlock_updateAnimations(), which compares _onGround with the value saved
// one step earlier to spot take-off and landing.
void Design_47_47_Walking::_customBlock_savePrevStates() { set(&Self::_prevOnGround, _onGround); }

void Design_47_47_Walking::_customBlock_correctEdges() {
    if (!_falling) return;
    const bool horizontal = _isHorizontal;
    // A player drifting along the floor axis is left alone; the nudge needs a speed of exactly 0
    // on it.
    if ((horizontal ? actor->getXVelocity() : actor->getYVelocity()) != 0) return;
    auto read = [&] { return horizontal ? actor->getX(true) : actor->getY(true); };
    auto move = [&](double v) {
        if (horizontal) actor->setX(v, true, true);
        else actor->setY(v, true, true);
    };
    // Positions just off two offsets in a 32-pixel tile are pulled onto them: remainders 5 and 6
    // go to 4, and 26 and 27 go to 28. So 101 (remainder 5) becomes 100, and 122 (remainder 26)
    // becomes 124. The match is exact, so a remainder of 5.5 is not moved, and neither 4 nor 28
    // matches another row.
    const struct {
        int remainder, delta;
    } nudges[] = {{5, -1}, {6, -2}, {26, 2}, {27, 1}};
    for (const auto& n : nudges) {
        const double p = read();
        if (std::fmod(p, 32) == n.remainder) move(p + n.delta);
    }
}

const runtime::ClassInfo& Design_47_47_Walking::staticClass() {
    return defineBehavior<Self>("scripts.Design_47_47_Walking", [](auto& b) {
        b.method("init", &Self::init)
            .method("_customBlock_initAttributes", &Self::_customBlock_initAttributes)
            .method("_customBlock_CheckOnGround", &Self::_customBlock_CheckOnGround)
            .method("_customBlock_movePlayer", &Self::_customBlock_movePlayer)
            .method("_customBlock_getSignOfValue", &Self::_customBlock_getSignOfValue)
            .method("_customBlock_LimitSpeed", &Self::_customBlock_LimitSpeed)
            .method("_customBlock_updateAnimations", &Self::_customBlock_updateAnimations)
            .method("_customBlock_savePrevStates", &Self::_customBlock_savePrevStates)
            .method("_customBlock_correctEdges", &Self::_customBlock_correctEdges);
    });
}

}  // namespace scripts
