#pragma once
// A hardcore level is its base made harder: it keeps most of the base's
// cells, holds more hazards, takes at least two turns more, and the player
// with a person's timing needs longer for it. The measures of a pair of maps
// and the rules they break.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/routes/LevelRoutes.h"
#include "tools/datagen/Levels.h"
#include "tools/planner/LevelWorld.h"

namespace e2e {

constexpr double kKeptLayout = 0.75;
constexpr int kHardcoreMoreTurns = 2;

// The parsed map of each scene of the built-in levels.
std::map<int, quarvel::datagen::Level> mapsByScene();
// The share of the cells of the larger map that hold the same thing in both
// (an object's character counted as its legend character).
double sharedCells(const quarvel::datagen::Level& a, const quarvel::datagen::Level& b);
// The things of a level that kill or give way under the player.
int hazards(const quarvel::planner::LevelWorld& w);
// The level "<name>" of "<name> hardcore" among `levels`; null for a level
// that is no hardcore one or whose base has no map.
const TableLevel* baseOf(const std::vector<TableLevel>& levels, const TableLevel& hard);
bool isHardcore(const TableLevel& level);

struct HardcoreMeasure {
    bool baseFound = true;
    std::optional<double> kept;                  // the share of the base's cells kept
    std::optional<int> hazards, baseHazards;
    std::optional<int> turns, baseTurns;         // T of the routes the engine played
    std::optional<double> worst, baseWorst;      // the person-timing player's worst times, s
};
// The measures two maps give without playing them.
HardcoreMeasure measureMaps(const quarvel::datagen::Level& hard, const quarvel::datagen::Level& base);
// The rules `m` breaks, one line each; a measure left out is not judged.
std::vector<std::string> hardcoreFaults(const HardcoreMeasure& m);

}  // namespace e2e
