#pragma once
// "Design_261_261_testScene": a developer's test scene behaviour: traces the
// screen's centre and the label font's height, gives the most recently
// created actor the animation "test", and traces gamepad releases and, for
// every key pressed, its key code and then its character (empty for a
// control code); the first key also turns the joystick input on.

#include "game/support/GameScript.h"

namespace scripts {

class Design_261_261_testScene : public SceneBehavior<Design_261_261_testScene> {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t kFont = 270;
    static constexpr const char* kTestAnimation = "test";

    using GameScript::GameScript;
    static const auto& attributes();

    void init() override;
};

}  // namespace scripts
