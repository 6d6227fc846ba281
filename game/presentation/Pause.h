#pragma once
// "Pause", carried by the hub and every level: "showPause" or the window
// losing focus pauses the game (the engine's pause: the scene's actors and
// the timed tasks stand), the screen is dimmed under "PAUSED"; "showPause" or
// "hidePause" resumes. While the engine is paused the other behaviours' controls
// stand (gamePaused() in BehaviorSupport.h). A pause asked for during a
// transition waits for its end; a scene entered while the engine is still
// paused pauses its own actors too.

#include "game/support/GameScript.h"

namespace scripts {

class Design_805_805_Pause : public SceneBehavior<Design_805_805_Pause> {
    RUNTIME_CLASS()
public:
    static constexpr int kFont = 270;
    // The dimming over the scene while paused.
    static constexpr double kDimAlpha = 0.6;

    using GameScript::GameScript;
    static const auto& attributes();

    void init() override;
    void draw(const runtime::Dynamic& g);

private:
    void toggle();
    void requestPause();
    void update();
    // The engine's pause applied to this scene's actors.
    bool pausedHere_ = false;
    // A pause asked for while a transition ran.
    bool pending_ = false;
};

}  // namespace scripts
