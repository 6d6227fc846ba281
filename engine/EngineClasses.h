#pragma once
// One call that registers every class of the runtime, the platform layer and
// the engine by name, for the game binary and the tests. Safe to call again.

namespace quarvel {

void registerEngineClasses();

}  // namespace quarvel
