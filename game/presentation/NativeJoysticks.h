#pragma once
// "Design_104_104_NativeJoysticks": the settings of native on-screen
// joysticks, read and written by name; nothing in the game consumes them.

#include "game/support/GameScript.h"

namespace scripts {

class Design_104_104_NativeJoysticks : public SceneBehavior<Design_104_104_NativeJoysticks> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    double _ScreenResolutionX = 0;
    double _ScreenResolutionY = 0;
    double _JoystickSize = 100.0;
    double _JoystickDelta = 5.0;
    bool _LeftJoystickOn = true;
    bool _RightJoystickOn = true;
};

}  // namespace scripts
