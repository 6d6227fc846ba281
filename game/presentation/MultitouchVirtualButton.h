#pragma once
// "Multitouch VirtualButton": an on-screen actor that is a button for one
// control. In held mode the control goes down when `_pressedDown` turns true
// and up when it turns false (so a button nobody touches leaves the keyboard's
// keys of the same control alone); in the discreet mode each press is one tap,
// released 100 ms later. `_pressedDown` follows the touches on the actor's
// rectangle through the three touch handlers. Without a control the button
// does nothing.

#include <cstdint>
#include <string>

#include "game/support/GameScript.h"

namespace platform {
class TouchEvent;
}

namespace scripts {

class Design_107_107_MultitouchVirtualButton : public ActorBehavior<Design_107_107_MultitouchVirtualButton> {
    RUNTIME_CLASS()
public:
    static constexpr double kTapLength = 100;  // ms

    using GameScript::GameScript;
    static const auto& attributes();

    bool _pressedDown = false;
    std::string _control;
    double _TouchID = 0;
    std::string _AnimationTouched;
    std::string _AnimationReleased;
    bool _Continues = true;
    bool _anchored = true;
    bool _discreet = false;
    bool _prevPressDown = false;

    void init() override;
    void step();
    void touchStart(const platform::TouchEvent& e);
    void touchEnd(const platform::TouchEvent& e);
    void touchMove(const platform::TouchEvent& e);
    // The touch, in game-screen pixels, is strictly inside the actor.
    bool inside(const platform::TouchEvent& e);

private:
    void press(const std::string& animation, double id);
    // The held state last given to the control.
    bool held_ = false;
};

}  // namespace scripts
