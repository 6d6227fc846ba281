/*
 * Hands the actor to the Gamepad singleton under the name in Control when the behaviour starts, so
 * Control must have its value before init runs.
 */
#include "game/menus/GamepadActor.h"

#include "game/services/Gamepad.h"
#include "game/support/BehaviorClass.h"

namespace scripts {

const auto& GamepadActor::attributes() {
    static constexpr auto rows = scripts::attributes(attr("Control", "Control", &Self::Control));
    return rows;
}

void GamepadActor::init() { Gamepad::getInstance()->addActor(Control, actor); }

const runtime::ClassInfo& GamepadActor::staticClass() {
    return defineBehavior<Self>("scripts.GamepadActor", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
