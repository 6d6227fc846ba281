#pragma once
// Registers the game-data classes with the class registry: the database, the
// game model and its records, every resource kind and the readers; and makes
// the game model's and the scenes' readers theirs (GameModelReader,
// SceneReader). Safe to call again.

namespace quarvel {

void registerModelDataClasses();

}  // namespace quarvel
