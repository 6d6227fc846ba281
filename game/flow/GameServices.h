#pragma once
// The game's singletons of the run: the level table, the achievements, the
// store connection, the analytics holder, the gamepad mapping and the music.

namespace scripts {

// Registers their classes (and the store's score record) by name.
void registerServiceClasses();

// Forgets every one of them and restores the store's local stand-in, as a new
// process starts (tests).
void resetGameServicesForTesting();

}  // namespace scripts
