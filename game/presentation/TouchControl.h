#pragma once
// "TouchControl": the touch screen's controls of a level. A finger dragged
// out of the square of half-side `_deltaSwipe` around its anchor taps the
// gravity control of that side for 100 ms (left before right before up before
// down) and re-anchors the square; the walk buttons of the current walking
// axis are shown; the door button while the player stands at an open level
// door; the pause menu replaces the pause and walk buttons, pauses the engine
// and dims the screen. The buttons are actors with "Multitouch VirtualButton";
// an attribute that holds no actor is skipped.
//
// Its init resumes the engine and then disables the behaviour itself, and the
// engine keeps no touch listeners: as the game starts it, it stays inert.

#include <cstdint>

#include "game/support/GameScript.h"

namespace platform {
class TouchEvent;
}

namespace scripts {

class Design_105_105_TouchControl : public SceneBehavior<Design_105_105_TouchControl> {
    RUNTIME_CLASS()
public:
    static constexpr double kTick = 100, kTap = 100;  // ms
    static constexpr std::int32_t kLevelDoors = 11;
    static constexpr std::int32_t kOverlayColor = 0x330033;
    static constexpr double kOverlayAlpha = 0.3;

    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Ref<quarvel::Actor> _btLeft, _btRight, _btUp, _btDown;
    double _gravityDirection = 0;
    double _ltX = 0, _ltY = 0, _rbX = 0, _rbY = 0;
    double _deltaSwipe = 34.0;
    double _deltaTime = 20.0;
    double _TouchID = 0;
    double _TouchX = 0, _TouchY = 0;
    bool _isTouched = false;
    double _currentTime = 0;
    double _leftBound = 0;
    runtime::Ref<quarvel::Actor> _btEnterDoor;
    bool _onLevelDoor = false;
    bool _prevLevelDoor = false;
    runtime::Ref<quarvel::Actor> _btPause, _btMain, _btRestart, _btSound, _btUnpause, _btSoundOff;
    bool _isPausedMenu = false;
    bool _prevSoundOn = false;

    void init() override;
    void _customEvent_UpdateGravity();
    void _customBlock_UpdateJoystickControl();
    void _customBlock_UpdateCheckBounds();
    void _customBlock_CheckGravityChange();
    void _customBlock_SwitchButtonState(const runtime::Ref<quarvel::Actor>& button, bool on);
    void _customBlock_ShowMenu();
    void _customBlock_HideMenu();

    void touchStart(const platform::TouchEvent& e);
    void touchMove(const platform::TouchEvent& e);
    void touchEnd(const platform::TouchEvent& e);
    void tick();
    void drawOverlay(const runtime::Dynamic& g);

private:
    // Sends one of this behaviour's own blocks through the scene, by name.
    void send(const char* block, runtime::Ref<runtime::Array> args = nullptr);
    void followTouch(const platform::TouchEvent& e);
};

}  // namespace scripts
