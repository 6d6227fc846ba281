#pragma once
// Registers the display and geometry classes by name ("platform.display.Sprite",
// "platform.geom.Matrix", ...). Safe to call more than once.

namespace platform {
void registerDisplayClasses();
}
