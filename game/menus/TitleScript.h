#pragma once
// "TitleScript": the title menu. When the title scene starts it opens the
// level table, starts a new button registry, shows the cursor, hides the four
// panel layers, starts the store service, applies the stored volumes and
// starts the menu music; while the scene lasts it swings the title's rocks.
// The menu buttons ("ScreenButton") call its handlers by name: load_* when a
// button starts (to show the current value), press_* and close_* when one is
// pressed; the current button is ScreenButton::lastButton, whose caption the
// handlers change through its animPrefix.
//
// Volumes: music on channel 31 at musicOff ? 0 : musicVolume/100, effects on
// every other channel at soundOff ? 0 : soundVolume/100; every change saves
// the settings record. Escape ("Exit") closes an open panel; on the main menu
// it does nothing.
//
// The attributes are named by their fields in the data.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class TitleScript : public SceneBehavior<TitleScript> {
    RUNTIME_CLASS()
public:
    static constexpr double kDefaultSwing = 3000;  // ms
    static constexpr double kDefaultUnit = 30;     // px
    static constexpr std::int32_t kVolumeSound = 104;
    static constexpr const char* kFirstLevel = "first tutorial";
    static constexpr const char* kComic = "comix0";

    using GameScript::GameScript;
    static const auto& attributes();

    double dtime = 0;  // ms per swing; 0: kDefaultSwing
    double unit = 0;   // px per unit of a rock's deep; 0: kDefaultUnit
    bool firstInit = false;

    void init() override;
    // The per-step listener: update() while the menu is enabled.
    void onUpdate();
    // The first step's work: starts the rocks' swing once.
    void update();

    void load_newgame();
    void press_newgame();
    void load_music();
    void press_music();
    void load_sound();
    void press_sound();
    void load_music_scale();
    void press_music_scale();
    void load_sound_scale();
    void press_sound_scale();
    // Applies the volumes to the channels and saves the settings record.
    void update_sound();
    void press_about();
    void close_about();
    void press_settings();
    void close_settings();
    // A downward (right) or upward (left) swing lasting n swings.
    void moveRight(double n);
    void moveLeft(double n);

private:
    void swing(double n, double direction);
    void closePanels();
    void onEscape();
    bool panelOpen_ = false;
};

}  // namespace scripts
