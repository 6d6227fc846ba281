#pragma once
// Registers the scene's classes by name: its description, placements, layers,
// regions and terrain.

namespace quarvel {

void registerSceneClasses();

}  // namespace quarvel
