/*
 * Aims the camera, then enables joystick input whether or not the camera target exists.
 */
#include "game/events/CalibrationEvents.h"

#include "engine/input/Input.h"
#include "engine/world/Actor.h"
#include "game/events/ButtonKeys.h"

namespace scripts {

void SceneEvents71::init() {
    followActor(kCameraTarget, "SceneEvents_71");
    quarvel::Input::enableJoystick();
}

}  // namespace scripts
