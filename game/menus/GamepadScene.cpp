/*
 * Connects the calibration scene's keys, buttons and drawing to the Gamepad singleton, which holds
 * the assignment, the sensitivity and the calibration state. Raw gamepad events pass through
 * pressKey and releaseKey to actionKey, while the Exit control has its own listener; padExit_
 * links the two, so that a key being caught does not also leave the scene. The button handlers
 * answer through ScreenButton::lastButton, which ScreenButton sets just before it calls them.
 */
#include "game/menus/GamepadScene.h"

#include <cmath>
#include <utility>

#include "engine/graphics/transitions/Transition.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "engine/data/Font.h"
#include "game/menus/ScreenButton.h"
#include "game/services/Gamepad.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/SceneSwitch.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// The stored sensitivity as one of the five steps; any other value is 20.
std::int32_t sensitivityStep() {
    Ref<Gamepad> pad = Gamepad::getInstance();
    for (std::int32_t s : Gamepad::kSensitivitySteps)
        if (pad->sensitivity == s) return s;
    // Corrects the stored value as well as the result: a stored 40 is replaced by 20, and the next
    // button press then gives 35. Nothing is saved to disk by this function itself.
    pad->sensitivity = Gamepad::kSensitivitySteps.front();
    return Gamepad::kSensitivitySteps.front();
}

}  // namespace

const auto& GamepadScene::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

GamepadScene::GamepadScene() {
    GamepadScene* self = this;
    // Registered on construction and not in init, so onDraw relies on its own guards and on
    // nothing that init prepares.
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->onDraw(runtime::arg(a, 0)); }));
}

void GamepadScene::init() {
    Gamepad::getInstance()->init();
    analogScales = runtime::make<runtime::IntMap>();
    const std::pair<std::int32_t, const char*> shownAs[] = {{20, "0"}, {35, "25"}, {50, "50"}, {65, "75"}, {80, "100"}};
    for (const auto& [step, shown] : shownAs) analogScales->set(step, Dynamic(shown));
    GamepadScene* self = this;
    addAnyGamepadPressedListener(listener([self](runtime::Args a) { self->pressKey(runtime::arg(a, 0).toString()); }));
    addAnyGamepadReleasedListener(listener([self](runtime::Args a) { self->releaseKey(runtime::arg(a, 0).toString()); }));
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            if (!self->enabled() || !runtime::arg(a, 0).toBool()) return;
                            // Swallows the one Exit that pressKey marked as the gamepad's.
                            // Clearing the mark here lets another Exit in the same step, such as
                            // one from Escape, through.
                            if (self->padExit_) {
                                self->padExit_ = false;
                                return;
                            }
                            // As BACK: a running calibration is dropped.
                            Gamepad::getInstance()->cancelCalibration();
                            enterSceneNamed(kTitleScene, createFadeOut(1, Dynamic(0)), createFadeIn(2, Dynamic(0)),
                                            "GamepadScene");
                        }));
    // Clears the mark at each step; otherwise one that met no Exit event would swallow a later,
    // genuine Escape.
    everyStep(&Self::endStep);
}

void GamepadScene::endStep() { padExit_ = false; }

void GamepadScene::pressKey(const std::string& key) {
    if (!enabled()) return;
    QTRACE("press key: " + key);
    Ref<Gamepad> pad = Gamepad::getInstance();
    // A key of the assignment in force that drives "Exit" has just pressed that
    // control as well; while a calibration runs it is only a key to catch.
    const Dynamic control = quarvel::Input::getJoyControlMap()->get(key);
    // Tested before actionKey receives the key, so the decision rests on the calibration state as
    // it was when the key arrived.
    if (pad->isCalibrationNow && control.isString() && control.stringValue() == "Exit") padExit_ = true;
    pad->actionKey(key, true);
}

void GamepadScene::releaseKey(const std::string& key) {
    if (!enabled()) return;
    QTRACE("release key: " + key);
    Gamepad::getInstance()->actionKey(key, false);
}

void GamepadScene::press_calibration() { Gamepad::getInstance()->startCalibration(); }

void GamepadScene::showStep() {
    // Without a current button there is nothing to caption. Without the table, before init, the
    // caption becomes empty.
    if (!ScreenButton::lastButton) return;
    const Dynamic shown = analogScales ? analogScales->get(sensitivityStep()) : Dynamic();
    ScreenButton::lastButton->setCaption(shown.isString() ? shown.stringValue() : std::string());
}

void GamepadScene::load_analog_sens() {
    // Called for its correction of the stored value, which showStep would not reach when there is
    // no current button.
    sensitivityStep();
    showStep();
}

void GamepadScene::press_analog_sens() {
    Ref<Gamepad> pad = Gamepad::getInstance();
    const std::int32_t now = sensitivityStep();
    // The steps lie 15 apart, so a listed value plus 15 is the next one: 65 gives 80, and 80 wraps
    // to 20. The new value must be stored before showStep, which reads it back from the singleton.
    pad->sensitivity = now == 80 ? 20 : now + 15;
    showStep();
    QTRACE("change sensitivity = " + runtime::numberToString(pad->sensitivity));
    pad->save();
    quarvel::Input::setJoySensitivity(pad->sensitivity / 100);
}

void GamepadScene::onDraw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    // Reads the instance directly, so a missing one only means that no prompt is drawn.
    Ref<Gamepad> pad = Gamepad::instance;
    if (!g || !enabled() || !pad || !pad->isCalibrationNow) return;
    Ref<quarvel::Font> font = Script::getFont(kPromptFont);
    if (font && g->font != font) g->setFont(font);
    const double w = penTextWidth(*g, pad->helpLabel);
    // Half the text width is taken off the screen's middle: a 200 wide prompt on an 800 wide
    // screen starts at 300. The font is set before measuring because the width is taken from the
    // pen.
    g->drawString(pad->helpLabel, Script::getScreenWidth() * 0.5 - w / 2, kPromptY);
}

const runtime::ClassInfo& GamepadScene::staticClass() {
    return defineBehavior<Self>("scripts.GamepadScene", [](auto& b) {
        b.field("analogScales", &Self::analogScales)
            .method("init", &Self::init)
            .method("pressKey", &Self::pressKey)
            .method("releaseKey", &Self::releaseKey)
            .method("press_calibration", &Self::press_calibration)
            .method("press_analog_sens", &Self::press_analog_sens)
            .method("load_analog_sens", &Self::load_analog_sens)
            .method("onDraw", &Self::onDraw);
    });
}

}  // namespace scripts
