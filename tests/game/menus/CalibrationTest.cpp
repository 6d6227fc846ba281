// The gamepad calibration scene with a virtual SDL gamepad: CALIBRATE, one
// button per 600 ms window for each of the eleven controls, the record on
// disk across a restart, a repeated button, the prompt, SENSITIVITY's steps,
// and Escape back to the title, which also drops a running calibration. The
// sensitivity button's painted caption is read against the setting in force.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "game/services/Gamepad.h"
#include "tests/game/menus/TitleFixture.h"
#include "tools/datagen/TitleArt.h"

using namespace menutest;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kCalibration = 71;
constexpr Point kCalibrate{128, 360}, kSensitivity{320, 360}, kGamepadButton{392, 336};
const char* const kControls[] = {"left",        "right",        "up",        "down",         "gravityLeft", "gravityRight",
                                 "gravityUp",   "gravityDown",  "DoorEnterKey", "Restart",   "Exit"};

class Calibration : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        TitleFixture::TearDown();
    }
    bool startOnScene(bool withGL = false) {
        if (!start(kCalibration, withGL)) return false;
        return onScene(kCalibration);
    }
    bool onScene(std::int32_t id) {
        return runUntil(400, [&] { return sceneID() == id && !engine().isTransitioning(); });
    }
    // CALIBRATE, then button i for the i-th control, one per window.
    void calibrateAll() {
        click(kCalibrate, 35);
        attachPad();
        for (int i = 0; i < 11; ++i) push(i, 62);
    }
    void attachPad() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 12, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_JoystickUpdate();
        steps(2);
        device = SDL_JoystickGetDeviceInstanceID(index);
        pad = SDL_JoystickFromInstanceID(device);
        if (!pad) pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
    }
    std::string key(int button) const { return std::to_string(device) + ", " + std::to_string(button); }
    // A button pressed for a step and let go.
    void push(int button, std::int64_t after) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        SDL_JoystickUpdate();
        steps(2);
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        SDL_JoystickUpdate();
        steps(after);
    }
    scripts::Gamepad& gamepad() { return *scripts::Gamepad::getInstance(); }

    int index = -1;
    SDL_JoystickID device = -1;
    SDL_Joystick* pad = nullptr;
};

}  // namespace

TEST_F(Calibration, ElevenButtonsOnePerWindowAreStoredAndReadBackAfterARestart) {
    ASSERT_TRUE(startOnScene());
    EXPECT_EQ(shown(2), "off");
    click(kCalibrate, 35);
    attachPad();
    ASSERT_TRUE(gamepad().isCalibrationNow);
    EXPECT_EQ(gamepad().helpLabel, "press key for MOVE LEFT action");
    EXPECT_EQ(shown(1), "left");
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(kControls[i]);
        EXPECT_EQ(gamepad().currentControl, kControls[i]);
        // The first control's button once more in the second window: refused.
        if (i == 1) {
            trace->clear();
            push(0, 2);
            EXPECT_TRUE(traced("dublicate key:" + key(0)));
            EXPECT_EQ(gamepad().currentControl, "right");
        }
        push(i, 62);
    }
    EXPECT_FALSE(gamepad().isCalibrationNow);
    EXPECT_EQ(shown(2), "on");
    Ref<runtime::Map> record = storedRecord("gamepad");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("isCalibrated"), Dynamic(true));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(record->get(kControls[i]), Dynamic(key(i))) << kControls[i];

    // A new run reads the assignment back from disk.
    ASSERT_TRUE(startOnScene());
    EXPECT_TRUE(gamepad().isCalibrated);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(gamepad().controlsMap->get(kControls[i]), Dynamic(key(i)));
    EXPECT_EQ(shown(2), "on");
}

