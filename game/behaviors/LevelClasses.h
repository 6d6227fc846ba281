#pragma once
// The behaviours that make a level play: the level's scene behaviours
// ("Level", "GravityControl"), the player's ("Walking", "OnGround",
// "AnimationPlayer", "Camera Follow", "DiePlayer", "PlayerCollide") and the
// breakable brick's ("Unbreakable").

namespace scripts {

// Registers their classes by name.
void registerLevelClasses();

}  // namespace scripts
