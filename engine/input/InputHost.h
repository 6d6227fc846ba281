#pragma once
// What the input asks of the engine: the stage it listens to, the root it
// shows the on-screen stick on, and the scene's listener lists it calls as
// events come. The engine implements it; the input sees only this.

#include <string>

#include "runtime/Dynamic.h"

namespace platform {
class Sprite;
class Stage;
}  // namespace platform

namespace quarvel {

class InputHost {
public:
    // The engine of the run (null when there is none), the platform's stage
    // and the root container (null until the application has them). Defined
    // with the engine.
    static InputHost* current();
    static platform::Stage* stage();
    static platform::Sprite* root();

    // The scene's lists the input calls (each may be null).
    enum class List {
        AnyKeyPressed,
        AnyKeyReleased,
        AnyGamepadPressed,
        AnyGamepadReleased,
        Swiped,
        TouchStart,
        TouchDrag,
        TouchEnd,
    };
    virtual runtime::Ref<runtime::Array> inputListeners(List which) = 0;
    // The control's key listeners, once the step has polled them (null before).
    virtual runtime::Ref<runtime::Array> polledKeyListeners(const std::string& control) = 0;

protected:
    ~InputHost() = default;
};

}  // namespace quarvel