TEST_F(Calibration, SensitivitySteps65To80To20RewritingTheRecordAndEscapeGoesToTheTitle) {
    ASSERT_TRUE(startOnScene());
    EXPECT_EQ(shown(32), "idle75");
    click(kSensitivity, 40);
    EXPECT_TRUE(traced("change sensitivity = 80"));
    EXPECT_EQ(storedRecord("gamepad")->get("sensitivity"), Dynamic(80));
    EXPECT_DOUBLE_EQ(quarvel::Input::joySensitivity, 0.8);
    EXPECT_EQ(buttonValue(32, "animPrefix"), Dynamic("100"));
    click(kSensitivity, 40);
    EXPECT_EQ(storedRecord("gamepad")->get("sensitivity"), Dynamic(20));
    EXPECT_EQ(buttonValue(32, "animPrefix"), Dynamic("0"));
    EXPECT_DOUBLE_EQ(quarvel::Input::joySensitivity, 0.2);

    // Escape, with no calibration running, goes back to the title.
    tap(SDLK_ESCAPE, 20);
    EXPECT_TRUE(traced("Switching to scene 62"));
}

// What the sensitivity button shows, its caption painted in: the picture of
// the animation on screen matches the button painted with exactly that text.
bool paintsCaption(quarvel::Actor& button, const std::string& caption) {
    const std::string name = button.getAnimation();
    int state = -1;
    for (const auto& [prefix, s] : {std::pair{"idle", 0}, {"selected", 1}, {"pressed", 2}})
        if (name.rfind(prefix, 0) == 0) state = s;
    quarvel::AbstractAnimation* shownNow = button.currAnimationInterface();
    if (state < 0 || !shownNow || !shownNow->getCurrentImage()) return false;
    const Ref<platform::BitmapData> image = shownNow->getCurrentImage();
    const quarvel::datagen::Canvas painted = quarvel::datagen::menuButton(caption, state, image->width(), image->height());
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            if (image->getPixel32(x, y) != painted.get(x, y)) return false;
    return true;
}

TEST_F(Calibration, TheSensitivityButtonReadsTheStepOfTheSettingInForce) {
    // A setting outside the five steps is stored by an older run: shown as
    // the first step, and the next press goes on from there.
    ASSERT_TRUE(startOnScene());
    gamepad().sensitivity = 70;
    gamepad().save();
    ASSERT_TRUE(startOnScene());
    Ref<quarvel::Actor> button = actor(32);
    ASSERT_TRUE(button);
    EXPECT_TRUE(paintsCaption(*button, "SENS 0")) << shown(32);
    EXPECT_DOUBLE_EQ(gamepad().sensitivity, 20);
    EXPECT_EQ(storedRecord("gamepad")->get("sensitivity"), Dynamic(70));

    // Each press: the setting, the dead zone the engine uses and the caption.
    struct Step {
        double setting;
        const char* caption;
    };
    for (const Step& s : {Step{35, "SENS 25"}, {50, "SENS 50"}, {65, "SENS 75"}, {80, "SENS 100"}, {20, "SENS 0"},
                          {35, "SENS 25"}}) {
        SCOPED_TRACE(s.caption);
        click(kSensitivity, 40);
        EXPECT_DOUBLE_EQ(gamepad().sensitivity, s.setting);
        EXPECT_DOUBLE_EQ(quarvel::Input::joySensitivity, s.setting / 100);
        EXPECT_EQ(storedRecord("gamepad")->get("sensitivity"), Dynamic(s.setting));
        EXPECT_TRUE(paintsCaption(*button, s.caption)) << shown(32);
    }

    // A fresh record: the default setting and its caption.
    std::filesystem::remove(recordFile("gamepad"));
    ASSERT_TRUE(startOnScene());
    button = actor(32);
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(gamepad().sensitivity, 65);
    EXPECT_TRUE(paintsCaption(*button, "SENS 75")) << shown(32);
}

