#pragma once
// The game's compiled-in settings as the engine reads them: statics of the
// game's settings class, looked up by name, so that the engine does not depend
// on the game's code. A missing class or static gives the caller's fallback.

#include <cstdint>
#include <string_view>

#include "runtime/Dynamic.h"

namespace quarvel {

class GameSettings {
public:
    // The registered name of the game's settings class.
    static constexpr std::string_view CLASS_NAME = "scripts.MyAssets";

    // Null when the class or the static is missing.
    static runtime::Dynamic get(std::string_view name);
    static bool flag(std::string_view name, bool fallback);
    static std::int32_t integer(std::string_view name, std::int32_t fallback);
    static double number(std::string_view name, double fallback);
    // The smoothing flag of every bitmap draw ("antialias"; off when unset).
    static bool antialias() { return flag("antialias", false); }
};

}  // namespace quarvel
