#pragma once
// What the services read and write of the player's progress, which the level
// table (game/flow) keeps. The level table links itself here when the game's
// classes are registered; the services never include the flow's headers, as
// the flow includes theirs. Unlinked, nothing is read (0, false) or saved.

#include <cstdint>
#include <string>

namespace scripts {

struct Progress {
    // The default prefix of the progress records' names.
    static constexpr const char* kDefaultPrefix = "user";

    // Opens the level table (under the default prefix unless it is open).
    void (*open)() = nullptr;
    // Opens the level table under `prefix` unless it is open already.
    void (*openAs)(const std::string& prefix) = nullptr;
    // Best stars, completed, finished without walking: by level id.
    std::int32_t (*starsOf)(std::int32_t levelId) = nullptr;
    bool (*completedOf)(std::int32_t levelId) = nullptr;
    bool (*handsOf)(std::int32_t levelId) = nullptr;
    // Saves the settings record, which keeps the achievements' counters.
    void (*saveParams)() = nullptr;

    static Progress& link();
};

}  // namespace scripts