TEST_F(Calibration, EscapeEndsARunningCalibrationAsBackDoesKeepingTheAssignmentInForce) {
    struct Case {
        const char* what;
        bool calibratedBefore;
        int caught;     // controls given a key before Escape
        bool inWindow;  // Escape inside the 600 ms window of the next control's key
    };
    const Case cases[] = {
        {"at the first prompt, never calibrated", false, 0, false},
        {"inside the first window, never calibrated", false, 0, true},
        {"after three controls, calibrated before", true, 3, false},
        {"inside the window of the last control, calibrated before", true, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(recordFile("gamepad"));
        ASSERT_TRUE(startOnScene());
        if (c.calibratedBefore) calibrateAll();
        ASSERT_FALSE(gamepad().isCalibrationNow);
        const std::string assignment = Dynamic(gamepad().controlsMap).toString();
        const std::string mapped = Dynamic(quarvel::Input::getJoyControlMap()).toString();
        const bool recordBefore = std::filesystem::exists(recordFile("gamepad"));
        const std::string stored = recordBefore ? Dynamic(storedRecord("gamepad")).toString() : std::string();

        click(kCalibrate, 35);
        if (!pad) attachPad();
        ASSERT_TRUE(gamepad().isCalibrationNow);
        for (int i = 0; i < c.caught; ++i) push(i, 62);
        ASSERT_EQ(gamepad().currentControl, kControls[c.caught]);
        if (c.inWindow) push(c.caught, 10);
        trace->clear();
        tap(SDLK_ESCAPE, 100);  // past the window's end

        EXPECT_FALSE(gamepad().isCalibrationNow);
        EXPECT_TRUE(gamepad().helpLabel.empty());
        EXPECT_FALSE(traced("finishCalibration"));
        EXPECT_FALSE(traced("Select Key: " + std::string(kControls[c.caught]) + " -> " + key(c.caught)));
        EXPECT_EQ(gamepad().isCalibrated, c.calibratedBefore);
        EXPECT_EQ(Dynamic(gamepad().controlsMap).toString(), assignment);
        EXPECT_EQ(Dynamic(quarvel::Input::getJoyControlMap()).toString(), mapped);
        EXPECT_EQ(std::filesystem::exists(recordFile("gamepad")), recordBefore);
        if (recordBefore) {
            EXPECT_EQ(Dynamic(storedRecord("gamepad")).toString(), stored);
        }
        // And back to the title, as BACK goes.
        EXPECT_TRUE(traced("Switching to scene 62"));
        EXPECT_TRUE(onScene(kTitleScene));

        SDL_JoystickDetachVirtual(index);
        index = -1;
        pad = nullptr;
    }
}

TEST_F(Calibration, ThePadsOwnKeyForBackIsCaughtDuringACalibrationNotTakenAsEscape) {
    ASSERT_TRUE(startOnScene());
    calibrateAll();
    ASSERT_EQ(gamepad().controlsMap->get("Exit"), Dynamic(key(10)));
    click(kCalibrate, 35);
    ASSERT_TRUE(gamepad().isCalibrationNow);
    trace->clear();
    push(10, 62);
    EXPECT_TRUE(gamepad().isCalibrationNow);
    EXPECT_TRUE(traced("Select Key: left -> " + key(10)));
    EXPECT_EQ(gamepad().currentControl, "right");
    EXPECT_FALSE(traced("Switching to scene 62"));
    // Escape ends it; back in the scene, with no calibration running, the
    // same key is BACK.
    tap(SDLK_ESCAPE, 20);
    ASSERT_FALSE(gamepad().isCalibrationNow);
    ASSERT_TRUE(onScene(kTitleScene));
    quarvel::Script::switchScene(kCalibration, nullptr, nullptr);
    ASSERT_TRUE(onScene(kCalibration));
    trace->clear();
    push(10, 20);
    EXPECT_TRUE(traced("Switching to scene 62"));
}

TEST_F(Calibration, TheCalibratedGravityUpButtonTurnsGravityInTheFirstTutorial) {
    ASSERT_TRUE(startOnScene());
    calibrateAll();
    ASSERT_FALSE(gamepad().isCalibrationNow);
    EXPECT_EQ(gamepad().controlsMap->get("gravityUp"), Dynamic(key(6)));
    quarvel::Script::switchScene(kFirstLevel, nullptr, nullptr);
    ASSERT_TRUE(onScene(kFirstLevel));
    steps(150);  // the player lands
    EXPECT_DOUBLE_EQ(quarvel::Script::getValueForScene("GravityControl", "_gravityDirection").toFloat(), 0);
    push(6, 30);
    EXPECT_DOUBLE_EQ(quarvel::Script::getValueForScene("GravityControl", "_gravityDirection").toFloat(), 1);
}

TEST_F(Calibration, EnteringTheSceneTwiceTurnsJoystickEventsOnOnce) {
    ASSERT_TRUE(startOnScene());
    tap(SDLK_ESCAPE, 20);
    ASSERT_TRUE(onScene(kTitleScene));
    // Back in through the settings panel's GAMEPAD button.
    steps(100);
    click(kSettings, 60);
    click(kGamepadButton, 40);
    ASSERT_TRUE(onScene(kCalibration));
    // Each button press reaches the calibration once: one press, one control.
    steps(20);
    click(kCalibrate, 35);
    ASSERT_TRUE(gamepad().isCalibrationNow);
    attachPad();
    trace->clear();
    push(0, 62);
    EXPECT_FALSE(traced("dublicate key:"));
    EXPECT_EQ(gamepad().currentControl, "right");
    push(1, 62);
    EXPECT_FALSE(traced("dublicate key:"));
    EXPECT_EQ(gamepad().currentControl, "up");
}

// The prompt is centred on the screen, also where the stage is wider than
// the 640-wide scene and the scene's centre stands left of the screen's.
TEST_F(Calibration, ThePromptIsOneCentredLineFromY440) {
    const struct Case {
        const char* what;
        platform::Capabilities::Screen screen;
    } cases[] = {{"the stage's own size", {640, 480, 72}}, {"a 16:9 screen", {1280, 720, 72}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen = c.screen;
        ASSERT_TRUE(startOnScene(true));
        if (!game->hasGL()) GTEST_SKIP() << "no GL";
        const std::vector<std::uint32_t> before = game->harness.readFrame();
        // The button's scene point in window pixels: the stage scaled, the
        // scene centred on it.
        click({static_cast<int>((kCalibrate.x - quarvel::Script::getScreenX()) * quarvel::Engine::screenScaleX +
                                quarvel::Engine::screenOffsetX),
               static_cast<int>((kCalibrate.y - quarvel::Script::getScreenY()) * quarvel::Engine::screenScaleY +
                                quarvel::Engine::screenOffsetY)},
              35);
        ASSERT_TRUE(gamepad().isCalibrationNow);
        const std::vector<std::uint32_t> after = game->harness.readFrame();
        ASSERT_EQ(before.size(), after.size());
        ASSERT_FALSE(after.empty());
        // The stage at the window's size: k window pixels to a stage pixel,
        // the stage 480 high.
        const int width = game->app().config().width, height = static_cast<int>(after.size()) / width;
        ASSERT_EQ(width, static_cast<int>(c.screen.width));
        const double k = height / 480.0;
        // What changed below the buttons is the prompt.
        int top = height, bottom = -1, left = width, right = -1;
        for (int y = static_cast<int>(390 * k); y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
                if (before[i] == after[i]) continue;
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GE(bottom, 0) << "no prompt drawn";
        EXPECT_GE(top / k, 440 - 0.5) << top;
        EXPECT_LE(top / k, 444) << top;
        EXPECT_LT((bottom - top) / k, 24) << "one line";
        EXPECT_NEAR((left + right) / 2.0, width / 2.0, 4 * k) << left << ".." << right;
        EXPECT_GT((right - left) / k, 200) << "the whole prompt";
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
}
