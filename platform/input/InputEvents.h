#pragma once
// All input event classes, and their registration with the class registry.

#include "platform/input/JoystickEvent.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"

namespace platform {

// Registers the input events by name ("platform.events.KeyboardEvent", ...).
void registerInputClasses();

}  // namespace platform
