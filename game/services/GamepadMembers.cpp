// The gamepad service's by-name table.
#include "game/services/Gamepad.h"

#include "engine/world/Actor.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

// Maps script-visible names to the gamepad service's members. The quoted strings are what a
// by-name lookup has to match, so renaming a C++ member leaves scripts alone while changing a
// string changes their interface. cancelCalibration, controlActor and cancels_ have no row here,
// so this table does not offer them by name.
const runtime::ClassInfo& Gamepad::staticClass() {
    using B = runtime::ClassBuilder<Gamepad>;
    using G = Gamepad;
    // The static reference is initialised on the first call, so the table is defined once and
    // later calls hand back the same one. Object's table is passed as the parent.
    static const runtime::ClassInfo& info = runtime::define<Gamepad>("scripts.Gamepad", &Object::staticClass(), [](B& b) {
        // A new field or method needs its own row to be found by name. "instance" is given as a
        // closure, so the pointer is read when the closure runs, not when the table is built.
        b.constructor<>()
            .field("controls", &G::controls)
            .field("controlNames", &G::controlNames)
            .field("controlsMap", &G::controlsMap)
            .field("actorsMap", &G::actorsMap)
            .field("tempControlsMap", &G::tempControlsMap)
            .field("sensitivity", &G::sensitivity)
            .field("isCalibrated", &G::isCalibrated)
            .field("playerActor", &G::playerActor)
            .field("gamepadActor", &G::gamepadActor)
            .field("isCalibrationNow", &G::isCalibrationNow)
            .field("currentControl", &G::currentControl)
            .field("tempKeys", &G::tempKeys)
            .field("currentIndex", &G::currentIndex)
            .field("isWaitForKey", &G::isWaitForKey)
            .field("helpLabel", &G::helpLabel)
            .method("init", &G::init)
            .method("startCalibration", &G::startCalibration)
            .method("finishCalibration", &G::finishCalibration)
            .method("nextKey", &G::nextKey)
            .method("selectKey", &G::selectKey)
            .method("actionKey", &G::actionKey)
            .method("catchKey", &G::catchKey)
            .method("simulateKey", &G::simulateKey)
            .method("addActor", &G::addActor, {}, runtime::CastMode::Lenient)
            .method("setAnimationToAll", &G::setAnimationToAll)
            .method("setAnimationToControl", &G::setAnimationToControl)
            .method("make_mapping", &G::make_mapping)
            .method("load", &G::load)
            .method("save", &G::save)
            .staticValue("instance", [] { return Dynamic(instance); })
            .staticFunction("getInstance", &G::getInstance);
    });
    return info;
}

}  // namespace scripts
