#pragma once
// Registers the physics layer's statics by name (body flags and types, the
// contact listener's next key). Safe to call more than once.

namespace quarvel {
void registerPhysicsClasses();
}
