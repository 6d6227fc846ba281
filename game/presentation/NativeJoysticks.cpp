/*
 * Ties six settings fields to the attribute names they are reached by and registers the class,
 * with no listener or step of its own.
 */
#include "game/presentation/NativeJoysticks.h"

#include "game/support/BehaviorClass.h"

namespace scripts {

const auto& Design_104_104_NativeJoysticks::attributes() {
    // The table is static and holds member pointers, not values, so one copy serves all instances.
    static constexpr auto rows = scripts::attributes(
        attr("ScreenResolutionX", "_ScreenResolutionX", &Self::_ScreenResolutionX),
        attr("ScreenResolutionY", "_ScreenResolutionY", &Self::_ScreenResolutionY),
        attr("JoystickSize", "_JoystickSize", &Self::_JoystickSize),
        attr("JoystickDelta", "_JoystickDelta", &Self::_JoystickDelta),
        attr("LeftJoystickOn", "_LeftJoystickOn", &Self::_LeftJoystickOn),
        attr("RightJoystickOn", "_RightJoystickOn", &Self::_RightJoystickOn));
    return rows;
}

const runtime::ClassInfo& Design_104_104_NativeJoysticks::staticClass() {
    return defineBehavior<Self>("scripts.Design_104_104_NativeJoysticks",
                                [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
