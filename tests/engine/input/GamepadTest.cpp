/*
 * Sends gamepad events to the application's stage and checks what Input makes of them. An axis,
 * hat or button change becomes an id such as "0, +axis 1", which goes to the any-gamepad listeners
 * and, if the id is mapped, drives a control's simulated key and pressure. The fixture logs the
 * listener calls in order, so tests can compare whole sequences; a second fixture adds a temporary
 * storage folder for saving and loading the mapping. The last two tests send a virtual SDL device
 * through the real event queue and read the input state by name.
 */
#include <SDL.h>

#include <fstream>

#include "engine/input/JoystickButton.h"
#include "engine/utils/Utils.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/LiveTable.h"
#include "tests/engine/input/InputFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using quarvel::Input;
using quarvel::JoystickButton;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

namespace {

// Extends the keyboard fixture, whose application, engine and key helpers the tests here use
// together with the gamepad senders below.
class GamepadTest : public InputTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the listener lists used below belong to its
        // engine.
        InputTest::SetUp();
        Input::enableJoystick();
        // The listener's first argument is the id text, so a log entry reads like "press 0, +axis
        // 0": device first, then the part that changed.
        engine->whenAnyGamepadPressedListeners->push(Dynamic(runtime::fn([this](runtime::Args a) {
            log.push_back("press " + runtime::arg(a, 0).toString());
            return Dynamic();
        })));
        engine->whenAnyGamepadReleasedListeners->push(Dynamic(runtime::fn([this](runtime::Args a) {
            log.push_back("release " + runtime::arg(a, 0).toString());
            return Dynamic();
        })));
    }
    // One event carries the values of all axes of a device, so a test that changes one axis has to
    // repeat the values of the others or it moves them too.
    void axes(std::vector<double> values, std::int32_t device = 0) {
        platform::JoystickEvent e("axisMove", false, false, device);
        e.axis = std::move(values);
        app->stage()->dispatchEvent(e);
    }
    // Negative x is left and positive is right; negative y is up and positive is down. Zero on
    // both is the centre.
    void hat(double x, double y, std::int32_t device = 0) {
        platform::JoystickEvent e("hatMove", false, false, device, 0, x, y);
        app->stage()->dispatchEvent(e);
    }
    void button(std::int32_t id, bool down, std::int32_t device = 0) {
        platform::JoystickEvent e(down ? "buttonDown" : "buttonUp", false, false, device, id);
        app->stage()->dispatchEvent(e);
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(GamepadTest, AxisDeadZone) {
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.12);
    // The limit itself still counts as neutral: 0.12 gives no press in either direction, 0.13
    // does.
    axes({0.12, -0.12});
    EXPECT_TRUE(log.empty());
    axes({0.13, -0.12});
    EXPECT_EQ(log, (Log{"press 0, +axis 0"}));
    log.clear();
    // Going straight from one side to the other releases the old direction before the new one is
    // pressed, so the two ids of an axis are not held together.
    axes({-0.5, 0});
    axes({0.5, 0});
    EXPECT_EQ(log, (Log{"release 0, +axis 0", "press 0, -axis 0", "release 0, -axis 0", "press 0, +axis 0"}));
    log.clear();
    axes({0.5, 0, -0.9}, 3);  // another device, an axis more
    // State is kept per device: device 3 presses its own axis 0 although device 0 holds that axis
    // in the same direction.
    EXPECT_EQ(log, (Log{"press 3, +axis 0", "press 3, -axis 2"}));
}

TEST_F(GamepadTest, HatsAndButtons) {
    hat(0, -1);
    EXPECT_EQ(log, (Log{"press 0, up hat"}));
    log.clear();
    // Up to right in one event: the horizontal pair comes first.
    hat(1, 0);
    EXPECT_EQ(log, (Log{"press 0, right hat", "release 0, up hat"}));
    log.clear();
    // Both axes change here. The horizontal pair is finished first, with its release before its
    // press, and then the vertical one.
    hat(-1, 1);
    EXPECT_EQ(log, (Log{"release 0, right hat", "press 0, left hat", "press 0, down hat"}));
    log.clear();

    // Every down presses, every up releases.
    button(7, true, 2);
    button(7, true, 2);
    button(7, false, 2);
    EXPECT_EQ(log, (Log{"press 2, 7", "press 2, 7", "release 2, 7"}));
    log.clear();

    // A negative button id is ignored.
    testsupport::TraceCapture trace;
    button(-3, true);
    EXPECT_TRUE(log.empty());
    // The ignored id is named in the trace, so the event leaves a message although no listener is
    // called.
    EXPECT_TRUE(trace.contains("-3"));
}

