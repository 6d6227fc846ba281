#pragma once
// "Pause", carried by the hub and every level: "showPause" or the window
// losing focus pauses the game (the engine's pause: the scene's actors and
// the timed tasks stand), the screen is dimmed under "PAUSED" and the keys
// that go on; "showPause", "hidePause" or "Exit" (Escape) resumes, and the
// Escape that resumes does nothing else. While the engine is paused the other
// behaviours' controls stand (gamePaused() in BehaviorSupport.h). A pause
// asked for during a transition waits for its end; a scene entered while the
// engine is still paused pauses its own actors too.

#include "game/support/GameScript.h"

namespace scripts {

class Design_805_805_Pause : public SceneBehavior<Design_805_805_Pause> {
    RUNTIME_CLASS()
public:
    static constexpr int kFont = 270;
    // The dimming over the scene while paused.
    static constexpr double kDimAlpha = 0.6;
    // Under "PAUSED", in the same font (its glyphs: capitals, digits, marks).
    static constexpr const char* kKeysText = "P OR ESC: GO ON";
    // Top of the keys line below the top of "PAUSED", in lines of the font.
    static constexpr double kKeysGap = 2;

    using GameScript::GameScript;
    static const auto& attributes();

    void init() override;
    void draw(const runtime::Dynamic& g);

private:
    void toggle();
    void resume();
    void requestPause();
    void update();
    // The engine's pause applied to this scene's actors.
    bool pausedHere_ = false;
    // A pause asked for while a transition ran.
    bool pending_ = false;
    // Escape asked to go on; done in the next update, after the key pass.
    bool resume_ = false;
};

}  // namespace scripts
