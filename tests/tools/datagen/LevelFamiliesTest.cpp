// The level table's object families, read from the fifty maps: each family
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

#include "tools/datagen/Levels.h"

using namespace quarvel::datagen;

namespace {

// Stands for a crusher given a path (its legend character is the still
// crusher's), which no map character is.
constexpr char kMovingCrusher = '\x01';

bool movesAlongAPath(const LevelObject& o) {
    return std::any_of(o.settings.begin(), o.settings.end(),
                       [](const LevelObject::Setting& s) { return s.behavior == "Follow Path" || s.behavior == "Platform"; });
}

struct Family {
    const char* name;
    std::vector<char> needs;  // legend characters that must all be on the map
};

const std::vector<Family>& families() {
    static const std::vector<Family> table = {
        {"moving platform", {'-'}},
        {"path follower", {'~'}},
        {"button and door", {'b', 'D'}},
        {"key and door", {'k', 'D'}},
        {"laser door", {'L'}},
        {"floor button, gate and lamp", {'T', 'G', 'R'}},
        {"breaking platform", {'='}},
        {"spinning wheel", {'O'}},
        {"moving crusher", {kMovingCrusher}},
    };
    return table;
}

// The legend characters a level's map uses (an object's character counted
// as its legend character, a moving crusher as its own).
std::set<char> charactersOf(const Level& level) {
    std::set<char> out;
    for (const std::string& row : level.rows)
        for (char ch : row) {
            const LevelObject* o = level.object(ch);
            out.insert(o && o->base == 'X' && movesAlongAPath(*o) ? kMovingCrusher : o ? o->base : ch);
        }
    return out;
}

bool uses(const std::set<char>& on, const Family& f) {
    for (char c : f.needs)
        if (!on.count(c)) return false;
    return true;
}

// The table's levels by id, from the file names "NN-name.level".
std::map<int, std::set<char>> tableLevels() {
    std::map<int, std::set<char>> out;
    for (const auto& [file, text] : builtInLevels()) {
        if (file.size() < 3 || file[2] != '-' || !std::isdigit(static_cast<unsigned char>(file[0])) ||
            !std::isdigit(static_cast<unsigned char>(file[1])))
            continue;
        std::string error;
        const Level level = parseLevel(text, file, error);
        EXPECT_EQ(error, "") << file;
        out[std::atoi(file.substr(0, 2).c_str())] = charactersOf(level);
    }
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
            bool other = std::any_of(hazards.begin(), hazards.end(), [&](char c) { return later.count(c) != 0; });
            for (const Family& g : families()) other = other || (g.name != f.name && uses(later, g));
            again += other ? 1 : 0;
        }
        EXPECT_GE(again, 2) << "first in level " << intro;
    }
}
