#pragma once
// The game's compiled-in settings as the engine reads them: statics of the
// game's settings class, looked up by name, so that the engine does not depend
// on the game's code. The application names that class before the engine
// starts; a class not named or not registered, or a missing static, gives the
// caller's fallback.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Dynamic.h"

namespace quarvel {

class GameSettings {
public:
    // Told by the application before the engine starts: the registered class
    // that holds the game's settings (also its asset class).
    static void use(std::string className);
    // Empty until the application names one.
    static const std::string& className();
    // The game's first scene: the setting "initSceneID", else 0.
    static std::int32_t firstScene();

    // Null when the class or the static is missing.
    static runtime::Dynamic get(std::string_view name);
    static bool flag(std::string_view name, bool fallback);
    static std::int32_t integer(std::string_view name, std::int32_t fallback);
    static double number(std::string_view name, double fallback);
    // The smoothing flag of every bitmap draw ("antialias"; off when unset).
    static bool antialias() { return flag("antialias", false); }
};

}  // namespace quarvel
