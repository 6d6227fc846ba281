#pragma once
// Registers Point, Rectangle, Matrix and ColorTransform by name
// ("platform.geom.Point" ...). Safe to call more than once.

namespace platform {
void registerGeomClasses();
}
