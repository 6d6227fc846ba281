#pragma once
// One call that registers every class of the runtime, the platform layer and
// the engine by name, for the game binary and the tests. Safe to call again.
// Defined with the scripting interface (engine/script/EngineClasses.cpp), the
// engine's top folder, which sees every area; nothing in the engine calls it.

namespace quarvel {

void registerEngineClasses();

}  // namespace quarvel
