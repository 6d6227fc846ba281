#pragma once
// The event script of the gamepad calibration scene (scene 71): the camera on
// actor 1 and the engine's joystick events on.

#include "game/events/EventScripts.h"

namespace scripts {

class SceneEvents71 : public SceneEvents {
public:
    static constexpr std::int32_t kCameraTarget = 1;

    using SceneEvents::SceneEvents;
    void init() override;
};

}  // namespace scripts
