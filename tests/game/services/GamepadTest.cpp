// The gamepad mapping: the stored assignment applied at start, damaged records
// ignored, a new assignment replacing the old whole, calibration, and saves
// that keep the previous record when they fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "game/services/Gamepad.h"
#include "tests/game/support/ServicesFixture.h"

using nlohmann::ordered_json;
using quarvel::Input;
using runtime::Dynamic;
using runtime::Ref;
using scripts::Gamepad;

namespace {

// Writes gamepad records to disk, starts Gamepad on them and checks the key map and sensitivity it
// hands to Input. The record is read when the instance is created, so a test stores it first and
// calls restart() before another round. Input's settings are static and outlive both the instance
// and the fixture, so they are cleared around each test and between rounds; otherwise an old
// mapping could pass for a new one. The order of the names matters: the helpers pair entry i with
// key "0-b<i>", and calibration asks for the controls in this order.
const char* const kControls[] = {"left",        "right",     "up",           "down",    "gravityLeft", "gravityRight",
                                 "gravityUp",   "gravityDown", "DoorEnterKey", "Restart", "Exit"};

class GamepadMapping : public gametest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Input::clearJoystickConfig();
    }
    void TearDown() override {
        Input::clearJoystickConfig();
        ServicesFixture::TearDown();
    }
    // A calibrated record: control i on key "0-b<i>", sensitivity 50.
    void storeMapping(const std::function<void(ordered_json&)>& change = {}) {
        editRecordFile(Gamepad::kRecordName, [&](ordered_json& j) {
            // Starts from an empty object, so nothing from an earlier round stays in the record.
            j = ordered_json::object();
            j["isCalibrated"] = true;
            j["sensitivity"] = 50;
            for (int i = 0; i < 11; ++i) j[kControls[i]] = "0-b" + std::to_string(i);
            // Runs last, so a test can override or damage any of the values set above. An empty
            // function tests false and is skipped.
            if (change) change(j);
        });
    }
    // Input's map runs from key id to control, "0-b0" to "left", the reverse of the stored record.
    std::string mappedTo(const std::string& key) { return Input::getJoyControlMap()->get(key).toString(); }
    bool mapped(const std::string& key) { return Input::getJoyControlMap()->exists(key); }
    // Each call is one update of the engine's tasks, which lets the calibration's wait run out
    // without real time passing.
    void steps(int n) {
        for (int i = 0; i < n; ++i) quarvel::Engine::engine->updateTasks();
    }
};

}  // namespace

TEST_F(GamepadMapping, AFreshInstallMapsNothing) {
    Ref<Gamepad> g = Gamepad::getInstance();
    EXPECT_FALSE(g->isCalibrated);
    EXPECT_EQ(Input::getJoyControlMap()->size(), 0);
    EXPECT_TRUE(traced("Load Gamepad"));
    EXPECT_EQ(g->controlNames->get("Restart"), Dynamic("RESTART LEVEL"));
}

TEST_F(GamepadMapping, TheStoredAssignmentIsMappedAtStart) {
    storeMapping([](ordered_json& j) { j["Exit"] = ""; });
    Ref<Gamepad> g = Gamepad::getInstance();
    EXPECT_TRUE(g->isCalibrated);
    EXPECT_EQ(mappedTo("0-b0"), "left");
    EXPECT_EQ(mappedTo("0-b9"), "Restart");
    // Exit, the control that would have had this key, was stored with an empty id.
    EXPECT_FALSE(mapped("0-b10"));
    // An empty key id is no key.
    EXPECT_FALSE(mapped(""));
    // The stored percentage becomes a fraction: 50 gives 0.5.
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.5);
    EXPECT_TRUE(traced("load gamepad: left - 0-b0"));
}

