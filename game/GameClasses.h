#pragma once
// Registers the game's classes by name (the engine creates them from the data).

namespace scripts {

void registerGameClasses();

}  // namespace scripts
