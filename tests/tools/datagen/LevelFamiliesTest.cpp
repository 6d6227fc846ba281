// The level table's families, read from the fifty maps: each family
// first appears in a level that brings no other new family and says what it
// is on a sign, and comes back in at least two later levels beside other
// things that matter to the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/datagen/LevelFamilies.h"
#include "tools/datagen/Levels.h"

using namespace quarvel::datagen;

namespace {

using levelfamilies::families;
using levelfamilies::Family;

bool uses(const std::set<char>& on, const Family& f) { return levelfamilies::holds(on, f); }

// The legend characters of the table's levels by id.
std::map<int, std::set<char>> tableLevels() {
    std::vector<std::string> errors;
    std::map<int, std::set<char>> out;
    for (const auto& [id, level] : levelfamilies::tableMaps(&errors)) out[id] = levelfamilies::charactersOf(level);
    EXPECT_EQ(errors, std::vector<std::string>{});
    return out;
}

}  // namespace

TEST(LevelFamilies, EachIsIntroducedAloneWithASignAndUsedTwiceMore) {
    const std::map<int, std::set<char>> levels = tableLevels();
    ASSERT_EQ(levels.size(), 50u);
    ASSERT_EQ(levels.rbegin()->first, 49);
    // where each family first appears
    std::map<std::string, int> first;
    for (const Family& f : families())
        for (const auto& [id, on] : levels)
            if (uses(on, f)) {
                first[f.name] = id;
                break;
            }
    const std::set<char> signs = {'I', 'N', 'H', '_'}, hazards = {'^', 'X', 'B'};
    for (const Family& f : families()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(first.count(f.name)) << "in no level";
        const int intro = first[f.name];
        const std::set<char>& on = levels.at(intro);
        // alone: no other family is new there
        for (const Family& g : families()) {
            if (g.name == f.name) continue;
            EXPECT_NE(first[g.name], intro) << "introduced beside " << g.name << " in " << intro;
        }
        EXPECT_TRUE(std::any_of(signs.begin(), signs.end(), [&](char c) { return on.count(c) != 0; }))
            << "level " << intro << " has no sign saying what it is";
        // later, beside another family or a hazard
        int again = 0;
        for (const auto& [id, later] : levels) {
            if (id <= intro || !uses(later, f)) continue;
            bool other = std::any_of(hazards.begin(), hazards.end(), [&](char c) {
                return later.count(c) != 0 && std::find(f.needs.begin(), f.needs.end(), c) == f.needs.end();
            });
            for (const Family& g : families()) other = other || (g.name != f.name && uses(later, g));
            again += other ? 1 : 0;
        }
        EXPECT_GE(again, 2) << "first in level " << intro;
    }
}

// The first level holding spikes, still crushers or bricks says on a plate
// or a labelled sign what each does.
TEST(LevelFamilies, TheFirstLevelWithEachHazardSaysWhatItDoes) {
    struct Hazard {
        char legend;
        const char* word;  // a sign about it names it so
    };
    const std::vector<Hazard> hazards = {{'^', "SPIKE"}, {'X', "CRUSHER"}, {'B', "BRICK"}};
    const std::map<int, Level> maps = levelfamilies::tableMaps();
    for (const Hazard& h : hazards) {
        SCOPED_TRACE(std::string(1, h.legend));
        int first = -1;
        for (const auto& [id, level] : maps)
            if (levelfamilies::charactersOf(level).count(h.legend)) {
                first = id;
                break;
            }
        ASSERT_GE(first, 0);
        const Level& level = maps.at(first);
        bool said = false;
        for (const std::string& row : level.rows)
            for (char ch : row) {
                const LevelObject* o = level.object(ch);
                if (!o || (o->base != 'N' && o->base != 'I')) continue;
                for (const LevelObject::Setting& s : o->settings)
                    said = said || ((s.attribute == "text" || s.attribute == "Label") && s.value.find(h.word) != std::string::npos);
            }
        EXPECT_TRUE(said) << "no plate or sign of level " << first << " names \"" << h.word << "\"";
    }
}

// Both hint pictures come in at least three levels each.
TEST(LevelFamilies, EachHintPictureIsUsedInThreeLevels) {
    const std::map<int, std::set<char>> levels = tableLevels();
    for (char hint : {'H', '_'}) {
        std::vector<int> in;
        for (const auto& [id, on] : levels)
            if (on.count(hint)) in.push_back(id);
        EXPECT_GE(in.size(), 3u) << "the hint '" << hint << "' is in " << in.size() << " levels";
    }
}