TEST_F(GamepadMapping, ADamagedRecordIsIgnored) {
    struct Case {
        const char* what;
        std::function<void(ordered_json&)> change;
        bool calibrated;
        double sensitivity;
    };
    // Damage is contained to the value it hits. Only a bad isCalibrated turns the mapping off; a
    // bad sensitivity falls back to 65 and the keys are still mapped.
    const Case cases[] = {
        {"calibrated as text", [](ordered_json& j) { j["isCalibrated"] = "yes"; }, false, 50},
        {"a sensitivity of NaN", [](ordered_json& j) { j["sensitivity"] = {{"$float", "NaN"}}; }, true, 65},
        {"an infinite sensitivity", [](ordered_json& j) { j["sensitivity"] = {{"$float", "Infinity"}}; }, true, 65},
        {"a sensitivity as text", [](ordered_json& j) { j["sensitivity"] = "high"; }, true, 65},
        {"a key that is no text", [](ordered_json& j) { j["left"] = 12; }, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        Input::clearJoystickConfig();
        storeMapping(c.change);
        Ref<Gamepad> g = Gamepad::getInstance();
        EXPECT_EQ(g->isCalibrated, c.calibrated);
        EXPECT_EQ(g->sensitivity, c.sensitivity);
        // "0-b1" belongs to "right", which no row damages, so it shows that one bad key does not
        // cost the others.
        EXPECT_EQ(mapped("0-b1"), c.calibrated);
        // The number 12 stored for "left" must be dropped, not turned into the key id "12".
        EXPECT_FALSE(mapped("12"));
        EXPECT_FALSE(mapped(""));
    }
    // A file that is not a record at all.
    restart();
    Input::clearJoystickConfig();
    // The text breaks off inside the word "true", so it does not parse as JSON.
    std::ofstream(recordFile(Gamepad::kRecordName), std::ios::trunc) << "{\"isCalibrated\": tru";
    EXPECT_FALSE(Gamepad::getInstance()->isCalibrated);
    EXPECT_EQ(Input::getJoyControlMap()->size(), 0);
}

TEST_F(GamepadMapping, AStoredSensitivityIsKeptToWhatTheCalibrationCanSet) {
    struct Case {
        const char* what;
        std::function<void(ordered_json&)> stored;
        double sensitivity;
        const char* traced;  // the line that says what was used, or null
    };
    // Numbers outside 20 to 80 move to the nearer end, 19.5 to 20 and 80.5 to 80, while numbers
    // inside are kept as they are, such as 70. Values that are not numbers get 65 instead. The
    // text "-1e30" is in that group: it is not parsed, or it would end at 20.
    const Case cases[] = {
        {"far below", [](ordered_json& j) { j["sensitivity"] = -1e30; }, 20,
         "gamepad sensitivity -1e+30 is out of range, 20 used"},
        {"far above", [](ordered_json& j) { j["sensitivity"] = 1e30; }, 80,
         "gamepad sensitivity 1e+30 is out of range, 80 used"},
        {"just below the lowest step", [](ordered_json& j) { j["sensitivity"] = 19.5; }, 20,
         "gamepad sensitivity 19.5 is out of range, 20 used"},
        {"just above the highest step", [](ordered_json& j) { j["sensitivity"] = 80.5; }, 80,
         "gamepad sensitivity 80.5 is out of range, 80 used"},
        {"zero", [](ordered_json& j) { j["sensitivity"] = 0; }, 20, "gamepad sensitivity 0 is out of range, 20 used"},
        {"the lowest step", [](ordered_json& j) { j["sensitivity"] = 20; }, 20, nullptr},
        {"the highest step", [](ordered_json& j) { j["sensitivity"] = 80; }, 80, nullptr},
        {"between two steps", [](ordered_json& j) { j["sensitivity"] = 70; }, 70, nullptr},
        {"NaN", [](ordered_json& j) { j["sensitivity"] = {{"$float", "NaN"}}; }, 65,
         "gamepad sensitivity is not a number, 65 used"},
        {"text", [](ordered_json& j) { j["sensitivity"] = "-1e30"; }, 65, "gamepad sensitivity is not a number, 65 used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        Input::clearJoystickConfig();
        storeMapping(c.stored);
        // Only lines from the load below may be counted.
        trace->clear();
        Ref<Gamepad> g = Gamepad::getInstance();
        EXPECT_EQ(g->sensitivity, c.sensitivity);
        // The engine's axis threshold follows it.
        EXPECT_DOUBLE_EQ(Input::joySensitivity, c.sensitivity / 100);
        const std::vector<std::string> lines = messages();
        // Counting every line on the sensitivity shows that a corrected value is reported once and
        // an accepted one not at all.
        const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("gamepad sensitivity") != std::string::npos;
        });
        EXPECT_EQ(said, c.traced ? 1 : 0);
        if (c.traced) {
            EXPECT_TRUE(traced(c.traced));
        }
    }
}

