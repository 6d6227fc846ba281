#pragma once
// The scripting interface's part of the class registration.

namespace quarvel {

// Registers the behaviour, engine, actor and utility classes by name, and
// installs the scripting interface's hooks (installScriptLink).
void registerEngineBehaviorClasses();

// Installs the scripting interface's answers to ScriptLink. Touches no class
// entry: safe before main, where Script.cpp calls it too.
void installScriptLink();

}  // namespace quarvel