TEST_F(GamepadTest, MappedIdsDriveControls) {
    Input::define("right", codes({39}));
    Input::define("jump", codes({32}));
    Input::mapJoystickButton("0, +axis 1", "right");
    Input::mapJoystickButton("0, 2", "jump");
    axes({0, 0.8});
    EXPECT_TRUE(Input::pressed("right"));
    EXPECT_TRUE(Input::check("right"));
    // The pressure of an axis is its distance from the centre, while a button, having no range,
    // gives 1 when down.
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("right"), 0.8);
    button(2, true);
    EXPECT_TRUE(Input::check("jump"));
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("jump"), 1);
    // 0.05 is inside the dead zone, so the control is released and its pressure is 0, not 0.05.
    axes({0, 0.05});
    EXPECT_TRUE(Input::released("right"));
    EXPECT_FALSE(Input::check("right"));
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("right"), 0);
    // Neutral axis, the keyboard key held: 1.
    keyDown(39);
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("right"), 1);
    keyUp(39);
    // A control without gamepad ids answers from its keys.
    Input::define("fire", codes({70}));
    // Without a mapped id there is no analogue value to report, so the pressure can only be 0 or
    // 1, following the key.
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("fire"), 0);
    keyDown(70);
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("fire"), 1);

    // Remapping moves the id; clearing stops the simulated keys but not the listeners.
    Input::mapJoystickButton("0, 2", "right");
    button(2, false);
    // The release went to "right", the id's present control, so nothing has let go of the key that
    // the earlier press simulated for "jump".
    EXPECT_TRUE(Input::check("jump"));  // its id now belongs to "right"
    Input::clearJoystickConfig();
    log.clear();
    // The count is taken as a baseline because "jump" may still be held from above; what matters
    // is that the events below do not change it.
    const std::int32_t held = Input::keyCount();
    button(5, true);
    axes({0.9, 0.9});
    EXPECT_EQ(Input::keyCount(), held);
    // Axis 1 was last seen inside the dead zone, so 0.9 is a fresh press for it just as for axis
    // 0.
    EXPECT_EQ(log, (Log{"press 0, 5", "press 0, +axis 0", "press 0, +axis 1"}));
}

TEST_F(GamepadTest, RemappingLeavesOneEntry) {
    Input::define("gravityUp", codes({38}));
    Input::define("gravityDown", codes({40}));
    Input::mapJoystickButton("0, -axis 1", "gravityUp");
    // Mapping the same pair again must not add the id to the control twice; the remap below would
    // then leave one copy behind.
    Input::mapJoystickButton("0, -axis 1", "gravityUp");
    Input::mapJoystickButton("1, up hat", "gravityUp");
    EXPECT_EQ(Input::getJoyControlMap()->get("0, -axis 1").toString(), "gravityUp");
    // An id belongs to one control at a time: gravityUp loses the axis here but keeps the hat of
    // device 1.
    Input::mapJoystickButton("0, -axis 1", "gravityDown");
    EXPECT_EQ(Input::getJoyControlMap()->get("0, -axis 1").toString(), "gravityDown");
    // Pressure follows the ids: hat of device 1 on gravityUp, the axis on gravityDown.
    axes({0, -0.6});
    // The value is -0.6, but pressure has no sign because the direction is already part of the id.
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("gravityDown"), 0.6);
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("gravityUp"), 0);
    hat(0, -1, 1);
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("gravityUp"), 1);
}

