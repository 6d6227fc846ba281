#pragma once
// Registers the collision records and masks by name. Safe to call more than once.

namespace quarvel {
void registerCollisionClasses();
}
