#pragma once
// "Walking": moves the player along the floor the gravity gives it. Each step
// it copies the contact state of "OnGround" and the gravity of
// "GravityControl", turns the walk controls into a walk along the axis across
// gravity, caps a fall, carries a standing player with its platform, picks the
// animation state for "AnimationPlayer", plays the walking and landing sounds,
// nudges a player falling straight down onto the tile grid, and tells "Level"
// of the first walk.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class Design_47_47_Walking : public ActorBehavior<Design_47_47_Walking> {
    RUNTIME_CLASS()
public:
    static constexpr int kStartSound = 104, kWalkSound = 95, kLandSound = 96, kWalkChannel = 13;

    using GameScript::GameScript;
    static const auto& attributes();

    std::string _moveRightControl, _moveLeftControl, _moveUpControl, _moveDownControl;
    bool _moveLeft = false;
    bool _moveRight = false;
    bool _isHorizontal = false;
    bool _staying = false;
    bool _onGround = false;
    bool _falling = false;
    double _gravityDirection = 0;
    double _playerSpeed = 0;
    double _FallLimitSpeed = 50.0;
    double _gravity = 0;
    double _temp1 = 0;
    double _JumpLimitSpeed = 10.0;
    std::string _temp2;
    bool _prevOnGround = false;
    bool _isDied = false;
    bool _onExit = false;
    bool _isMovingSound = false;
    runtime::Ref<quarvel::Actor> _MovingPlatform;
    double _platformDeltaX = 0;
    double _platformDeltaY = 0;
    bool _isReadyToLand = false;
    bool _isReadyToFall = false;
    bool _isWaiting = false;
    bool _clearWaiting = false;
    bool _withowtHands = false;
    bool _prevWithoutHands = false;

    void init() override;
    void step();
    void _customBlock_initAttributes();
    void _customBlock_CheckOnGround();
    void _customBlock_movePlayer();
    double _customBlock_getSignOfValue(double value);
    void _customBlock_LimitSpeed();
    void _customBlock_updateAnimations();
    void _customBlock_savePrevStates();
    void _customBlock_correctEdges();

private:
    void tellLevelOfFirstWalk();
};

}  // namespace scripts
