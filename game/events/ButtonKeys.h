#pragma once
// What the scene event scripts share: "enter" presses one button, the camera
// follows one actor.

#include <cstdint>

#include "engine/script/Script.h"
#include "runtime/Dynamic.h"

namespace quarvel {
class Actor;
}

namespace scripts {

// Registers on `script` a listener of the control "enter" that, in the step the
// control goes down and while the script is enabled, sends _customEvent_press
// to the "ScreenButton" of actor `buttonID`. Without such an actor when the
// scene starts, `who` traces it and Enter does nothing.
void pressOnEnter(quarvel::Script& script, std::int32_t buttonID, const char* who);

// The scene's actor of that id with the camera on it; null, and `who` traces
// it, when the scene has none.
runtime::Ref<quarvel::Actor> followActor(std::int32_t id, const char* who);

}  // namespace scripts
