/*
 * Turns keyboard, mouse, touch, swipe and gamepad events into static state that game code polls,
 * and passes many of them on to the engine's listener lists. Event handlers record presses and
 * releases as they arrive; update() then clears these one-step marks, so code that polls them has
 * to run before it. Gamepad input mapped to a control is replayed as that control's first key,
 * which lets check(), pressed() and released() treat both sources alike. enable() and
 * enableJoystick() need a stage, and disable() undoes both and empties the state.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/input/InputHost.h"
#include "engine/run/RunValues.h"
#include "engine/input/JoystickButton.h"
#include "engine/event/ListenerCalls.h"
#include "engine/utils/Utils.h"
#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gesture/SwipeDetector.h"
#include "platform/input/InputEvents.h"
#include "platform/input/Multitouch.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

namespace {
// The swipe recogniser's source, released only after the recogniser (defined
// before it, so destroyed after it) so that its detach at exit finds it alive.
Ref<platform::EventDispatcher> swipeSource;
}  // namespace

std::string Input::keyString;
std::int32_t Input::lastKey = 0;
bool Input::mouseDown = false;
bool Input::mouseUp = false;
bool Input::mousePressed = false;
bool Input::mouseReleased = false;
bool Input::mouseWheel = false;
bool Input::rightMouseDown = false;
bool Input::rightMouseUp = false;
bool Input::rightMousePressed = false;
bool Input::rightMouseReleased = false;
bool Input::middleMouseDown = false;
bool Input::middleMouseUp = false;
bool Input::middleMousePressed = false;
bool Input::middleMouseReleased = false;
std::int32_t Input::mouseWheelDelta = 0;
double Input::accelX = 0;
double Input::accelY = 0;
double Input::accelZ = 0;
double Input::joySensitivity = 0.12;
bool Input::multiTouchEnabled = false;
Ref<Map> Input::multiTouchPoints;
std::int32_t Input::numTouches = 0;
// The swipe waiting for the next update(): 0 left, 1 right, 2 up, 3 down, and -1 once it has been
// handled.
std::int32_t Input::swipeDirection = 0;
bool Input::swipedUp = false;
bool Input::swipedDown = false;
bool Input::swipedLeft = false;
bool Input::swipedRight = false;
Ref<Map> Input::joyData;
bool Input::_joystickEnabled = false;
bool Input::_enabled = false;
// Held state indexed by key code and grown on demand. _keyNum is the number of true entries, so
// both must change together.
std::vector<bool> Input::_key;
std::int32_t Input::_keyNum = 0;
// Only the first _pressNum entries belong to the current step; those after them are -1 and are
// kept for reuse. _release and _releaseNum work the same way.
std::vector<std::int32_t> Input::_press;
std::int32_t Input::_pressNum = 0;
std::vector<std::int32_t> Input::_release;
std::int32_t Input::_releaseNum = 0;
std::unordered_map<std::int32_t, bool> Input::_joyControllerReady;
std::unordered_map<std::int32_t, std::vector<std::int32_t>> Input::_joyHatState;
std::unordered_map<std::int32_t, std::vector<std::int32_t>> Input::_joyAxisState;
// Raw axis readings, kept beside the -1, 0 or 1 that _joyAxisState derives from them, so that
// getButtonPressure() can report how far an axis is pushed.
std::unordered_map<std::int32_t, std::vector<double>> Input::_joyAxisPressure;
std::unordered_map<std::int32_t, std::vector<bool>> Input::_joyButtonState;
// Gamepad input id to control name. _controlButtonMap holds the reverse, control name to a list of
// buttons, and the two have to be changed together.
Ref<Map> Input::_joyControlMap = make<Map>();
Ref<Map> Input::_controlButtonMap = make<Map>();
Ref<Map> Input::_control = make<Map>();
Ref<platform::SwipeDetector> Input::_swipe;

namespace {

constexpr std::int32_t kPriority = 2;
// Must match the starting value of joySensitivity, so that clearing the configuration brings back
// the initial state.
constexpr double kDefaultSensitivity = 0.12;

// Handlers installed on the stage (and the root, for swipes), kept for disable().
struct Installed {
    Ref<platform::EventDispatcher> target;
    std::string type;
    platform::ListenerId id;
};
std::vector<Installed>& installed() {
    static std::vector<Installed> list;
    return list;
}

template <class E>
void listen(const Ref<platform::EventDispatcher>& target, const std::string& type, void (*handler)(const E&),
            std::int32_t priority) {
    // The id is kept because a lambda cannot be compared, which leaves the id as the means of
    // removing this handler later.
    platform::ListenerId id = target->addEventListener(
        type,
        [handler](platform::Event& e) {
            // An event of another class dispatched under the same type name is passed over.
            if (auto* typed = dynamic_cast<E*>(&e)) handler(*typed);
        },
        false, priority);
    installed().push_back({target, type, id});
}

// The engine's list, when there is an engine.
Ref<Array> engineList(InputHost::List which) {
    InputHost* host = InputHost::current();
    return host ? host->inputListeners(which) : Ref<Array>();
}

template <class E>
void callWithEvent(InputHost::List member, const E& e) {
    Ref<Array> list = engineList(member);
    if (!list) return;
    std::vector<Dynamic> args;
    // The listeners receive their own copy, since the handler has only a reference to an event
    // that belongs to the dispatch.
    args.emplace_back(make<E>(e));
    invokeListeners(list, std::move(args));
}

void callWithId(InputHost::List member, const std::string& id) {
    Ref<Array> list = engineList(member);
    if (list) invokeListeners(list, {Dynamic(id)});
}

bool isTypedKey(std::int32_t c) { return (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || c == 32; }

// Fractions are cut off, so 65.7 is key 65; a value that is not a number counts as code 0.
std::int32_t codeOf(const Dynamic& v) { return v.isNumber() ? runtime::truncate(v.toFloat()) : 0; }

// An entry beyond the end reads as 0, the neutral position, so a device that reports more axes
// than before needs no special case.
std::int32_t at(const std::vector<std::int32_t>& v, std::size_t i) { return i < v.size() ? v[i] : 0; }

// Device "0", sign -1 and axis 1 give "0, -axis 1". These texts are keys of _joyControlMap and are
// stored in saved configurations, so changing the format would orphan existing mappings.
std::string axisId(const std::string& device, std::int32_t sign, std::size_t axis) {
    return device + (sign < 0 ? ", -axis " : ", +axis ") + std::to_string(axis);
}

}  // namespace

// ---- controls

void Input::define(const std::string& control, const Ref<Array>& keys) {
    // A missing list is stored as an empty one: the control then exists but matches no key.
    // Defining a name again replaces its keys.
    _control->set(control, Dynamic(keys ? keys : make<Array>()));
}

Ref<Map> Input::getControlMap() { return _control; }

Ref<Array> Input::controlKeys(const std::string& control) { return _control->get(control).asArray(); }

bool Input::keyHeld(std::int32_t code) {
    // The sign is tested before the cast, because a negative code would turn into a huge index.
    return code >= 0 && static_cast<std::size_t>(code) < _key.size() && _key[static_cast<std::size_t>(code)];
}

std::int32_t Input::indexOf(const std::vector<std::int32_t>& list, std::int32_t value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return static_cast<std::int32_t>(i);
    return -1;
}

// Text names a control, whose keys are tried from last to first; anything else is taken as a
// single key code. A negative code stands for any key. With "jump" defined as [32, 38],
// check("jump") tests 38, then 32, and is true if either is held. An undefined control is false.
bool Input::controlMatches(const Dynamic& input, bool (*code)(std::int32_t), bool (*any)()) {
    if (input.isString()) {
        Ref<Array> keys = controlKeys(input.stringValue());
        if (!keys) return false;
        for (std::int32_t i = keys->length() - 1; i >= 0; --i) {
            std::int32_t c = codeOf(keys->get(i));
            if (c < 0 ? any() : code(c)) return true;
        }
        return false;
    }
    std::int32_t c = codeOf(input);
    return c < 0 ? any() : code(c);
}

bool Input::check(const Dynamic& input) {
    return controlMatches(input, &Input::keyHeld, [] { return _keyNum > 0; });
}

bool Input::pressed(const Dynamic& input) {
    // The -1 that fills unused slots of _press cannot match by accident, because controlMatches()
    // sends negative codes to the second function.
    return controlMatches(
        input, [](std::int32_t c) { return indexOf(_press, c) >= 0; }, [] { return _pressNum != 0; });
}

bool Input::released(const Dynamic& input) {
    return controlMatches(
        input, [](std::int32_t c) { return indexOf(_release, c) >= 0; }, [] { return _releaseNum != 0; });
}

// ---- enable, update

void Input::enable() {
    // A second call would install every handler twice, so that presses would reach the listeners
    // twice.
    if (_enabled || !InputHost::stage()) return;
    Ref<platform::EventDispatcher> stage(InputHost::stage());
    listen<platform::KeyboardEvent>(stage, "keyDown", &Input::onKeyDown, kPriority);
    listen<platform::KeyboardEvent>(stage, "keyUp", &Input::onKeyUp, kPriority);
    listen<platform::MouseEvent>(stage, "mouseDown", &Input::onMouseDown, kPriority);
    listen<platform::MouseEvent>(stage, "mouseUp", &Input::onMouseUp, kPriority);
    listen<platform::MouseEvent>(stage, "mouseWheel", &Input::onMouseWheel, kPriority);
    listen<platform::MouseEvent>(stage, "rightMouseDown", &Input::onRightMouseDown, kPriority);
    listen<platform::MouseEvent>(stage, "rightMouseUp", &Input::onRightMouseUp, kPriority);
    listen<platform::MouseEvent>(stage, "middleMouseDown", &Input::onMiddleMouseDown, kPriority);
    listen<platform::MouseEvent>(stage, "middleMouseUp", &Input::onMiddleMouseUp, kPriority);

    multiTouchEnabled = platform::Multitouch::supportsTouchEvents();
    if (multiTouchEnabled) {
        multiTouchPoints = make<Map>();
        platform::Multitouch::setInputMode(platform::MultitouchInputMode::TOUCH_POINT);
        listen<platform::TouchEvent>(stage, "touchBegin", &Input::onTouchBegin, 0);
        listen<platform::TouchEvent>(stage, "touchMove", &Input::onTouchMove, 0);
        listen<platform::TouchEvent>(stage, "touchEnd", &Input::onTouchEnd, 0);
    }

    // Swipes are recognised from the drags on the stage, where the platform
    // dispatches its touch and mouse events.
    swipeSource = stage;
    _swipe = make<platform::SwipeDetector>();
    _swipe->attach(*swipeSource);
    // The list of installed handlers now holds a reference to the recogniser as well, so resetting
    // _swipe alone does not release it; disable() empties the list too.
    listen<platform::SwipeEvent>(Ref<platform::EventDispatcher>(_swipe), platform::SwipeEvent::SWIPE, &Input::onSwipe,
                                 0);

    mouseX = 0;
    mouseY = 0;
    // -1 rather than 0, because 0 would be reported as a swipe to the left at the first update().
    swipeDirection = -1;
    swipedUp = swipedDown = swipedLeft = swipedRight = false;
    accelX = accelY = accelZ = 0;
    numTouches = 0;
    _enabled = true;
}

void Input::disable() {
    // The list also contains the handlers added by enableJoystick(), which is why both enabled
    // flags are cleared below.
    for (const Installed& i : installed()) i.target->removeEventListener(i.type, i.id);
    installed().clear();
    // Detaching comes before swipeSource is let go, so that the recogniser's source still exists
    // at that moment.
    if (_swipe) _swipe->detach();
    _swipe = nullptr;
    swipeSource = nullptr;
    _enabled = _joystickEnabled = false;

    keyString.clear();
    lastKey = 0;
    mouseX = mouseY = 0;
    mouseDown = mouseUp = mousePressed = mouseReleased = mouseWheel = false;
    rightMouseDown = rightMouseUp = rightMousePressed = rightMouseReleased = false;
    middleMouseDown = middleMouseUp = middleMousePressed = middleMouseReleased = false;
    mouseWheelDelta = 0;
    accelX = accelY = accelZ = 0;
    multiTouchEnabled = false;
    multiTouchPoints = nullptr;
    numTouches = 0;
    swipeDirection = 0;
    swipedUp = swipedDown = swipedLeft = swipedRight = false;
    joyData = nullptr;
    _key.clear();
    _keyNum = 0;
    _press.clear();
    _pressNum = 0;
    _release.clear();
    _releaseNum = 0;
    _joyControllerReady.clear();
    _joyHatState.clear();
    _joyAxisState.clear();
    _joyAxisPressure.clear();
    _joyButtonState.clear();
    // A new map is installed instead of emptying the old one, so a caller still holding the result
    // of getControlMap() keeps the old definitions. Controls have to be defined again after
    // disable().
    _control = make<Map>();
    clearJoystickConfig();
}

void Input::update() {
    // The swipe flags hold from one update() to the next, unlike the press marks, which are set by
    // events and cleared further down.
    swipedUp = swipedDown = swipedLeft = swipedRight = false;
    if (swipeDirection > -1) {
        switch (swipeDirection) {
            case 0: swipedLeft = true; break;
            case 1: swipedRight = true; break;
            case 2: swipedUp = true; break;
            case 3: swipedDown = true; break;
            default: break;
        }
        // Cleared before the listeners run, so a swipe recorded during their calls survives until
        // the next update(). The flags are already set, so listeners can read the direction from
        // them.
        swipeDirection = -1;
        Ref<Array> list = engineList(InputHost::List::Swiped);
        if (list) invokeListeners(list);
    }
    // No accelerometer on the platforms served: accelX..Z keep their reading (0).

    if (platform::Application* app = platform::Application::current()) {
        // Converts window coordinates to game coordinates: with an offset of 100 and a scale of 2,
        // a pointer at 500 becomes 200.
        mouseX = (app->mouseX() - RunValues::screenOffsetX) / RunValues::screenScaleX;
        mouseY = (app->mouseY() - RunValues::screenOffsetY) / RunValues::screenScaleY;
    }

    // Overwrites only the slots used in this step and leaves the vectors at their size, which
    // saves growing them again in the next one.
    for (std::int32_t i = 0; i < _pressNum; ++i) _press[static_cast<std::size_t>(i)] = -1;
    _pressNum = 0;
    for (std::int32_t i = 0; i < _releaseNum; ++i) _release[static_cast<std::size_t>(i)] = -1;
    _releaseNum = 0;

    mousePressed = mouseReleased = false;
    rightMousePressed = rightMouseReleased = false;
    middleMousePressed = false;
    mouseWheelDelta = 0;
    middleMouseReleased = false;
}

// ---- keys

void Input::onKeyDown(const platform::KeyboardEvent& e) {
    const std::int32_t c = e.keyCode;
    // Set ahead of the range checks, so lastKey also shows codes that are otherwise ignored.
    lastKey = c;
    // The upper limit also bounds the size of _key, which grows to the highest code seen.
    if (c > kMaxKeyCode) return;
    if (c < 0) {
        // Keys without a code of their own: nothing to record or report.
        QTRACE("Input: ignored key-down without a key code (" + std::to_string(c) + ")");
        return;
    }
    if (c == 8) {
        if (!keyString.empty()) keyString.pop_back();
    } else if (isTypedKey(c)) {
        // One character is dropped from the front once the text is longer than kKeyStringMax, so
        // it settles at kKeyStringMax + 1 characters. Letters go in by key code, so 65 adds "A"
        // whatever the shift state.
        if (static_cast<std::int32_t>(keyString.size()) > kKeyStringMax) keyString.erase(0, 1);
        keyString.push_back(static_cast<char>(c));
    }
    const auto index = static_cast<std::size_t>(c);
    // A repeated key-down for a held key adds no new press and leaves the count alone, yet it
    // still extends keyString and reaches the listeners.
    if (!keyHeld(c)) {
        if (index >= _key.size()) _key.resize(index + 1, false);
        _key[index] = true;
        ++_keyNum;
        if (static_cast<std::size_t>(_pressNum) >= _press.size()) _press.resize(static_cast<std::size_t>(_pressNum) + 1, -1);
        _press[static_cast<std::size_t>(_pressNum++)] = c;
    }
    callWithEvent(InputHost::List::AnyKeyPressed, e);
}

void Input::onKeyUp(const platform::KeyboardEvent& e) {
    const std::int32_t c = e.keyCode;
    if (c > kMaxKeyCode) return;
    if (c < 0) {
        QTRACE("Input: ignored key-up without a key code (" + std::to_string(c) + ")");
        return;
    }
    // A key-up without a recorded key-down is not counted, which keeps _keyNum from falling below
    // the number of held keys. A key pressed and released within one step stands in both lists, so
    // pressed() and released() are both true while check() is false.
    if (keyHeld(c)) {
        _key[static_cast<std::size_t>(c)] = false;
        --_keyNum;
        if (static_cast<std::size_t>(_releaseNum) >= _release.size())
            _release.resize(static_cast<std::size_t>(_releaseNum) + 1, -1);
        _release[static_cast<std::size_t>(_releaseNum++)] = c;
    }
    callWithEvent(InputHost::List::AnyKeyReleased, e);
}

// Plays a control as if its first key had moved, through the same handlers as real keys, so held
// state, typed text and listeners all follow. Further keys of the control are not touched.
void Input::simulate(const std::string& control, bool down) {
    Ref<Array> keys = controlKeys(control);
    if (!keys) {
        QTRACE("Input: no control named \"" + control + "\"");
        return;
    }
    // A control without keys is played as code 0.
    const std::int32_t c = keys->length() > 0 ? codeOf(keys->get(0)) : 0;
    if (c < 0) {
        QTRACE("Input: control \"" + control + "\" has no key to simulate (first code " + std::to_string(c) + ")");
        return;
    }
    platform::KeyboardEvent e(down ? "keyDown" : "keyUp", true, true, c, c);
    if (down) onKeyDown(e);
    else onKeyUp(e);
    if (InputHost* host = InputHost::current()) {
        Ref<Array> list = host->polledKeyListeners(control);
        // Polled listeners get two flags, pressed and released, of which exactly one is true.
        if (list) invokeListeners(list, {Dynamic(down), Dynamic(!down)});
    }
}

void Input::simulateKeyPress(const std::string& control) { simulate(control, true); }

void Input::simulateKeyRelease(const std::string& control) { simulate(control, false); }

// ---- mouse, touch, swipe

namespace {
// One mouse button's state: down and up are held states, pressed and released
// last for one step.
void buttonDown(bool& down, bool& up, bool& pressed) {
    // A repeated down event while the button is held must not count as a new press.
    if (down) return;
    down = true;
    up = false;
    pressed = true;
}

// Leaves the pressed mark alone, so a click that begins and ends within one step shows both
// pressed and released.
void buttonUp(bool& down, bool& up, bool& released) {
    up = true;
    released = true;
    down = false;
}
}  // namespace

// The left button's events carry where they happened: a press is judged there
// in the next step, whatever moves came before it in the same frame; the
// position then holds until that step has seen the press.
void Input::pointAt(const platform::MouseEvent& e) {
    mouseX = (e.stageX - RunValues::screenOffsetX) / RunValues::screenScaleX;
    mouseY = (e.stageY - RunValues::screenOffsetY) / RunValues::screenScaleY;
}

void Input::onMouseDown(const platform::MouseEvent& e) {
    // Has to come before buttonDown(), which sets the very flag tested here.
    if (!mouseDown) pointAt(e);
    buttonDown(mouseDown, mouseUp, mousePressed);
}
void Input::onMouseUp(const platform::MouseEvent& e) {
    // While the press still waits for its step, the pointer stays where the press happened; a
    // quick drag and release does not move it.
    if (!mousePressed) pointAt(e);
    buttonUp(mouseDown, mouseUp, mouseReleased);
}
void Input::onRightMouseDown(const platform::MouseEvent&) {
    buttonDown(rightMouseDown, rightMouseUp, rightMousePressed);
}
void Input::onRightMouseUp(const platform::MouseEvent&) { buttonUp(rightMouseDown, rightMouseUp, rightMouseReleased); }
void Input::onMiddleMouseDown(const platform::MouseEvent&) {
    buttonDown(middleMouseDown, middleMouseUp, middleMousePressed);
}
void Input::onMiddleMouseUp(const platform::MouseEvent&) {
    buttonUp(middleMouseDown, middleMouseUp, middleMouseReleased);
}

void Input::onMouseWheel(const platform::MouseEvent& e) {
    mouseWheel = true;
    mouseWheelDelta = e.delta;
}

void Input::onTouchBegin(const platform::TouchEvent& e) {
    // Listeners run before the bookkeeping, so they see multiTouchPoints and numTouches without
    // the new touch. In onTouchEnd() the same order means the ending touch is still listed.
    callWithEvent(InputHost::List::TouchStart, e);
    if (!multiTouchPoints) multiTouchPoints = make<Map>();
    multiTouchPoints->set(std::to_string(e.touchPointID), Dynamic(make<platform::TouchEvent>(e)));
    ++numTouches;
}

void Input::onTouchMove(const platform::TouchEvent& e) {
    callWithEvent(InputHost::List::TouchDrag, e);
    if (!multiTouchPoints) multiTouchPoints = make<Map>();
    multiTouchPoints->set(std::to_string(e.touchPointID), Dynamic(make<platform::TouchEvent>(e)));
}

void Input::onTouchEnd(const platform::TouchEvent& e) {
    callWithEvent(InputHost::List::TouchEnd, e);
    if (multiTouchPoints) multiTouchPoints->remove(std::to_string(e.touchPointID));
    --numTouches;
}

void Input::onSwipe(const platform::SwipeEvent& e) {
    // The longer axis decides, and a tie counts as vertical. An offset of (-5, 3) gives 0, left;
    // (4, -4) gives 2, up. If several swipes arrive before update(), the last one stands.
    if (std::fabs(e.y) >= std::fabs(e.x)) swipeDirection = e.y <= 0 ? 2 : 3;
    else swipeDirection = e.x <= 0 ? 0 : 1;
}

// ---- gamepads

void Input::enableJoystick() {
    // Separate from enable(): it needs a stage but not the other handlers, and its own flag
    // prevents a double installation.
    if (_joystickEnabled || !InputHost::stage()) return;
    _joystickEnabled = true;
    Ref<platform::EventDispatcher> stage(InputHost::stage());
    listen<platform::JoystickEvent>(stage, "axisMove", &Input::onJoyAxisMove, kPriority);
    listen<platform::JoystickEvent>(stage, "ballMove", &Input::onJoyBallMove, kPriority);
    listen<platform::JoystickEvent>(stage, "hatMove", &Input::onJoyHatMove, kPriority);
    listen<platform::JoystickEvent>(stage, "buttonDown", &Input::onJoyButtonDown, kPriority);
    listen<platform::JoystickEvent>(stage, "buttonUp", &Input::onJoyButtonUp, kPriority);
}

// Puts a device at rest: axes and hat at 0, no buttons known. The button list starts empty and
// grows as higher button numbers appear.
void Input::initJoyController(const platform::JoystickEvent& e) {
    _joyControllerReady[e.device] = true;
    _joyAxisState[e.device] = std::vector<std::int32_t>(e.axis.size(), 0);
    _joyHatState[e.device] = {0, 0};
    _joyButtonState[e.device] = {};
}

namespace {
// A device is set up at its first event, so no connection event is needed. The state has to exist
// before the handlers compare new readings with old ones.
void ready(const platform::JoystickEvent& e, const std::unordered_map<std::int32_t, bool>& readyMap) {
    auto it = readyMap.find(e.device);
    if (it == readyMap.end() || !it->second) Input::initJoyController(e);
}
}  // namespace

void Input::onJoyAxisMove(const platform::JoystickEvent& e) {
    ready(e, _joyControllerReady);
    const double s = joySensitivity;
    const std::string device = std::to_string(e.device);
    std::vector<std::int32_t>& old = _joyAxisState[e.device];
    for (std::size_t i = 0; i < e.axis.size(); ++i) {
        const double v = e.axis[i];
        // Readings within the sensitivity on either side count as rest. At 0.12, a value of 0.1 is
        // 0, 0.5 is 1 and -0.8 is -1.
        const std::int32_t now = v < -s ? -1 : (v > s ? 1 : 0);
        const std::int32_t o = at(old, i);
        if (now != o) {
            // The old direction is released before the new one is pressed. An axis jumping from
            // 0.5 to -0.8 in one event thus releases "+axis" and then presses "-axis", leaving no
            // control stuck.
            if (o != 0) joyRelease(axisId(device, o, i));
            if (now != 0) joyPress(axisId(device, now, i));
        }
        if (i >= old.size()) old.resize(i + 1, 0);
        old[i] = now;
    }
    _joyAxisPressure[e.device] = e.axis;
}

void Input::onJoyBallMove(const platform::JoystickEvent&) {}

void Input::onJoyHatMove(const platform::JoystickEvent& e) {
    ready(e, _joyControllerReady);
    const std::string device = std::to_string(e.device);
    const std::vector<std::int32_t> old = _joyHatState[e.device];
    const std::int32_t ox = at(old, 0), oy = at(old, 1);
    const std::int32_t x = runtime::truncate(e.x), y = runtime::truncate(e.y);
    // The two hat axes are handled independently, so a diagonal holds two inputs at once, such as
    // left and up. As with the sticks, the old direction is released first.
    if (e.x != ox) {
        if (ox == -1) joyRelease(device + ", left hat");
        else if (ox == 1) joyRelease(device + ", right hat");
        if (e.x == -1) joyPress(device + ", left hat");
        else if (e.x == 1) joyPress(device + ", right hat");
    }
    if (e.y != oy) {
        if (oy == -1) joyRelease(device + ", up hat");
        else if (oy == 1) joyRelease(device + ", down hat");
        if (e.y == -1) joyPress(device + ", up hat");
        else if (e.y == 1) joyPress(device + ", down hat");
    }
    _joyHatState[e.device] = {x, y};
}

void Input::onJoyButtonDown(const platform::JoystickEvent& e) { setJoyButton(e, true); }
void Input::onJoyButtonUp(const platform::JoystickEvent& e) { setJoyButton(e, false); }

void Input::setJoyButton(const platform::JoystickEvent& e, bool down) {
    ready(e, _joyControllerReady);
    // Must precede the cast to an index below, where a negative id would become a huge size.
    if (e.id < 0) {
        QTRACE("Input: ignored gamepad button " + std::to_string(e.id));
        return;
    }
    std::vector<bool>& buttons = _joyButtonState[e.device];
    if (static_cast<std::size_t>(e.id) >= buttons.size()) buttons.resize(static_cast<std::size_t>(e.id) + 1, false);
    buttons[static_cast<std::size_t>(e.id)] = down;
    // Button 3 of device 0 is "0, 3"; a mapping has to use exactly this text.
    std::string id = std::to_string(e.device) + ", " + std::to_string(e.id);
    if (down) {
        joyPress(id);
    } else {
        joyRelease(id);
    }
}

// A mapped control is played first and the gamepad listeners are told afterwards; an input without
// a mapping still reaches those listeners.
void Input::joyPress(const std::string& id) {
    Dynamic control = _joyControlMap->get(id);
    if (control.isString()) simulateKeyPress(control.stringValue());
    callWithId(InputHost::List::AnyGamepadPressed, id);
}

void Input::joyRelease(const std::string& id) {
    Dynamic control = _joyControlMap->get(id);
    if (control.isString()) simulateKeyRelease(control.stringValue());
    callWithId(InputHost::List::AnyGamepadReleased, id);
}

// Moves an input to a control. It is first taken out of the list of its previous control, so
// mapping it to the same control again leaves no duplicate. Several inputs may share one control,
// but each id leads to a single control.
void Input::mapJoystickButton(const std::string& id, const std::string& control) {
    Ref<JoystickButton> b = JoystickButton::fromID(id);
    Dynamic old = _joyControlMap->get(id);
    if (old.isString()) {
        if (Ref<Array> list = _controlButtonMap->get(old.stringValue()).asArray()) {
            for (std::int32_t i = 0; i < list->length();) {
                auto other = list->get(i).as<JoystickButton>();
                // Erasing shifts the following items down, so the index advances only when nothing
                // was removed.
                if (other && other->equals(b)) list->items.erase(list->items.begin() + i);
                else ++i;
            }
        }
    }
    Ref<Array> list = _controlButtonMap->get(control).asArray();
    if (!list) {
        list = make<Array>();
        _controlButtonMap->set(control, Dynamic(list));
    }
    list->push(Dynamic(b));
    _joyControlMap->set(id, Dynamic(control));
}

// Gives the strongest reading among the inputs mapped to a control. Axes count by the size of
// their raw value, so -0.7 and 0.4, each past the sensitivity in its mapped direction, give 0.7; a
// held hat direction or button gives 1 at once. Without any such reading the answer comes from
// check(), as 1 or 0, so keys work too.
double Input::getButtonPressure(const std::string& control) {
    Ref<Array> list = _controlButtonMap->get(control).asArray();
    if (!list) return check(Dynamic(control)) ? 1 : 0;
    double p = 0;
    for (const Dynamic& item : list->items) {
        auto b = item.as<JoystickButton>();
        if (!b) continue;
        const std::int32_t device = b->part(0);
        auto ready = _joyControllerReady.find(device);
        // Devices that have not yet sent an event are skipped, and the lookup by find() adds no
        // entry for them.
        if (ready == _joyControllerReady.end() || !ready->second) continue;
        const std::int32_t type = b->part(1), index = b->part(2), sign = b->part(3);
        if (type == 0) {
            // The axis must be pushed in the mapped direction: the opposite half, or a reading
            // within the sensitivity, contributes nothing.
            if (index >= 0 && at(_joyAxisState[device], static_cast<std::size_t>(index)) == sign) {
                const std::vector<double>& pressure = _joyAxisPressure[device];
                double v = static_cast<std::size_t>(index) < pressure.size() ? pressure[static_cast<std::size_t>(index)] : 0;
                p = std::max(p, std::fabs(v));
            }
        } else if (type == 1) {
            if (index >= 0 && at(_joyHatState[device], static_cast<std::size_t>(index)) == sign) return 1;
        } else if (type == 2) {
            const std::vector<bool>& buttons = _joyButtonState[device];
            if (index >= 0 && static_cast<std::size_t>(index) < buttons.size() && buttons[static_cast<std::size_t>(index)])
                return 1;
        }
    }
    if (p != 0) return p;
    return check(Dynamic(control)) ? 1 : 0;
}

bool Input::saveJoystickConfig(const std::string& name) {
    joyData = make<Map>();
    // A copy: the record must not share the live mapping.
    joyData->set("_joyControlMap", Dynamic(_joyControlMap->copy()));
    joyData->set("joySensitivity", Dynamic(joySensitivity));
    bool saved = false;
    // The callback writes to a local by reference, so it has to run before this function returns.
    // If it is not called, the result stays false.
    Utils::saveMap(joyData, "_jc-" + name, Dynamic(runtime::fn([&saved](runtime::Args a) {
                       saved = runtime::arg(a, 0).toBool();
                       return Dynamic();
                   })));
    joyData = nullptr;
    return saved;
}

// Reads and checks the whole record before replacing anything, so each failure leaves the current
// mapping and sensitivity as they were.
bool Input::loadJoystickConfig(const std::string& name) {
    const std::string record = "_jc-" + name;
    joyData = make<Map>();
    bool read = false;
    Utils::loadMap(joyData, record, Dynamic(runtime::fn([&read](runtime::Args a) {
                       read = runtime::arg(a, 0).toBool();
                       return Dynamic();
                   })));
    Ref<Map> data = joyData;
    joyData = nullptr;
    if (!read) {
        QTRACE("Input: joystick configuration \"" + record + "\" could not be read; mapping kept");
        return false;
    }
    Dynamic mapValue = data->get("_joyControlMap");
    Dynamic sensitivity = data->get("joySensitivity");
    // Both values missing means nothing was saved under this name. If only one is missing, the
    // record falls through to the check below and is reported as damaged.
    if (mapValue.isNull() && sensitivity.isNull()) {
        QTRACE("Input: no joystick configuration \"" + record + "\"; mapping kept");
        return false;
    }
    Ref<Map> map = mapValue.asMap();
    bool valid = map && sensitivity.isNumber() && std::isfinite(sensitivity.toFloat());
    if (valid) {
        // A single entry whose control is not text rejects the entire record, because the rebuild
        // below reads each one as a string.
        for (const auto& [id, control] : map->entries)
            if (!control.isString()) valid = false;
    }
    if (!valid) {
        QTRACE("Input: joystick configuration \"" + record + "\" is damaged; mapping kept");
        return false;
    }
    _joyControlMap = map->copy();
    // The reverse map is not part of the record; it is rebuilt from the ids, grouping the buttons
    // of each control in one list.
    _controlButtonMap = make<Map>();
    for (const auto& [id, control] : map->entries) {
        Ref<Array> list = _controlButtonMap->get(control.stringValue()).asArray();
        if (!list) {
            list = make<Array>();
            _controlButtonMap->set(control.stringValue(), Dynamic(list));
        }
        list->push(Dynamic(JoystickButton::fromID(id)));
    }
    joySensitivity = sensitivity.toFloat();
    return true;
}

// Drops the mappings in both directions together and restores the default sensitivity. Key
// definitions in _control are not affected.
void Input::clearJoystickConfig() {
    _joyControlMap = make<Map>();
    _controlButtonMap = make<Map>();
    joySensitivity = kDefaultSensitivity;
}

}  // namespace quarvel