TEST(JoystickButton, FromID) {
    struct Case {
        const char* id;
        // The list starts with the device and the kind: 0 axis, 1 hat, 2 button. An axis adds its
        // number and sign, a hat adds 0 for horizontal or 1 for vertical and the sign, and a
        // button adds its id. So "0, up hat" gives 0, 1, 1, -1.
        std::vector<std::int32_t> a;
    } cases[] = {
        {"1, +axis 3", {1, 0, 3, 1}}, {"0, -axis 1", {0, 0, 1, -1}}, {"0, down hat", {0, 1, 1, 1}},
        {"0, up hat", {0, 1, 1, -1}}, {"4, left hat", {4, 1, 0, -1}}, {"0, right hat", {0, 1, 0, 1}},
        {"2, 7", {2, 2, 7}},          {"12, 0x1f", {12, 2, 31}},      {"junk", {0, 2, 0}},
        {"0, odd hat", {0, 1, 0, 0}},
    };
    // Odd input gives a value, not an error: "junk" becomes button 0 of device 0, an unknown hat
    // name gets direction 0, and hexadecimal 0x1f is read as 31.
    for (const Case& c : cases) {
        Ref<JoystickButton> b = JoystickButton::fromID(c.id);
        EXPECT_EQ(b->id, c.id);
        std::vector<std::int32_t> got;
        for (const Dynamic& v : b->a->items) got.push_back(v.toInt());
        EXPECT_EQ(got, c.a) << c.id;
    }
    // Equality compares content, as each call builds a separate object.
    EXPECT_TRUE(JoystickButton::fromID("0, 1")->equals(JoystickButton::fromID("0, 1")));
    EXPECT_FALSE(JoystickButton::fromID("0, 1")->equals(JoystickButton::fromID("0, 2")));
    auto fresh = make<JoystickButton>();
    EXPECT_EQ(fresh->id, "");
    EXPECT_EQ(fresh->a->length(), 0);
}

namespace {

class JoystickConfigTest : public GamepadTest {
protected:
    void SetUp() override {
        // The folder is redirected before the rest of the set-up so that no record is opened in
        // the real storage folder; records already open are dropped because they would still hold
        // earlier data.
        platform::LocalStorage::setFolder(dir.path());
        platform::LocalStorage::forgetOpenRecords();
        GamepadTest::SetUp();
    }
    void TearDown() override {
        // The order is the reverse of SetUp: Input shuts down while the temporary folder is still
        // in use, and only then does storage go back to its default folder.
        GamepadTest::TearDown();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    // As a member it outlives TearDown, so the folder exists until storage has stopped pointing at
    // it.
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(JoystickConfigTest, RoundTrip) {
    Input::define("jump", codes({32}));
    Input::mapJoystickButton("0, 3", "jump");
    Input::mapJoystickButton("0, -axis 1", "jump");
    Input::setJoySensitivity(0.3);
    EXPECT_TRUE(Input::saveJoystickConfig("pad"));
    // The record is held only while it is being written or read, so a null reference is expected
    // after both saving and loading.
    EXPECT_FALSE(Input::joyData);

    Input::clearJoystickConfig();
    // Clearing also restores the default sensitivity, so the 0.3 seen after loading can only come
    // from the record.
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.12);
    platform::LocalStorage::forgetOpenRecords();  // as a new run
    EXPECT_TRUE(Input::loadJoystickConfig("pad"));
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.3);
    EXPECT_EQ(Input::getJoyControlMap()->size(), 2);
    EXPECT_FALSE(Input::joyData);

    // The loaded mapping works: the axis presses "jump", the pressure reads it.
    axes({0, -0.25});
    EXPECT_FALSE(Input::check("jump"));  // inside the loaded dead zone
    axes({0, -0.7});
    EXPECT_TRUE(Input::check("jump"));
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("jump"), 0.7);
}

TEST_F(JoystickConfigTest, MissingOrDamagedRecordKeepsTheMapping) {
    Input::define("jump", codes({32}));
    Input::mapJoystickButton("0, 3", "jump");
    testsupport::TraceCapture trace;

    // Missing.
    EXPECT_FALSE(Input::loadJoystickConfig("nobody"));
    // The trace shows the storage name, which is the given name with "_jc-" in front; the records
    // written below need the same prefix to be found.
    EXPECT_TRUE(trace.contains("_jc-nobody"));

    // Damaged: wrong field types.
    struct Case {
        const char* name;
        Dynamic map;
        Dynamic sensitivity;
    };
    // The map itself is valid, but its value is a number where a control name is expected.
    auto badValues = make<Map>();
    badValues->set("0, 1", Dynamic(5));
    auto good = make<Map>();
    good->set("0, 1", Dynamic("jump"));
    // Each case spoils one field and leaves the other valid, so a check missing for either field
    // would let its case load. The text "0.2" is refused although it could be read as a number.
    const Case cases[] = {
        {"notAMap", Dynamic(5), Dynamic(0.2)},
        {"badValues", Dynamic(badValues), Dynamic(0.2)},
        {"noSensitivity", Dynamic(good), Dynamic()},
        {"textSensitivity", Dynamic(good), Dynamic("0.2")},
        {"noMap", Dynamic(), Dynamic(0.2)},
    };
    for (const Case& c : cases) {
        auto fields = make<Map>();
        // A null field is left out of the record altogether, which makes "noMap" and
        // "noSensitivity" missing fields, not null ones.
        if (!c.map.isNull()) fields->set("_joyControlMap", c.map);
        if (!c.sensitivity.isNull()) fields->set("joySensitivity", c.sensitivity);
        quarvel::Utils::saveMap(fields, std::string("_jc-") + c.name);
        // Without this the load could be answered from the record still open in memory and would
        // not read the saved file.
        platform::LocalStorage::forgetOpenRecords();
        EXPECT_FALSE(Input::loadJoystickConfig(c.name)) << c.name;
    }

    // Unreadable file.
    std::ofstream(platform::LocalStorage::folder() / platform::LocalStorage::fileNameFor("_jc-broken")) << "{not json";
    platform::LocalStorage::forgetOpenRecords();
    EXPECT_FALSE(Input::loadJoystickConfig("broken"));

    // Several refused records held 0.2, so the default shows that no part of them was taken over
    // before the refusal.
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.12);
    ASSERT_EQ(Input::getJoyControlMap()->size(), 1);
    button(3, true);
    EXPECT_TRUE(Input::check("jump"));
}

