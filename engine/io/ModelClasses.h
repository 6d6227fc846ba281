#pragma once
// Registers the game-data classes with the class registry: the database, the
// game model and its records, every resource kind and the readers.

namespace quarvel {

void registerModelDataClasses();

}  // namespace quarvel
