#pragma once
// "AnimationPlayer": the player's animation. Other behaviours write a state
// ("idle", "walk_left", "walk_right", "fall", "land", "die", "bulk", "exit")
// into _newAnimation and send _customEvent_ChangeAnimationEvent; the state is
// shown as "<state>_<gravity direction>" ("exit" and "bulk" have no
// direction). A landing plays to its end before an ordinary state replaces it.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class Design_27_27_AnimationPlayer : public ActorBehavior<Design_27_27_AnimationPlayer> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    std::string _animIdle, _animWalkLeft, _animWalkRight, _animFall, _animDie, _animLand, _animExit;
    std::string _currentAnimation = "idle";
    std::string _temp1;
    std::string _newAnimation;
    bool _needToChangeAnimation = true;
    std::string _realAnimationName;
    bool _waitingForEnd = false;
    std::string _animBulk;

    void init() override;
    void _customBlock_updateAnimationByGravity();
    void _customBlock_SetAnimationState(const std::string& state);
    std::string _customBlock_GetAnimationName(const std::string& state);
    void _customEvent_UpdateGravity();
    void _customEvent_ChangeAnimationEvent();

private:
    void onNeedToChange(const runtime::Dynamic& value);
    std::string directionText();
};

}  // namespace scripts
