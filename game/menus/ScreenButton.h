#pragma once
// "ScreenButton": an actor that is a menu button. It shows its state through
// the actor's animations "idle", "selected" and "pressed" followed by
// `animPrefix` (so "idleOn", "selected25", or plain "pressed"), is pressed by
// the mouse (on the press of the button over the actor, also when the pointer
// arrives with the press or the release comes in the same step) or by the
// message _customEvent_press (a key listener of the scene sends it), and
// 300 ms after a press does the first of these its attributes ask for:
//
//   1. `behavior` and `initEventName` set: calls that method of the scene
//      behaviour `behavior` (nothing when the scene has no such enabled
//      behaviour); during the call lastButton is this button, and the handler
//      may change its caption by writing `animPrefix`;
//   2. `Command` set: "exit" saves the settings, shuts the store service down,
//      finishes the analytics holder and ends the application;
//   3. `LayerName` set: only the trace "layer finded";
//   4. `SceneName` set: enters that scene (1 s fade-out, 2 s fade-in, black);
//      a name that names no scene is traced and nothing changes.
//
// When it starts, a button whose `behavior` and `loadEventName` are set calls
// that method the same way, so that the handler can show the current value.
//
// One press of any button per 300 ms: while a press is pending (waitFor) no
// button takes a press or changes its animation under the mouse. Buttons join
// the group `Group` of the registry made by initButtons(); a scene script
// locks and unlocks whole groups with enableButtons().
//
// The attributes are named by their fields in the data.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class ScreenButton : public ActorBehavior<ScreenButton> {
    RUNTIME_CLASS()
public:
    // From a press to its action, ms; also the lock of all buttons.
    static constexpr double kPressDelay = 300;

    using GameScript::GameScript;
    static const auto& attributes();

    std::string SceneName;
    std::string LayerName;
    std::string Command;
    std::string HideLayers;  // kept, no effect
    std::string GrayLayers;  // kept, no effect
    bool IsEnabled = true;
    std::string ButtonName;  // kept, no effect
    std::string Group = "none";
    std::string behavior;
    std::string initEventName;
    std::string loadEventName;
    std::string changeEventName;  // kept, no effect
    bool IsSwitcher = false;
    std::string animPrefix;
    bool boolValue = false;  // kept, no effect

    // The button whose load or press handler runs; null before the first.
    static runtime::Ref<ScreenButton> lastButton;
    // A press is pending.
    static bool waitFor;
    // Group name -> the buttons that joined it (an array), in the order they
    // started; null until the first initButtons().
    static runtime::Ref<runtime::Map> groups;

    // A new, empty registry (lastButton and waitFor stay).
    static void initButtons();
    // Sets IsEnabled of every button of the group; nothing for a group that
    // is not in the registry, or without a registry.
    static void enableButtons(const std::string& name, bool enabled);
    // The statics as a new run has them.
    static void resetForTesting();

    void init() override;
    // The caption: sets animPrefix (and tells its listeners). The shown
    // animation changes at the button's next state change.
    void setCaption(const std::string& prefix);
    void _customEvent_press();
    // Guards, the pressed animation, and the action kPressDelay ms later.
    void press();

private:
    void onMouse(std::int32_t state);
    void act();
    // Calls the scene behaviour's method with this button as lastButton;
    // false when the scene has no such enabled behaviour.
    bool callHandler(const std::string& method);
    // Shows "<state><animPrefix>".
    void show(const char* state);
    void exitGame();
};

}  // namespace scripts
