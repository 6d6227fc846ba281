#pragma once
// Registers the game-model classes (GameModel, Resource, Atlas, group and
// autotile records) with the class registry.

namespace quarvel {

void registerModelDataClasses();

}  // namespace quarvel
