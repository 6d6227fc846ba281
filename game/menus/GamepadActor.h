#pragma once
// "GamepadActor": an icon of the calibration scene; registers its actor with
// the gamepad assignment under `Control` (a control name, "player" for the
// figure, "gamepad" for the gamepad icon), which then switches its animations.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class GamepadActor : public ActorBehavior<GamepadActor> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    std::string Control;

    void init() override;
};

}  // namespace scripts
