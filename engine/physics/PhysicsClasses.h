#pragma once
// Registers the physics layer's classes by name: the Box2D handles (with the
// body flags and types), the contact listener and filter. Safe to call more
// than once.

#include "engine/physics/PhysicsHandles.h"

namespace quarvel {

void registerPhysicsClasses();

}  // namespace quarvel
