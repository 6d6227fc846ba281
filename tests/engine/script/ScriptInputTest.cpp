// Script's keyboard and mouse statics, the cursor, and texts from character codes.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/Mouse.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/script/ScriptFixture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;

namespace {

// Feeds key events and raw mouse coordinates into the engine's statics and checks what Script
// reports, then covers the cursor and one-character texts. Input and Mouse are shared by all tests
// in the process, so each test starts from freshly enabled input and ends with input disabled and
// the mouse reset, inside the base fixture's own set-up and tear-down. Key tests define a control,
// send events through key(), query by control name, and call Input::update() to move to the next
// frame.
class ScriptInputTest : public scripttest::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        Input::disable();
        Input::enable();
    }
    void TearDown() override {
        Input::disable();
        platform::Mouse::reset();
        ScriptFixture::TearDown();
    }
    // Calls Input's handler directly, so the new state can be queried as soon as this returns. The
    // code fills both numeric arguments of the event.
    static void key(bool down, std::int32_t code) {
        platform::KeyboardEvent e(down ? "keyDown" : "keyUp", true, false, code, code);
        if (down) Input::onKeyDown(e);
        else Input::onKeyUp(e);
    }
};

}  // namespace

TEST_F(ScriptInputTest, ControlsAreQueriedByNameOnly) {
    Input::define("Restart", make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(82)}));
    Input::define(Engine::INTERNAL_SHIFT, make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(16)}));
    key(true, 82);
    key(true, 16);
    EXPECT_TRUE(Script::isKeyDown("Restart"));
    EXPECT_TRUE(Script::isKeyPressed("Restart"));
    EXPECT_TRUE(Script::isShiftDown());
    EXPECT_FALSE(Script::isCtrlDown());
    // "Jump" was never defined; an unknown control answers false instead of failing.
    EXPECT_FALSE(Script::isKeyDown("Jump"));
    // A key code passed by name is a control name, which no control has.
    EXPECT_EQ(runtime::reflect::getStatic(Script::staticClass(), "isKeyDown")({Dynamic(82)}), Dynamic(false));
    // "Pressed" lasts only until this update, while "down" holds until the key-up event.
    Input::update();
    EXPECT_FALSE(Script::isKeyPressed("Restart"));
    EXPECT_TRUE(Script::isKeyDown("Restart"));
    key(false, 82);
    EXPECT_TRUE(Script::isKeyReleased("Restart"));
    EXPECT_FALSE(Script::isKeyDown("Restart"));
}

TEST_F(ScriptInputTest, MouseWorldPositionAddsTheScreensSceneCornerAtScaleTwo) {
    Engine::SCALE = 2;
    Input::mouseX = 200;
    Input::mouseY = 100;
    EXPECT_EQ(Script::getMouseX(), 100);
    EXPECT_EQ(Script::getMouseY(), 50);
    EXPECT_EQ(Script::getMouseWorldX(), 100);
    // The view scrolled 40 logical pixels right and 25 down: the engine keeps
    // the offset negative and in device pixels.
    Engine::cameraX = -40 * Engine::SCALE;
    Engine::cameraY = -25 * Engine::SCALE;
    // The negative offset is divided by the scale and subtracted: 200 / 2 - (-80 / 2) = 140, and
    // for y 100 / 2 + 25 = 75.
    EXPECT_EQ(Script::getMouseWorldX(), 140);
    EXPECT_EQ(Script::getMouseWorldY(), 75);
    EXPECT_EQ(Script::getMouseX(), 100);
}

TEST_F(ScriptInputTest, PressAndReleasePositionsAreTheScriptsStatics) {
    Script::mpx = 100;
    Script::mry = 7;
    EXPECT_EQ(Script::getMousePressedX(), 100);
    EXPECT_EQ(Script::getMouseReleasedY(), 7);
    // Null written by name into this numeric static reads back as 0.
    runtime::reflect::setStatic(Script::staticClass(), "mpx", Dynamic());
    EXPECT_EQ(Script::getMousePressedX(), 0);
}

TEST_F(ScriptInputTest, CursorShowAndHideReachThePlatform) {
    EXPECT_TRUE(platform::Mouse::visible());
    Script::hideCursor();
    EXPECT_FALSE(platform::Mouse::visible());
    runtime::reflect::getStatic(Script::staticClass(), "showCursor")({});
    EXPECT_TRUE(platform::Mouse::visible());
}

TEST_F(ScriptInputTest, CharacterCodesByRange) {
    struct Case {
        std::int32_t code;
        // An empty optional stands for null, which is a different answer from an empty text.
        std::optional<std::string> text;
    };
    // The samples sit on the range edges: control codes 0 to 31 and 127 to 159 give an empty text,
    // 160 to 255 give two UTF-8 bytes, and 256 upwards gives null. For 233 the bytes are 0xC0 + 3
    // and 0x80 + 41, since 233 = 3 * 64 + 41.
    const Case cases[] = {
        {65, "A"},           {32, " "},  {126, "~"}, {0, ""}, {10, ""}, {31, ""}, {127, ""}, {150, ""}, {159, ""},
        {160, "\xC2\xA0"},   {233, "\xC3\xA9"},      {255, "\xC3\xBF"},           {256, std::nullopt},
        {1000, std::nullopt}, {-5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Script::charFromCharCode(c.code), c.text) << c.code;
    auto byName = runtime::reflect::getStatic(Script::staticClass(), "charFromCharCode");
    EXPECT_EQ(byName({Dynamic()}), Dynamic(""));
    EXPECT_TRUE(byName({Dynamic(1000)}).isNull());
}

TEST_F(ScriptInputTest, ATextFromALatinCodeIsSavedAndLoadedBack) {
    platform::LocalStorage::setFolder(dir.path());
    platform::LocalStorage::forgetOpenRecords();
    std::vector<bool> results;
    Dynamic done(runtime::fn([&results](runtime::Args a) {
        results.push_back(runtime::arg(a, 0).toBool());
        return Dynamic();
    }));
    const std::string e = *Script::charFromCharCode(233);
    Script::setGameAttribute("name", Dynamic("Ren" + e));
    Script::saveGame("mySave", done);
    // Forgetting the open record and emptying the attributes means the name can only come back
    // from what was saved in the folder.
    platform::LocalStorage::forgetOpenRecords();
    engine->gameAttributes = make<runtime::Map>();
    Script::loadGame("mySave", done);
    // One true comes from the save and one from the load; both callbacks have already run here, so
    // neither call may finish later.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(Script::getGameAttribute("name"), Dynamic("Ren" + e));
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
}