TEST_F(GamepadMapping, ANewAssignmentReplacesTheOldWhole) {
    storeMapping();
    Ref<Gamepad> g = Gamepad::getInstance();
    ASSERT_EQ(mappedTo("0-b0"), "left");
    g->controlsMap->set("left", Dynamic("1-b0"));
    g->sensitivity = 80;
    // Editing controlsMap and sensitivity changes only the Gamepad object; make_mapping() carries
    // them over to Input.
    g->make_mapping();
    EXPECT_EQ(mappedTo("1-b0"), "left");
    // Input's map is keyed by key id, so adding "1-b0" does not overwrite "0-b0". Unless the old
    // map is dropped, both keys would move left.
    EXPECT_FALSE(mapped("0-b0"));
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.8);
    // Again: the same assignment.
    g->make_mapping();
    EXPECT_EQ(Input::getJoyControlMap()->size(), 11);
}

TEST_F(GamepadMapping, ACalibrationAssignsTheMostPressedKeys) {
    Ref<Gamepad> g = Gamepad::getInstance();
    g->startCalibration();
    EXPECT_EQ(g->helpLabel, "press key for MOVE LEFT action");
    for (int i = 0; i < 11; ++i) {
        std::string key = "0-b" + std::to_string(i);
        // By the second control "0-b0" already belongs to "left". Pressing it again is refused and
        // must not begin the wait for that control.
        if (i == 1) {
            trace->clear();
            g->actionKey("0-b0", true);
            EXPECT_TRUE(traced("dublicate key:0-b0"));
            EXPECT_FALSE(g->isWaitForKey);
        }
        // The rival key comes first but is pressed once, against two presses of the wanted key, so
        // the choice goes by count and not by order. It never wins, so it is not refused as a
        // duplicate in the next round.
        g->actionKey("9-x", true);
        g->actionKey(key, true);
        g->actionKey(key, false);
        g->actionKey(key, true);
        // Enough task updates for the wait to end, the key to be assigned and the next control to
        // be asked for.
        steps(61);
    }
    // After the eleventh control the calibration ends, saves and maps by itself, with no further
    // call from the test.
    EXPECT_FALSE(g->isCalibrationNow);
    EXPECT_TRUE(g->isCalibrated);
    EXPECT_TRUE(traced("next key: ENDED "));
    EXPECT_TRUE(traced("Save Gamepad Settings: gamepad"));
    EXPECT_EQ(mappedTo("0-b10"), "Exit");

    // With a new instance and an empty Input, the mapping can come only from the saved record.
    restart();
    Input::clearJoystickConfig();
    Gamepad::getInstance();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(mappedTo("0-b" + std::to_string(i)), kControls[i]);
}

TEST_F(GamepadMapping, AFailedSaveKeepsTheStoredRecord) {
    storeMapping();
    Ref<Gamepad> g = Gamepad::getInstance();
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::FailWrite);
    g->controlsMap->set("left", Dynamic("7-b7"));
    g->save();
    // Switched off before the first assertion, so a failed ASSERT cannot leave the fault on for
    // later tests.
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
    bool reported = false;
    for (const std::string& m : messages()) reported = reported || m.rfind("Error: Failed to save - gamepad - ", 0) == 0;
    EXPECT_TRUE(reported);
    EXPECT_FALSE(traced("Save Gamepad Settings: gamepad"));
    Ref<runtime::Map> stored = storedRecord(Gamepad::kRecordName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("left"), Dynamic("0-b0"));
    // save() does not touch Input: the new key sits in controlsMap, but without make_mapping() the
    // old one stays in force.
    EXPECT_EQ(mappedTo("0-b0"), "left");
}
