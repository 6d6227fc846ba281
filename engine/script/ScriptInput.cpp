// Script's keyboard and mouse statics.

#include <string>

#include "engine/script/ScriptSupport.h"
#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "platform/input/Mouse.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

// The two modifier keys are asked for like any other control, under the engine's internal names
// for them.
bool Script::isCtrlDown() { return Input::check(Dynamic(Engine::INTERNAL_CTRL)); }
bool Script::isShiftDown() { return Input::check(Dynamic(Engine::INTERNAL_SHIFT)); }
void Script::simulateKeyPress(const std::string& control) { Input::simulateKeyPress(control); }
void Script::simulateKeyRelease(const std::string& control) { Input::simulateKeyRelease(control); }
// The next three differ in time: check asks whether the control is held, while pressed and
// released ask about the change.
bool Script::isKeyDown(const std::string& control) { return Input::check(Dynamic(control)); }
bool Script::isKeyPressed(const std::string& control) { return Input::pressed(Dynamic(control)); }
bool Script::isKeyReleased(const std::string& control) { return Input::released(Dynamic(control)); }
bool Script::isMouseDown() { return Input::mouseDown; }
bool Script::isMousePressed() { return Input::mousePressed; }
bool Script::isMouseReleased() { return Input::mouseReleased; }
// Input keeps the pointer in device pixels; scripts work in logical ones. At SCALE 2, 300 becomes
// 150.
double Script::getMouseX() { return Input::mouseX / Engine::SCALE; }
double Script::getMouseY() { return Input::mouseY / Engine::SCALE; }
// The screen position plus the scene position of the screen's corner, both
// in logical pixels (the camera offset itself is in device pixels and <= 0).
double Script::getMouseWorldX() { return getMouseX() + getScreenX(); }
// With the camera at -200 and SCALE 2 the screen's corner is at 100 in the scene, so a pointer at
// 50 on the screen is at 150.
double Script::getMouseWorldY() { return getMouseY() + getScreenY(); }
// These four return what ScriptLink stored at the last press or release, unscaled here, and keep
// it until the next one.
double Script::getMousePressedX() { return mpx; }
double Script::getMousePressedY() { return mpy; }
double Script::getMouseReleasedX() { return mrx; }
double Script::getMouseReleasedY() { return mry; }
void Script::showCursor() { platform::Mouse::show(); }
void Script::hideCursor() { platform::Mouse::hide(); }

std::optional<std::string> Script::charFromCharCode(std::int32_t charCode) {
    // No value above 255 is converted; the empty optional sets this apart from the empty text
    // given for control codes.
    if (charCode > 255) return std::nullopt;
    // Negative codes, 0 to 31 and 127 to 159 have no printable character and give an empty text.
    if (charCode < 32 || (charCode >= 127 && charCode < 160)) return std::string();
    if (charCode < 127) return std::string(1, static_cast<char>(charCode));
    // Texts are UTF-8: Latin-1 code points take two bytes, so the text can be
    // stored and drawn like any other.
    std::string out;
    // The first byte carries the top two bits, the second the lower six. For 233 (0xE9) that is
    // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (charCode >> 6));
    out += static_cast<char>(0x80 | (charCode & 0x3F));
    return out;
}

void describeInputStatics(ScriptClassBuilder& b) {
    // No entry has default values, so scripts pass every argument.
    b.staticFunction("isCtrlDown", &Script::isCtrlDown)
        .staticFunction("isShiftDown", &Script::isShiftDown)
        .staticFunction("simulateKeyPress", &Script::simulateKeyPress)
        .staticFunction("simulateKeyRelease", &Script::simulateKeyRelease)
        .staticFunction("isKeyDown", &Script::isKeyDown)
        .staticFunction("isKeyPressed", &Script::isKeyPressed)
        .staticFunction("isKeyReleased", &Script::isKeyReleased)
        .staticFunction("isMouseDown", &Script::isMouseDown)
        .staticFunction("isMousePressed", &Script::isMousePressed)
        .staticFunction("isMouseReleased", &Script::isMouseReleased)
        .staticFunction("getMouseX", &Script::getMouseX)
        .staticFunction("getMouseY", &Script::getMouseY)
        .staticFunction("getMouseWorldX", &Script::getMouseWorldX)
        .staticFunction("getMouseWorldY", &Script::getMouseWorldY)
        .staticFunction("getMousePressedX", &Script::getMousePressedX)
        .staticFunction("getMousePressedY", &Script::getMousePressedY)
        .staticFunction("getMouseReleasedX", &Script::getMouseReleasedX)
        .staticFunction("getMouseReleasedY", &Script::getMouseReleasedY)
        .staticFunction("showCursor", &Script::showCursor)
        .staticFunction("hideCursor", &Script::hideCursor)
        .staticFunction("charFromCharCode", &Script::charFromCharCode);
}

}  // namespace quarvel
