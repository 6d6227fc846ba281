#pragma once
// What the menu scenes' event scripts share: "enter" presses one button.

#include <cstdint>

#include "engine/behavior/Script.h"

namespace scripts {

// Registers on `script` a listener of the control "enter" that, in the step the
// control goes down and while the script is enabled, sends _customEvent_press
// to the "ScreenButton" of actor `buttonID`. Without such an actor when the
// scene starts, `who` traces it and Enter does nothing.
void pressOnEnter(quarvel::Script& script, std::int32_t buttonID, const char* who);

}  // namespace scripts
