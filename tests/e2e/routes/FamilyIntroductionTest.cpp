// Introductions that are played: the first level holding a family makes its
// route use it (ride, press, take, break, open, be shown, pass), read from the
// replay of the route on the engine, not only from the map; the bricks of
// every level with bricks are stood on; and the levels the hub opens before
// the tutorial of the side turns need only the keys the first two tutorials
// played, or show the side turns' hint before their first side turn. And
// the late hardcore levels twist their bases in four kinds of way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "tests/e2e/routes/HardcoreRule.h"
#include "tests/e2e/routes/LevelRoutes.h"
#include "tests/tools/datagen/LevelFamilies.h"

using namespace e2e;
using namespace quarvel::planner;

namespace {

// The table's level by id; its world is empty for a level without a map.
const TableLevel& levelOf(int id) {
    static const std::vector<TableLevel> levels = tableLevels();
    return levels.at(static_cast<std::size_t>(id));
}

std::string familyName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string out;
    for (const char* c = levelfamilies::families()[info.param].name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

// The levels holding bricks that give way; a brick given a fixed id is a
// scripted actor that only looks like one (the pan of level 30).
std::vector<int> levelsWithBricks() {
    std::vector<int> out;
    for (const auto& [id, level] : levelfamilies::tableMaps()) {
        bool bricks = false;
        for (const std::string& row : level.rows)
            for (char ch : row) {
                const quarvel::datagen::LevelObject* o = level.object(ch);
                bricks = bricks || (o ? o->base == 'B' && o->id < 0 : ch == 'B');
            }
        if (bricks) out.push_back(id);
    }
    return out;
}

}  // namespace

class PlayedRoute : public LevelRoutes {
protected:
    struct Played {
        RouteResult route;
        std::map<std::string, std::int64_t> touched;  // family -> the step it was first used
    };
    // The level's route played on the engine, kept in a file and replayed from it.
    Played play(const TableLevel& level) {
        Played out;
        out.route = route(level);
        EXPECT_EQ(out.route.failure, "") << "level " << level.id;
        if (!out.route.failure.empty()) return out;
        const std::filesystem::path file = folder_.path() / (std::to_string(level.id) + ".route");
        saveRoute(level, out.route, file);
        EXPECT_EQ(replay(level, file, 3, &out.touched), "") << "level " << level.id;
        std::printf("level %2d %-26s uses:", level.id, level.name.c_str());
        for (const auto& [name, step] : out.touched) std::printf(" [%s at step %lld]", name.c_str(), static_cast<long long>(step));
        std::printf("\n");
        return out;
    }
    testsupport::TempDir folder_;
};

class FamilyIntroduction : public PlayedRoute, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FamilyIntroduction, ItsFirstLevelsRouteUsesIt) {
    const levelfamilies::Family& f = levelfamilies::families()[GetParam()];
    const int first = levelfamilies::firstLevelOf(levelfamilies::tableMaps(), f);
    ASSERT_GE(first, 0) << f.name << " is in no level";
    const TableLevel& level = levelOf(first);
    ASSERT_TRUE(level.world) << "level " << first;
    const Played p = play(level);
    EXPECT_TRUE(p.touched.count(f.name)) << "the route of level " << first << " \"" << level.name << "\", the first with the "
                                         << f.name << ", never " << levelfamilies::verb(f.touch) << " it";
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyIntroduction, ::testing::Range<std::size_t>(0, levelfamilies::families().size()),
                         familyName);

class BrickLevel : public PlayedRoute, public ::testing::WithParamInterface<int> {};

TEST_P(BrickLevel, ItsRouteStandsOnABrick) {
    const TableLevel& level = levelOf(GetParam());
    ASSERT_TRUE(level.world);
    const Played p = play(level);
    EXPECT_TRUE(p.touched.count("brick")) << "the route of level " << level.id << " \"" << level.name
                                          << "\" never stands on a brick";
}

