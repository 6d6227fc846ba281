#pragma once
// The input state: keys, controls (names bound to key codes), mouse buttons and
// wheel, touches, swipes and gamepads. Events are recorded as they arrive; update()
// runs after every fixed step and ends the states that hold for one step, so a
// press or release counts for exactly one step.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/run/RunValues.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace platform {
class Event;
class JoystickEvent;
class KeyboardEvent;
class MouseEvent;
class SwipeDetector;
class SwipeEvent;
class TouchEvent;
}  // namespace platform

namespace quarvel {

class JoystickButton;

class Input : public runtime::Object {
    RUNTIME_CLASS()
public:
    static std::string keyString;
    static std::int32_t lastKey;
    // The mouse position is a run value (RunValues); Input names it.
    static inline double& mouseX = RunValues::mouseX;
    static inline double& mouseY = RunValues::mouseY;
    static bool mouseDown, mouseUp, mousePressed, mouseReleased, mouseWheel;
    static bool rightMouseDown, rightMouseUp, rightMousePressed, rightMouseReleased;
    static bool middleMouseDown, middleMouseUp, middleMousePressed, middleMouseReleased;
    static std::int32_t mouseWheelDelta;
    static double accelX, accelY, accelZ;
    static double joySensitivity;
    static bool multiTouchEnabled;
    static runtime::Ref<runtime::Map> multiTouchPoints;  // touch point id text -> TouchEvent
    static std::int32_t numTouches;
    static std::int32_t swipeDirection;  // -1 none, 0 left, 1 right, 2 up, 3 down
    static bool swipedUp, swipedDown, swipedLeft, swipedRight;
    static runtime::Ref<runtime::Map> joyData;
    static constexpr std::int32_t kKeyStringMax = 100;
    // Codes above this are not recorded.
    static constexpr std::int32_t kMaxKeyCode = 7000;

    // Installs the handlers on Engine::stage, once.
    static void enable();
    // Removes the handlers and forgets all input state and controls.
    static void disable();

    static void define(const std::string& control, const runtime::Ref<runtime::Array>& keys);
    static runtime::Ref<runtime::Map> getControlMap();

    // A control name (text) or a raw key code (anything else; negative means any key).
    static bool check(const runtime::Dynamic& input);
    static bool pressed(const runtime::Dynamic& input);
    static bool released(const runtime::Dynamic& input);
    // False when no key went down or up since the last update: then nothing
    // is pressed() or released().
    static bool keysWentDownOrUp() { return _pressNum != 0 || _releaseNum != 0; }
    static std::int32_t indexOf(const std::vector<std::int32_t>& list, std::int32_t value);

    // After every fixed step.
    static void update();

    // As if the control's first key went down or up.
    static void simulateKeyPress(const std::string& control);
    static void simulateKeyRelease(const std::string& control);

    static void onKeyDown(const platform::KeyboardEvent& e);
    static void onKeyUp(const platform::KeyboardEvent& e);
    static void onMouseDown(const platform::MouseEvent& e);
    static void onMouseUp(const platform::MouseEvent& e);
    static void onRightMouseDown(const platform::MouseEvent& e);
    static void onRightMouseUp(const platform::MouseEvent& e);
    static void onMiddleMouseDown(const platform::MouseEvent& e);
    static void onMiddleMouseUp(const platform::MouseEvent& e);
    static void onMouseWheel(const platform::MouseEvent& e);
    static void onTouchBegin(const platform::TouchEvent& e);
    static void onTouchMove(const platform::TouchEvent& e);
    static void onTouchEnd(const platform::TouchEvent& e);
    static void onSwipe(const platform::SwipeEvent& e);
    static void enableSwipeDetection() {}
    static void disableSwipeDetection() {}

    // Gamepads.
    static void enableJoystick();
    static void onJoyAxisMove(const platform::JoystickEvent& e);
    static void onJoyBallMove(const platform::JoystickEvent& e);
    static void onJoyHatMove(const platform::JoystickEvent& e);
    static void onJoyButtonDown(const platform::JoystickEvent& e);
    static void onJoyButtonUp(const platform::JoystickEvent& e);
    static void initJoyController(const platform::JoystickEvent& e);
    static void joyPress(const std::string& id);
    static void joyRelease(const std::string& id);
    static void mapJoystickButton(const std::string& id, const std::string& control);
    static double getButtonPressure(const std::string& control);
    static void setJoySensitivity(double value) { joySensitivity = value; }
    // Record "_jc-" + name. Both answer whether the record was written or read;
    // a missing or damaged record leaves the mapping and dead zone as they are.
    static bool saveJoystickConfig(const std::string& name);
    static bool loadJoystickConfig(const std::string& name);
    static void clearJoystickConfig();
    static runtime::Ref<runtime::Map> getJoyControlMap() { return _joyControlMap; }

    // Held keys (read-only views for the engine and tests).
    static std::int32_t keyCount() { return _keyNum; }

private:
    // A gamepad button's held state, then its press or release.
    static void setJoyButton(const platform::JoystickEvent& e, bool down);
    // mouseX and mouseY from a mouse event's stage position.
    static void pointAt(const platform::MouseEvent& e);
    static bool keyHeld(std::int32_t code);
    static bool controlMatches(const runtime::Dynamic& input, bool (*code)(std::int32_t), bool (*any)());
    static runtime::Ref<runtime::Array> controlKeys(const std::string& control);
    static void simulate(const std::string& control, bool down);

    static bool _joystickEnabled;
    static bool _enabled;
    static std::vector<bool> _key;
    static std::int32_t _keyNum;
    static std::vector<std::int32_t> _press;
    static std::int32_t _pressNum;
    static std::vector<std::int32_t> _release;
    static std::int32_t _releaseNum;
    static std::unordered_map<std::int32_t, bool> _joyControllerReady;
    static std::unordered_map<std::int32_t, std::vector<std::int32_t>> _joyHatState;
    static std::unordered_map<std::int32_t, std::vector<std::int32_t>> _joyAxisState;
    static std::unordered_map<std::int32_t, std::vector<double>> _joyAxisPressure;
    static std::unordered_map<std::int32_t, std::vector<bool>> _joyButtonState;
    static runtime::Ref<runtime::Map> _joyControlMap;     // id -> control name
    static runtime::Ref<runtime::Map> _controlButtonMap;  // control name -> list of JoystickButton
    static runtime::Ref<runtime::Map> _control;           // control name -> list of key codes
    static runtime::Ref<platform::SwipeDetector> _swipe;
};

// Registers Input, Key and JoystickButton by name. Safe to call more than once.
void registerInputClasses();

}  // namespace quarvel
