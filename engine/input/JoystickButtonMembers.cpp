// The by-name table of JoystickButton.
#include "engine/input/JoystickButton.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

// Builds the class description on the first call and returns the same object afterwards. The
// strings are the names used for lookup, so renaming a C++ member need not change them. The part
// method is left out of the table and is reachable from C++ only.
const runtime::ClassInfo& JoystickButton::staticClass() {
    using B = runtime::ClassBuilder<JoystickButton>;
    static const runtime::ClassInfo& info =
        runtime::define<JoystickButton>("com.quarvel.JoystickButton", &Object::staticClass(), [](B& b) {
            // The constructor takes no arguments and leaves the id empty; fromID is the entry that
            // fills both fields.
            b.constructor<>()
                .field("id", &JoystickButton::id)
                .field("a", &JoystickButton::a)
                .method("equals", &JoystickButton::equals)
                .staticVar("DEVICE", &JoystickButton::DEVICE)
                .staticVar("TYPE", &JoystickButton::TYPE)
                .staticVar("UP", &JoystickButton::UP)
                .staticVar("DOWN", &JoystickButton::DOWN)
                .staticVar("LEFT", &JoystickButton::LEFT)
                .staticVar("RIGHT", &JoystickButton::RIGHT)
                .staticVar("AXIS", &JoystickButton::AXIS)
                .staticVar("HAT", &JoystickButton::HAT)
                .staticVar("BUTTON", &JoystickButton::BUTTON)
                .staticVar("BALL", &JoystickButton::BALL)
                .staticFunction("fromID", &JoystickButton::fromID);
        });
    return info;
}

}  // namespace quarvel