// A virtual SDL gamepad through SDL's queue and the application's dispatch.
TEST_F(GamepadTest, VirtualSdlGamepadDrivesControls) {
    // SDL drops joystick events while a window of the process exists without
    // focus, such as the tests' shared hidden GL window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS), 0) << SDL_GetError();
    app->pumpEvents();
    // The device has two axes, four buttons and one hat. The result is an index into the current
    // device list, not the id that events carry.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    auto pump = [&] {
        // SDL reads the virtual device's state in this update and queues the events, which the
        // application then takes from the queue.
        SDL_JoystickUpdate();
        app->pumpEvents();
    };
    // The application has to handle the device's arrival first, because SDL_JoystickFromInstanceID
    // finds only joysticks that have been opened.
    pump();
    SDL_JoystickID device = SDL_JoystickGetDeviceInstanceID(index);
    SDL_Joystick* js = SDL_JoystickFromInstanceID(device);
    ASSERT_NE(js, nullptr);
    // The instance id depends on devices seen earlier in the process, so the expected ids are
    // built from it and not written with a fixed 0.
    const std::string d = std::to_string(device);
    Input::define("gravityUp", codes({38}));
    Input::mapJoystickButton(d + ", -axis 1", "gravityUp");
    log.clear();

    SDL_JoystickSetVirtualAxis(js, 1, -32768);
    pump();
    EXPECT_TRUE(Input::pressed("gravityUp"));
    // The lowest raw value, -32768, maps to a pressure of exactly 1.
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("gravityUp"), 1);
    SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_UP);
    // Each change is pumped on its own, so the order of the log follows the order of the changes
    // and not SDL's order within one update.
    pump();
    SDL_JoystickSetVirtualButton(js, 1, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualAxis(js, 1, 0);
    pump();
    EXPECT_TRUE(Input::released("gravityUp"));
    EXPECT_EQ(log, (Log{"press " + d + ", -axis 1", "press " + d + ", up hat", "press " + d + ", 1",
                        "release " + d + ", -axis 1"}));
    // The device is removed and the removal pumped while the application still exists, so later
    // tests do not find it.
    SDL_JoystickDetachVirtual(index);
    pump();
}

namespace {

// Registers the classes before the lookup, because the result of find is dereferenced without a
// check.
Dynamic inputStatic(const char* name) {
    quarvel::registerInputClasses();
    return runtime::reflect::getStatic(*runtime::ClassRegistry::find("com.quarvel.Input"), name);
}

// Goes through the table's "get" method by name, the way a script would, so it works for both
// views and plain maps; the table must hold an object.
Dynamic entry(const Dynamic& table, Dynamic key) {
    return runtime::reflect::callMethod(table.objectValue(), "get", std::vector<Dynamic>{std::move(key)});
}

}  // namespace

