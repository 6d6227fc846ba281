#pragma once
// "Trigger": a floor button. A player touching its pressing zone (a shape in
// "Button") switches it on: "switch_on" then "on", the sound "push_button",
// and the receivers of its channel `buttonID` get the on signal. After
// `offTimer` seconds it switches off again ("switch_off" then "off",
// "release_button", the off signal), not while a player stands on its holding
// zone (a shape in "Button_Off"): then it tries again every half second.

#include <cstdint>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
}

namespace scripts {

class Trigger : public ActorBehavior<Trigger> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    std::int32_t buttonID = 0;
    bool isOneOff = false;
    double offTimer = 0;
    bool isOffSignal = false;
    bool isInitSignal = false;
    bool hitButton = false;
    bool onButton = false;
    bool prevOnButton = false;
    bool isOn = false;
    runtime::Ref<runtime::Object> playerGroup;
    runtime::Ref<runtime::Object> buttonGroup;
    runtime::Ref<runtime::Object> buttonOffGroup;

    void init() override;
    void collide(const runtime::Ref<quarvel::Collision>& collision);
    void On();
    void Off();
    void onUpdate();
    void update();
};

}  // namespace scripts
