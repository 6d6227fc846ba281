#pragma once
// "Unbreakable": a brick that gives way. The first time the player stands on
// it ("OnGround" sends _customEvent_stepOnBrick) it shows "stay", and
// `timeout` seconds later "break", whose collision shapes decide what is left.

#include "engine/behavior/Script.h"

namespace scripts {

class Design_51_51_Unbreakable : public quarvel::ActorScript {
    RUNTIME_CLASS()
public:
    explicit Design_51_51_Unbreakable(runtime::Ref<quarvel::Actor> actor);

    double _timeout = 0;
    bool _isBroken = false;

    void _customBlock_onStepBrick(const runtime::Dynamic& brick);
    void _customEvent_stepOnBrick();
};

}  // namespace scripts
