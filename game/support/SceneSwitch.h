#pragma once
// Entering a scene by its name, as the menus and the levels do it: the name
// is looked up in the game model's scene table and the switch is made with the
// caller's transitions. A name that names no scene is traced and the current
// scene stays.

#include <string>

#include "runtime/Dynamic.h"

namespace quarvel {
class Scene;
class Transition;
}

namespace scripts {

// The scene of the game model's table named `name`, or null (nothing traced).
runtime::Ref<quarvel::Scene> sceneNamed(const std::string& name);

// Switches to the scene named `name` with `leave` and `enter`; false (after
// the trace "<who>: no scene named "<name>"; staying") when no scene has that
// name.
bool enterSceneNamed(const std::string& name, const runtime::Ref<quarvel::Transition>& leave,
                     const runtime::Ref<quarvel::Transition>& enter, const char* who);

}  // namespace scripts
