/*
 * Lets the player assign gamepad buttons to the game's controls, stores the assignment and hands
 * it to the engine's input. Calibration runs as a loop: nextKey asks for a control, catchKey
 * counts presses, and a delayed call picks the winner through selectKey and moves on. New choices
 * gather in tempControlsMap and reach controlsMap when the last control is done, so a cancelled
 * run leaves the old assignment alone. Outside calibration, key events animate the on-screen
 * actors. init must come first, as it makes the maps the other methods use.
 */
#include "game/services/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/world/Actor.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Array;
using runtime::Dynamic;
using runtime::Map;
using runtime::Ref;


namespace {

// The name is the key in the maps, in the stored record and in the engine's mapping, and also the
// player actor's animation; the label is shown only in the help text.
struct GamepadControl {
    const char* name;
    const char* label;
};

// Calibration asks for the controls in this order. Renaming one orphans its stored assignment.
constexpr GamepadControl kGamepadControls[] = {
    {"left", "MOVE LEFT"},          {"right", "MOVE RIGHT"},       {"up", "MOVE UP"},
    {"down", "MOVE DOWN"},          {"gravityLeft", "GRAVITY LEFT"}, {"gravityRight", "GRAVITY RIGHT"},
    {"gravityUp", "GRAVITY UP"},    {"gravityDown", "GRAVITY DOWN"}, {"DoorEnterKey", "DOOR ENTER"},
    {"Restart", "RESTART LEVEL"},   {"Exit", "BACK"},
};

std::string gamepadText(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// A stored sensitivity: a finite number, kept between the calibration's
// lowest and highest step; anything else is the default.
double validSensitivity(const Dynamic& v) {
    // NAN stands in for a wrong type, so one test rejects wrong types, NaN and infinities. clamp
    // alone would pass NaN through.
    double s = v.isNumber() ? v.toFloat() : NAN;
    if (!std::isfinite(s)) return Gamepad::kDefaultSensitivity;
    // The steps must be in ascending order, as clamp requires its low bound not to exceed the high
    // one.
    return std::clamp<double>(s, Gamepad::kSensitivitySteps.front(), Gamepad::kSensitivitySteps.back());
}

}  // namespace

Gamepad::Gamepad() : controls(runtime::make<Array>()) {
    for (const GamepadControl& c : kGamepadControls) controls->push(Dynamic(c.name));
}

Gamepad::~Gamepad() = default;

// The order matters: the maps are filled with empty entries, load then writes stored keys into
// them, and make_mapping passes the result on.
void Gamepad::init() {
    isCalibrationNow = isCalibrated = isWaitForKey = false;
    controlsMap = runtime::make<Map>();
    tempControlsMap = runtime::make<Map>();
    controlNames = runtime::make<Map>();
    actorsMap = runtime::make<Map>();
    for (const GamepadControl& c : kGamepadControls) controlNames->set(c.name, Dynamic(c.label));
    helpLabel.clear();
    for (const Dynamic& c : controls->items) {
        // An empty key means that the control has no button.
        controlsMap->set(c.toString(), Dynamic(""));
        tempControlsMap->set(c.toString(), Dynamic(""));
        actorsMap->set(c.toString(), Dynamic());
    }
    load();
    make_mapping();
}

// Sensitivity is read even without a calibration, while the buttons are read only if one was
// completed.
void Gamepad::load() {
    Ref<platform::StorageRecord> record = platform::StorageRecord::open(kRecordName);
    QTRACE("Load Gamepad");
    const Ref<Map>& data = record->data();
    if (data->exists("isCalibrated")) isCalibrated = data->get("isCalibrated").toBool();
    if (data->exists("sensitivity")) {
        Dynamic s = data->get("sensitivity");
        sensitivity = validSensitivity(s);
        // Taken again unchecked, only to trace why the stored value was not used as it stood.
        const double stored = s.isNumber() ? s.toFloat() : NAN;
        if (!std::isfinite(stored))
            QTRACE("gamepad sensitivity is not a number, " + runtime::numberToString(sensitivity) + " used");
        else if (sensitivity != stored)
            QTRACE("gamepad sensitivity " + runtime::numberToString(stored) + " is out of range, " +
                   runtime::numberToString(sensitivity) + " used");
    }
    if (!isCalibrated) return;
    for (const Dynamic& c : controls->items) {
        std::string control = c.toString();
        Dynamic key = data->get(control);
        // A stored value that is not text leaves the control without a button.
        std::string id = key.isString() ? key.stringValue() : std::string();
        controlsMap->set(control, Dynamic(id));
        QTRACE("load gamepad: " + control + " - " + id);
    }
}

void Gamepad::make_mapping() {
    if (!isCalibrated) return;
    quarvel::Input::enableJoystick();
    // A new assignment replaces the old one whole: keys assigned before and not
    // now would otherwise still act.
    quarvel::Input::clearJoystickConfig();
    // Sensitivity is kept as a percentage and passed as a fraction: 50 becomes 0.5.
    quarvel::Input::setJoySensitivity(sensitivity / 100);
    for (const Dynamic& c : controls->items) {
        std::string control = c.toString();
        std::string key = gamepadText(controlsMap->get(control));
        if (key.empty()) continue;
        quarvel::Input::mapJoystickButton(key, control);
    }
}

// Writes the flag, the sensitivity and one entry a control, with an empty text for a control that
// has no button, so load finds the same set again.
void Gamepad::save() {
    Ref<platform::StorageRecord> record = platform::StorageRecord::open(kRecordName);
    // Rewritten whole; the file is replaced only by a successful flush.
    record->data()->entries.clear();
    const Ref<Map>& data = record->data();
    data->set("isCalibrated", Dynamic(isCalibrated));
    data->set("sensitivity", Dynamic(sensitivity));
    for (const auto& [control, key] : controlsMap->entries) {
        std::string id = gamepadText(key);
        data->set(control, Dynamic(id));
        QTRACE("save gamepad: " + control + " - " + id);
    }
    platform::FlushResult r = record->flush();
    // A failed flush is only traced; the assignment in memory stays in use.
    if (!r.ok) {
        QTRACE("Error: Failed to save - gamepad - " + r.error);
        return;
    }
    bool flushed = r.status == platform::FlushStatus::FLUSHED;
    QTRACE(flushed ? "FLUSHED" : "PENDING");
    if (flushed) QTRACE("Save Gamepad Settings: gamepad");
}

void Gamepad::startCalibration() {
    isCalibrationNow = true;
    // nextKey increments first, so -1 makes it begin with control 0.
    currentIndex = -1;
    isWaitForKey = false;
    for (const Dynamic& c : controls->items) tempControlsMap->set(c.toString(), Dynamic(""));
    // Set here as well because make_mapping returns early while nothing has been calibrated.
    quarvel::Input::setJoySensitivity(sensitivity / 100);
    if (gamepadActor) gamepadActor->setAnimation("off");
    nextKey();
}

// Moves to the next control and returns false at the end. With 11 controls, indices 0 to 10 each
// wait for a key and 11 finishes.
bool Gamepad::nextKey() {
    ++currentIndex;
    isWaitForKey = false;
    setAnimationToAll("idle");
    helpLabel.clear();
    if (currentIndex >= controls->length()) {
        QTRACE("next key: ENDED ");
        // finishCalibration comes before make_mapping because it sets isCalibrated, without which
        // make_mapping does nothing.
        finishCalibration();
        make_mapping();
        isCalibrationNow = false;
        return false;
    }
    currentControl = controls->get(currentIndex).toString();
    // A fresh map, so presses counted for the previous control do not influence this one.
    tempKeys = runtime::make<Map>();
    helpLabel = "press key for " + gamepadText(controlNames->get(currentControl)) + " action";
    QTRACE("next key: " + currentControl);
    setAnimationToControl(currentControl, "wait_calibration");
    if (playerActor) playerActor->setAnimation(currentControl);
    return true;
}

void Gamepad::actionKey(const std::string& key, bool pressed) {
    if (isCalibrationNow) {
        // Releases are ignored during calibration, so one push counts once.
        if (pressed) catchKey(key);
    } else {
        simulateKey(key, pressed);
    }
}

void Gamepad::catchKey(const std::string& key) {
    if (!isCalibrationNow) return;
    // A key already chosen for an earlier control is refused. The current control's entry is still
    // empty, so repeated presses of its own candidate get through and are counted.
    for (const auto& [control, assigned] : tempControlsMap->entries) {
        if (gamepadText(assigned) == key) {
            QTRACE("dublicate key:" + key);
            return;
        }
    }
    // Only the first accepted press for a control schedules the choice; later ones just add to the
    // counts until the delayed call runs.
    if (!isWaitForKey) {
        isWaitForKey = true;
        setAnimationToControl(currentControl, "calibrated");
        Ref<Gamepad> self(this);
        // A snapshot that lets the delayed call notice a cancellation: taken at 2, it no longer
        // matches once cancelCalibration has raised the counter to 3, and the call does nothing.
        // The captured reference keeps the object alive until then.
        const std::int32_t cancels = cancels_;
        quarvel::Script::runLater(600, Dynamic(runtime::fn([self, cancels](runtime::Args) {
                                      if (self->cancels_ != cancels) return Dynamic();
                                      self->selectKey();
                                      self->nextKey();
                                      return Dynamic();
                                  })));
    }
    tempKeys->set(key, Dynamic(tempKeys->get(key).toInt() + 1));
}

// The most pressed key wins: counts of 1 and 3 choose the second. The strict comparison keeps the
// first key met when counts are equal.
void Gamepad::selectKey() {
    if (!isCalibrationNow || currentControl.empty()) return;
    std::int32_t best = 0;
    std::string chosen;
    if (tempKeys) {
        for (const auto& [key, count] : tempKeys->entries) {
            if (count.toInt() > best) {
                best = count.toInt();
                chosen = key;
            }
        }
    }
    QTRACE("Select Key: " + currentControl + " -> " + chosen);
    tempControlsMap->set(currentControl, Dynamic(chosen));
}

void Gamepad::finishCalibration() {
    QTRACE("finishCalibration");
    for (const auto& [control, key] : tempControlsMap->entries) controlsMap->set(control, key);
    // Must be set before save, which writes this flag; load skips the buttons without it.
    isCalibrated = true;
    if (gamepadActor) gamepadActor->setAnimation("on");
    save();
}

void Gamepad::cancelCalibration() {
    if (!isCalibrationNow) return;
    QTRACE("cancelCalibration");
    // Invalidates a choice already scheduled by catchKey, which could otherwise act on a
    // calibration started later.
    ++cancels_;
    isCalibrationNow = isWaitForKey = false;
    helpLabel.clear();
    for (const Dynamic& c : controls->items) tempControlsMap->set(c.toString(), Dynamic(""));
    setAnimationToAll("idle");
    if (gamepadActor) gamepadActor->setAnimation(isCalibrated ? "on" : "off");
}

// The loop does not stop at a match, so every control holding the key is animated.
void Gamepad::simulateKey(const std::string& key, bool pressed) {
    if (isCalibrationNow) return;
    for (const auto& [control, assigned] : controlsMap->entries) {
        if (gamepadText(assigned) != key) continue;
        if (Ref<quarvel::Actor> a = controlActor(control)) a->setAnimation(pressed ? "pressed" : "idle");
    }
}

// "player" and "gamepad" are kept apart from the controls, so the animation calls for all controls
// leave them out. Other names are accepted only if init made an entry for them.
void Gamepad::addActor(const std::string& control, const Ref<quarvel::Actor>& actor) {
    QTRACE("addActor ");
    if (control == "player") {
        playerActor = actor;
    } else if (control == "gamepad") {
        gamepadActor = actor;
        if (gamepadActor) gamepadActor->setAnimation(isCalibrated ? "on" : "off");
    } else if (actorsMap->exists(control)) {
        QTRACE("add to map " + control + " - " + Dynamic(actor).toString());
        actorsMap->set(control, Dynamic(actor));
    }
}

// Gives null before init has made the map; callers test the result before using it.
Ref<quarvel::Actor> Gamepad::controlActor(const std::string& control) {
    return actorsMap ? actorsMap->get(control).as<quarvel::Actor>() : Ref<quarvel::Actor>();
}

void Gamepad::setAnimationToAll(const std::string& animation) {
    if (!actorsMap) return;
    for (const auto& [control, actor] : actorsMap->entries)
        if (Ref<quarvel::Actor> a = actor.as<quarvel::Actor>()) a->setAnimation(animation);
}

void Gamepad::setAnimationToControl(const std::string& control, const std::string& animation) {
    if (Ref<quarvel::Actor> a = controlActor(control)) a->setAnimation(animation);
}

}  // namespace scripts