// The key and gamepad state reads by name; tables are views of the live state,
// so one read before an event sees the event, and nothing is written that way.
TEST_F(GamepadTest, TheStateFieldsReadByNameAsLiveViews) {
    EXPECT_EQ(inputStatic("_enabled"), Dynamic(true));
    EXPECT_EQ(inputStatic("_joystickEnabled"), Dynamic(true));
    // The three tables are fetched once, before any key event, so the values found in them later
    // can only come from live state.
    const Dynamic held = inputStatic("_key"), pressed = inputStatic("_press"), released = inputStatic("_release");
    ASSERT_TRUE(held.as<runtime::LiveTable>());
    ASSERT_TRUE(pressed.as<runtime::LiveTable>());
    keyDown(65);
    keyDown(66);
    EXPECT_EQ(entry(held, Dynamic(65)), Dynamic(true));
    EXPECT_EQ(entry(held, Dynamic(64)), Dynamic(false));
    EXPECT_EQ(inputStatic("_keyNum"), Dynamic(2));
    // Presses fill slots in order of arrival: key 65 is in slot 0 and 66 in slot 1. The held table
    // is indexed by key code instead.
    EXPECT_EQ(entry(pressed, Dynamic(1)), Dynamic(66));
    EXPECT_EQ(inputStatic("_pressNum"), Dynamic(2));
    keyUp(65);
    EXPECT_EQ(entry(released, Dynamic(0)), Dynamic(65));
    EXPECT_EQ(inputStatic("_releaseNum"), Dynamic(1));
    step();
    EXPECT_EQ(entry(pressed, Dynamic(0)), Dynamic(-1)) << "the step refills the used slots";
    EXPECT_EQ(inputStatic("_pressNum"), Dynamic(0));

    Input::define("jump", codes({32}));
    const Dynamic controls = inputStatic("_control");
    ASSERT_TRUE(controls.asMap());
    EXPECT_EQ(controls.asMap(), Input::getControlMap()) << "the control map itself";
    ASSERT_TRUE(controls.asMap()->get("jump").asArray());

    const Dynamic hats = inputStatic("_joyHatState"), axis = inputStatic("_joyAxisState"),
                  pressure = inputStatic("_joyAxisPressure"), buttons = inputStatic("_joyButtonState"),
                  ready = inputStatic("_joyControllerReady");
    hat(1, 0, 2);
    axes({0.5, 0}, 2);
    button(3, true, 2);
    const Dynamic hatOf2 = entry(hats, Dynamic(2));
    // The table of a device is itself a view, so a row fetched once also follows later events.
    ASSERT_TRUE(hatOf2.as<runtime::LiveTable>());
    EXPECT_EQ(entry(hatOf2, Dynamic(0)), Dynamic(1));
    // The axis state holds only the direction, 1 for positive, while the pressure table below
    // keeps the amount, 0.5.
    EXPECT_EQ(entry(entry(axis, Dynamic(2)), Dynamic(0)), Dynamic(1));
    EXPECT_DOUBLE_EQ(entry(entry(pressure, Dynamic(2)), Dynamic(0)).toFloat(), 0.5);
    EXPECT_EQ(entry(entry(buttons, Dynamic(2)), Dynamic(3)), Dynamic(true));
    button(3, false, 2);
    // A released button reads false, unlike an unknown device, which gives null.
    EXPECT_EQ(entry(entry(buttons, Dynamic(2)), Dynamic(3)), Dynamic(false));
    EXPECT_TRUE(entry(hats, Dynamic(9)).isNull()) << "no such device";
    EXPECT_EQ(entry(ready, Dynamic(2)), Dynamic(true));

    Input::mapJoystickButton("2, 3", "jump");
    EXPECT_EQ(inputStatic("_joyControlMap").asMap(), Input::getJoyControlMap());
    ASSERT_TRUE(inputStatic("_controlButtonMap").asMap());
    // This is the mapping in the other direction, from a control to the list of its ids.
    EXPECT_TRUE(inputStatic("_controlButtonMap").asMap()->get("jump").asArray());

    const runtime::ClassInfo& cls = *runtime::ClassRegistry::find("com.quarvel.Input");
    // Assigning to a state field by name raises a script error, for plain values and tables alike.
    for (const char* name : {"_enabled", "_keyNum", "_key", "_control", "_joyHatState"})
        EXPECT_THROW(runtime::reflect::setStatic(cls, name, Dynamic(1)), runtime::ScriptError) << name;
    // Writing into a view raises no error but has no effect: slot 0 keeps the -1 that the step put
    // there.
    runtime::reflect::callMethod(pressed.objectValue(), "set", std::vector<Dynamic>{Dynamic(0), Dynamic(99)});
    EXPECT_EQ(entry(pressed, Dynamic(0)), Dynamic(-1)) << "a view that is not written";
}