INSTANTIATE_TEST_SUITE_P(Bricks, BrickLevel, ::testing::ValuesIn(levelsWithBricks()),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

// The hub opens its doors in id order: levels 2-4 come before the third
// tutorial (id 5), which teaches the side turns.
TEST_F(PlayedRoute, TheLevelsBeforeTheThirdTutorialNeedOnlyWhatTheFirstTwoPlayed) {
    std::map<Key, int> taught;  // key -> the tutorial that played it first
    for (int id : {0, 1}) {
        const Played p = play(levelOf(id));
        for (const KeyInput& k : p.route.keys) taught.emplace(k.key, id);
    }
    for (int id : {2, 3, 4}) {
        SCOPED_TRACE("level " + std::to_string(id));
        const TableLevel& level = levelOf(id);
        ASSERT_TRUE(level.world);
        const Played p = play(level);
        std::map<Key, std::int64_t> firstPress;
        for (const KeyInput& k : p.route.keys) firstPress.emplace(k.key, k.press);
        const auto hint = p.touched.find("hint with the keys A and D");
        for (const auto& [key, press] : firstPress) {
            if (taught.count(key)) continue;
            const bool side = key == Key::GravityLeft || key == Key::GravityRight;
            if (side && hint != p.touched.end() && hint->second <= press) continue;
            ADD_FAILURE() << "level " << id << " \"" << level.name << "\" needs the key " << keyName(key) << " at step " << press
                          << ", which tutorials 0 and 1 never used"
                          << (side ? (hint == p.touched.end() ? ", and no hint with A and D is shown"
                                                              : ", and its hint shows only at step " + std::to_string(hint->second))
                                   : "");
        }
    }
}

namespace {

// The cell of each legend character `c` on a map (an object's character
// counted as its legend character).
std::set<std::pair<int, int>> cellsOf(const quarvel::datagen::Level& l, char c) {
    std::set<std::pair<int, int>> out;
    for (std::size_t row = 0; row < l.rows.size(); ++row)
        for (std::size_t col = 0; col < l.rows[row].size(); ++col) {
            const char ch = l.rows[row][col];
            const quarvel::datagen::LevelObject* o = l.object(ch);
            if ((o ? o->base : ch) == c) out.emplace(static_cast<int>(col), static_cast<int>(row));
        }
    return out;
}

// The timing settings ("offTimer" of a floor button, "timeout" of a brick)
// of the objects a map places.
std::set<std::string> timingsOf(const quarvel::datagen::Level& l) {
    std::set<std::string> out;
    const std::set<char> on = [&] {
        std::set<char> s;
        for (const std::string& row : l.rows) s.insert(row.begin(), row.end());
        return s;
    }();
    for (const quarvel::datagen::LevelObject& o : l.header.objects)
        if (on.count(o.ch))
            for (const auto& s : o.settings)
                if (s.attribute == "offTimer" || s.attribute == "timeout") out.insert(s.attribute + " = " + s.value);
    return out;
}

// The twists a hardcore map makes to its base that the maps alone show.
std::set<std::string> mapTwists(const quarvel::datagen::Level& hard, const quarvel::datagen::Level& base) {
    std::set<std::string> out;
    const std::set<char> h = levelfamilies::charactersOf(hard), b = levelfamilies::charactersOf(base);
    // a door with its key or button is the recipe every one of them follows
    const std::set<std::string> recipe = {"key and door", "button and door"};
    for (const levelfamilies::Family& f : levelfamilies::families())
        if (!recipe.count(f.name) && levelfamilies::holds(h, f) && !levelfamilies::holds(b, f)) out.insert("a new family");
    if (cellsOf(hard, 'P') != cellsOf(base, 'P') || cellsOf(hard, 'E') != cellsOf(base, 'E')) out.insert("a changed start or exit");
    const std::set<std::string> ht = timingsOf(hard), bt = timingsOf(base);
    if (std::any_of(ht.begin(), ht.end(), [&](const std::string& t) { return !bt.count(t); })) out.insert("a timed element");
    return out;
}

// The stars the two runs took at the same cells, in the order the run took them.
std::vector<std::string> sharedStarOrder(const std::map<std::string, std::int64_t>& run,
                                         const std::map<std::string, std::int64_t>& other) {
    std::vector<std::pair<std::int64_t, std::string>> order;
    for (const auto& [name, step] : run)
        if (name.rfind("star at ", 0) == 0 && other.count(name)) order.emplace_back(step, name);
    std::sort(order.begin(), order.end());
    std::vector<std::string> out;
    for (const auto& [step, name] : order) out.push_back(name);
    return out;
}

}  // namespace

// The hardcore levels 41-49 do not all follow one recipe: each twists its
// base, and among them are four kinds of twist at least.
TEST_F(PlayedRoute, TheLateHardcoreLevelsTwistTheirBasesInFourWays) {
    const std::vector<TableLevel> levels = tableLevels();
    const std::map<int, quarvel::datagen::Level> maps = mapsByScene();
    std::set<std::string> kinds;
    for (int id = 41; id <= 49; ++id) {
        const TableLevel& hard = levels.at(static_cast<std::size_t>(id));
        const TableLevel* base = baseOf(levels, hard);
        ASSERT_TRUE(hard.world && base && base->world) << "level " << id;
        std::set<std::string> twists = mapTwists(maps.at(hard.scene), maps.at(base->scene));
        const Played h = play(hard), b = play(*base);
        const std::vector<std::string> hardOrder = sharedStarOrder(h.touched, b.touched),
                                       baseOrder = sharedStarOrder(b.touched, h.touched);
        if (hardOrder.size() >= 2 && hardOrder != baseOrder) twists.insert("another order");
        std::string list;
        for (const std::string& t : twists) list += " [" + t + "]";
        std::printf("level %d \"%s\" against level %d:%s\n", id, hard.name.c_str(), base->id, list.c_str());
        EXPECT_FALSE(twists.empty()) << "level " << id << " \"" << hard.name << "\" only adds a door and crushers";
        kinds.insert(twists.begin(), twists.end());
    }
    EXPECT_GE(kinds.size(), 4u) << "the hardcore levels 41-49 twist their bases in " << kinds.size() << " ways";
}
