#pragma once
// The event scripts of the game's first two scenes: the logo (scene 63),
// which shows the logo for five seconds and moves on to the title, and the
// title (scene 62), whose Enter presses the first menu button.

#include "game/events/EventScripts.h"

namespace scripts {

// Puts the camera on actor 1 and fades it in over 1 s; at 4 s fades it out
// over 1 s; at 5 s switches to the title (0.1 s fade-out, 1 s fade-in, black).
class SceneEvents63 : public SceneEvents {
public:
    static constexpr std::int32_t kLogo = 1;
    static constexpr std::int32_t kTitleScene = 62;
    static constexpr double kShow = 4000, kFade = 1000;  // ms

    using SceneEvents::SceneEvents;
    void init() override;
};

// Puts the camera on actor 1, hides the panels "about" and "settings" and
// lets Enter press the button of actor 21.
class SceneEvents62 : public SceneEvents {
public:
    static constexpr std::int32_t kCameraTarget = 1;
    static constexpr std::int32_t kEnterButton = 21;

    using SceneEvents::SceneEvents;
    void init() override;
};

}  // namespace scripts
