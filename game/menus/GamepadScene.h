#pragma once
// "GamepadScene": the script of the gamepad calibration scene. Every gamepad
// key event goes to the gamepad assignment (a calibration catches it, or it
// lights its control's icon); the scene's buttons start a calibration
// (press_calibration) and step the analogue sensitivity through 20, 35, 50,
// 65, 80 (press_analog_sens, shown as "0" ... "100" on the calling button);
// while a calibration runs, its prompt is drawn centred at y 440. Escape goes
// back to the title as BACK does, dropping a running calibration (the
// assignment in force stays); the gamepad's own key for "Exit" does not count
// as Escape while a calibration catches keys.

#include <cstdint>
#include <string>

#include "game/support/GameScript.h"
#include "runtime/IntMap.h"

namespace scripts {

class GamepadScene : public SceneBehavior<GamepadScene> {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t kPromptFont = 270;
    static constexpr double kPromptY = 440;
    static constexpr const char* kTitleScene = "TitleScene";

    GamepadScene();
    static const auto& attributes();

    // Sensitivity -> the text shown for it; made by init.
    runtime::Ref<runtime::IntMap> analogScales;

    void init() override;
    void pressKey(const std::string& key);
    void releaseKey(const std::string& key);
    void press_calibration();
    void press_analog_sens();
    void load_analog_sens();
    void onDraw(const runtime::Dynamic& g);

private:
    void showStep();
    void endStep();
    // This step's "Exit" came from the gamepad during a calibration.
    bool padExit_ = false;
};

}  // namespace scripts
