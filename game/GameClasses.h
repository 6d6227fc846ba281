#pragma once
// The game's classes by name: every class the engine or the data can name
// ("scripts.<class>"), registered from one table, and the run's objects that
// a test forgets in one call.

namespace scripts {

// Registers every game class (again: nothing changes).
void registerGameClasses();

// Forgets every object of the run (the level table, the achievements, the
// store connection, the analytics holder, the gamepad mapping, the music) and
// restores the store's local stand-in, as a new process starts (tests).
void resetGameServicesForTesting();

}  // namespace scripts
