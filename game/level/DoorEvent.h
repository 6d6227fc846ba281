#pragma once
// "doorEvent": a door that buttons open. An open request shows "opening"
// with sound 101 `TimeOut` seconds later and, unless `killYourself` is false,
// removes the door `killAfter` seconds after that.

#include "game/support/GameScript.h"

namespace scripts {

class Design_16_16_doorEvent : public ActorBehavior<Design_16_16_doorEvent> {
    RUNTIME_CLASS()
public:
    static constexpr int kOpenSound = 101;

    using GameScript::GameScript;
    static const auto& attributes();

    double _buttonId = 0;
    double _TimeOut = 0.5;
    bool _killYourself = true;
    double _killAfter = 1.0;

    void _customEvent_OpenDoor();
};

}  // namespace scripts
