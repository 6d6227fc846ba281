#pragma once
// "Unbreakable": a brick that gives way. The first time the player stands on
// it ("OnGround" sends _customEvent_stepOnBrick) it shows "stay", and
// `timeout` seconds later "break", whose collision shapes decide what is left.

#include "game/support/GameScript.h"

namespace scripts {

class Design_51_51_Unbreakable : public ActorBehavior<Design_51_51_Unbreakable> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    double _timeout = 0;
    bool _isBroken = false;

    void _customBlock_onStepBrick(const runtime::Dynamic& brick);
    void _customEvent_stepOnBrick();
};

}  // namespace scripts
