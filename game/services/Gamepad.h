#pragma once
// The gamepad assignment: which gamepad key drives each of the eleven controls,
// the analogue sensitivity, the calibration that builds a new assignment, the
// icons of the calibration scene, and the stored record "gamepad". The
// assignment is handed to the engine's joystick input, so a gamepad key then
// acts as the keyboard keys of its control.

#include <array>
#include <cstdint>
#include <string>

#include "game/support/RunSingleton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {
class Actor;
}

namespace scripts {

class Gamepad : public runtime::Object, public RunSingleton<Gamepad> {
    RUNTIME_CLASS()
public:
    static constexpr double kDefaultSensitivity = 65;
    // What the calibration scene's sensitivity button steps through, in order;
    // a stored sensitivity is kept between the first and the last.
    static constexpr std::array<std::int32_t, 5> kSensitivitySteps{20, 35, 50, 65, 80};
    static constexpr const char* kRecordName = "gamepad";

    Gamepad();
    ~Gamepad() override;

    runtime::Ref<runtime::Array> controls;
    runtime::Ref<runtime::Map> controlNames;
    runtime::Ref<runtime::Map> controlsMap;
    runtime::Ref<runtime::Map> actorsMap;
    runtime::Ref<runtime::Map> tempControlsMap;
    double sensitivity = kDefaultSensitivity;
    bool isCalibrated = false;
    runtime::Ref<quarvel::Actor> playerActor;
    runtime::Ref<quarvel::Actor> gamepadActor;
    bool isCalibrationNow = false;
    std::string currentControl;
    runtime::Ref<runtime::Map> tempKeys;  // key id -> presses
    std::int32_t currentIndex = 0;
    bool isWaitForKey = false;
    std::string helpLabel;


    void init();
    void startCalibration();
    void finishCalibration();
    // Ends a running calibration without its keys: the assignment in force,
    // the record and the sensitivity stay as they were.
    void cancelCalibration();
    bool nextKey();
    void selectKey();
    void actionKey(const std::string& key, bool pressed);
    void catchKey(const std::string& key);
    void simulateKey(const std::string& key, bool pressed);
    void addActor(const std::string& control, const runtime::Ref<quarvel::Actor>& actor);
    void setAnimationToAll(const std::string& animation);
    void setAnimationToControl(const std::string& control, const std::string& animation);
    void make_mapping();
    void load();
    void save();

private:
    runtime::Ref<quarvel::Actor> controlActor(const std::string& control);
    // Counts cancelled calibrations: a selection scheduled before one does nothing.
    std::int32_t cancels_ = 0;
};

}  // namespace scripts
