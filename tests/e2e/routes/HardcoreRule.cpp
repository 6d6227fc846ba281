/*
 * Judges a hardcore level against its base and words the rules it breaks. Levels pair up by name
 * alone: baseOf strips the suffix and looks for a level with the remaining name and a map.
 * measureMaps fills in the layout share and the hazard counts from two parsed maps, and leaves the
 * turns and worst times for its caller to add. hardcoreFaults then judges a measure when the
 * numbers it needs are present.
 */
#include "tests/e2e/routes/HardcoreRule.h"

#include <algorithm>
#include <cstdio>

#include "tools/datagen/DataSet.h"

namespace e2e {

using namespace quarvel::planner;

// Hubs and files that fail to parse are left out. Of two files with the same scene, the later one
// stays in the map.
std::map<int, quarvel::datagen::Level> mapsByScene() {
    std::map<int, quarvel::datagen::Level> out;
    for (const auto& [file, text] : quarvel::datagen::builtInLevels()) {
        std::string error;
        quarvel::datagen::Level level = quarvel::datagen::parseLevel(text, file, error);
        if (error.empty() && !level.header.hub) out[level.header.scene] = std::move(level);
    }
    return out;
}

namespace {

// Returns 0 for a place outside the map, so rows of unequal length can be compared without
// padding.
char legendAt(const quarvel::datagen::Level& l, std::size_t row, std::size_t col) {
    if (row >= l.rows.size() || col >= l.rows[row].size()) return 0;
    const char c = l.rows[row][col];
    const quarvel::datagen::LevelObject* o = l.object(c);
    return o ? o->base : c;
}

std::string format(const char* f, double a, double b) {
    char line[160];
    std::snprintf(line, sizeof line, f, a, b);
    return line;
}

}  // namespace

double sharedCells(const quarvel::datagen::Level& a, const quarvel::datagen::Level& b) {
    const std::size_t rows = std::max(a.rows.size(), b.rows.size());
    std::size_t cols = 0, same = 0;
    for (const auto* l : {&a, &b})
        for (const std::string& r : l->rows) cols = std::max(cols, r.size());
    // A cell missing from both maps matches nothing but still counts in the total, so ragged or
    // extra rows lower the share: 58 equal cells of a 12 by 5 map give 0.967.
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c) same += legendAt(a, r, c) == legendAt(b, r, c) && legendAt(a, r, c) != 0;
    return rows * cols > 0 ? static_cast<double>(same) / static_cast<double>(rows * cols) : 0;
}

int hazards(const LevelWorld& w) {
    return static_cast<int>(std::count_if(w.things.begin(), w.things.end(), [](const Thing& t) {
        return t.role == Role::Deadly || t.role == Role::Bulk || t.role == Role::Brick;
    }));
}

bool isHardcore(const TableLevel& level) {
    const std::string suffix = " hardcore";
    // Strictly longer, so a name made of the suffix alone does not count as hardcore.
    return level.name.size() > suffix.size() &&
           level.name.compare(level.name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const TableLevel* baseOf(const std::vector<TableLevel>& levels, const TableLevel& hard) {
    if (!isHardcore(hard)) return nullptr;
    const std::string baseName = hard.name.substr(0, hard.name.size() - std::string(" hardcore").size());
    for (const TableLevel& base : levels)
        if (base.name == baseName && base.world) return &base;
    return nullptr;
}

HardcoreMeasure measureMaps(const quarvel::datagen::Level& hard, const quarvel::datagen::Level& base) {
    HardcoreMeasure m;
    m.kept = sharedCells(hard, base);
    std::string error;
    const LevelWorld h = worldOf(hard, error), b = worldOf(base, error);
    m.hazards = hazards(h);
    m.baseHazards = hazards(b);
    return m;
}

std::vector<std::string> hardcoreFaults(const HardcoreMeasure& m) {
    if (!m.baseFound) return {"its base level has no map"};
    std::vector<std::string> out;
    if (m.kept && *m.kept < kKeptLayout)
        out.push_back(format("keeps %.1f %% of its base's cells, less than %.0f %%", *m.kept * 100, kKeptLayout * 100));
    if (m.hazards && m.baseHazards && *m.hazards <= *m.baseHazards)
        out.push_back(format("holds %.0f hazards, no more than its base's %.0f", *m.hazards, *m.baseHazards));
    // With a base of 6 turns, 7 is a fault and 8 is not.
    if (m.turns && m.baseTurns && *m.turns < *m.baseTurns + kHardcoreMoreTurns)
        out.push_back(format("takes %.0f turns, fewer than two more than its base's %.0f", *m.turns, *m.baseTurns));
    if (m.worst && m.baseWorst && *m.worst <= *m.baseWorst)
        out.push_back(format("the person-timing worst %.2f s is no longer than its base's %.2f s", *m.worst, *m.baseWorst));
    return out;
}

}  // namespace e2e
