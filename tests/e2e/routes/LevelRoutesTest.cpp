// Every level of the table that has a map, played on the engine by the
// closed loop, its keys kept in <build>/routes/ and replayed from that file on
// a fresh run from fresh storage to the level's end with three stars read back
// from disk; the walk keys alone held on the engine. Then the table's rules:
// T rises along the table, a hardcore level keeps its base's layout and adds
// hazards and two turns or more, every route ends within 120 s, no two levels
// share a route and none but the first is one move or one turn. And the proof's own
// checks shown to fail on levels and route files made to fail them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/LevelFactory.h"
#include "platform/storage/StorageRecord.h"
#include "tests/e2e/TestLevel.h"
#include "tests/e2e/routes/HardcoreRule.h"
#include "tests/e2e/routes/LevelRoutes.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Scenes.h"

using namespace e2e;
using namespace quarvel::planner;

TEST_F(LevelRoutes, EveryLevelWithAMapIsFinishedWithThreeStarsByItsReplayedRoute) {
    const std::vector<TableLevel> levels = tableLevels();
    // the folder holds this run's routes only
    std::error_code ec;
    std::filesystem::remove_all(routeFolder(), ec);
    std::map<int, int> turnsOf;
    std::map<std::string, std::string> levelOfKeys;  // a route's keys as text -> the first level played so
    std::vector<std::pair<std::string, std::vector<std::string>>> shapes;  // each level's route shape
    std::vector<std::string> missing, unfinished;
    for (const TableLevel& level : levels) {
        if (!level.world) {
            missing.push_back(std::to_string(level.id) + " " + level.name);
            ADD_FAILURE() << "level " << level.id << " \"" << level.name << "\" has no map";
            continue;
        }
        if (level.world->stars != 3) {
            unfinished.push_back(std::to_string(level.id) + " " + level.name + ": " + std::to_string(level.world->stars) +
                                 " stars");
            ADD_FAILURE() << "level " << level.id << " \"" << level.name << "\" has " << level.world->stars << " stars, not 3";
            continue;
        }
        SCOPED_TRACE("level " + std::to_string(level.id) + " \"" + level.name + "\"");
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(walkFinishes(level), "") << "the walk keys alone finish it";
        const auto t1 = std::chrono::steady_clock::now();
        const RouteResult r = route(level);
        const auto t2 = std::chrono::steady_clock::now();
        if (!r.failure.empty()) {
            ADD_FAILURE() << "level " << level.id << " \"" << level.name << "\": " << r.failure;
            std::printf("level %2d %-26s NO ROUTE: %s\n", level.id, level.name.c_str(), r.failure.c_str());
            continue;
        }
        const std::filesystem::path file = routeFile(level);
        saveRoute(level, r, file);
        const double seconds = r.exitStep / 100.0;
        std::printf("level %2d %-26s T %2d  moves %3d  route %6.2f s  states %lld%s\n", level.id, level.name.c_str(),
                    r.turns, r.moves, seconds, static_cast<long long>(r.states),
                    r.turns != r.plannedTurns ? ("  (first planned with " + std::to_string(r.plannedTurns) + ")").c_str() : "");
        EXPECT_LE(seconds, 120) << "the route ends after 120 s";
        // T: the turns of the route the engine played and the replay repeats
        turnsOf[level.id] = r.turns;
        // No two levels alike: every route its own, in its keys and in its
        // shape (the order of its turns and walks), more than one move but in
        // the first tutorial, two turns at least from level 2 on.
        std::string keys;
        for (const quarvel::planner::KeyInput& k : r.keys)
            keys += std::to_string(static_cast<int>(k.key)) + " " + std::to_string(k.press) + " " +
                    std::to_string(k.release) + "\n";
        const std::string name = std::to_string(level.id) + " \"" + level.name + "\"";
        if (const auto [at, fresh] = levelOfKeys.emplace(keys, name); !fresh)
            ADD_FAILURE() << "level " << name << " is finished by the same route as level " << at->second;
        const std::vector<std::string> shape = routeShape(r.keys);
        for (const auto& [other, otherShape] : shapes)
            if (alike(shape, otherShape))
                ADD_FAILURE() << "level " << name << " plays like level " << other << ": \"" << shapeText(shape)
                              << "\" against \"" << shapeText(otherShape) << "\"";
        shapes.emplace_back(name, shape);
        if (level.id > 0) {
            EXPECT_GT(r.moves, 1) << "one move finishes the level";
        }
        if (level.id >= 2) {
            EXPECT_GE(r.turns, 2) << "fewer than two gravity turns finish the level";
        }
        const std::string replayed = replay(level, file);
        const auto t3 = std::chrono::steady_clock::now();
        const auto wall = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
        std::printf("         %d planned again, %d runs; wall time: walks %.2f s, planner %.2f s, closed loop %.2f s, "
                    "replay %.2f s\n",
                    r.replans, r.attempts, wall(t0, t1), r.planSeconds, wall(t1, t2) - r.planSeconds, wall(t2, t3));
        EXPECT_EQ(replayed, "") << "the replay of level " << level.id << " \"" << level.name << "\" fails";
    }
    for (const auto& [what, list] : {std::pair{"levels without a map:", &missing}, {"maps that are no level yet:", &unfinished}}) {
        if (list->empty()) continue;
        std::printf("%s", what);
        for (const std::string& m : *list) std::printf(" [%s]", m.c_str());
        std::printf("\n");
    }

    // T rises along the table: normal levels but the tutorials, and the hardcore ones.
    for (const auto& [from, to] : {std::pair{2, 30}, std::pair{31, 49}}) {
        std::vector<std::pair<double, double>> xy;
        for (int id = from; id <= to; ++id)
            if (id != 5 && turnsOf.count(id)) xy.emplace_back(id, turnsOf[id]);
        if (xy.size() < 3) continue;
        const double rho = spearman(xy);
        std::printf("ids %d-%d: Spearman of T with the id %.3f over %zu levels\n", from, to, rho, xy.size());
        EXPECT_GE(rho, 0.8) << "T does not rise along ids " << from << "-" << to;
    }
    // A hardcore level is its base made harder: the layout kept, hazards and two turns added.
    const std::map<int, quarvel::datagen::Level> maps = mapsByScene();
    for (const TableLevel& hard : levels) {
        if (!hard.world || !isHardcore(hard)) continue;
        const TableLevel* base = baseOf(levels, hard);
        HardcoreMeasure m;
        if (base) {
            m = measureMaps(maps.at(hard.scene), maps.at(base->scene));
            if (turnsOf.count(hard.id)) m.turns = turnsOf[hard.id];
            if (turnsOf.count(base->id)) m.baseTurns = turnsOf[base->id];
            std::printf("level %2d %-26s keeps %.1f %% of the cells of level %d, hazards %d against %d, T %d against %d\n",
                        hard.id, hard.name.c_str(), *m.kept * 100, base->id, *m.hazards, *m.baseHazards, m.turns.value_or(-1),
                        m.baseTurns.value_or(-1));
        } else {
            m.baseFound = false;
        }
        for (const std::string& fault : hardcoreFaults(m)) ADD_FAILURE() << "\"" << hard.name << "\" " << fault;
    }
}

namespace {

// The key on the ceiling opens the door before the exit; a brick bridge on
// the way gives way behind the player.
const char* const kHandMade =
    "scene: 29\n"
    "object: y = k; buttonEvent.buttonId = 2\n"
    "object: z = D; doorEvent.buttonId = 2; doorEvent.TimeOut = 0.5; doorEvent.killAfter = 1\n"
    "map:\n"
    "SSSSSSSSSSSSSSSSSSSSSSSSSSS\n"
    "S.........y...............S\n"
    "S.........................S\n"
    "S.........................S\n"
    "S...................SSSSSSS\n"
    "S...................z.....S\n"
    "SP..*..*............z..*E.S\n"
    "S#####BBB##################\n"
    "SSSSS...SSSSSSSSSSSSSSSSSSS\n";

TableLevel handMade(const TestLevel& made, const std::string& text) {
    TableLevel level;
    level.id = 0;
    level.name = "first tutorial";
    level.scene = made.scene();
    level.data = made.folder();
    std::string error;
    level.world = worldOf(quarvel::datagen::parseLevel(text, "hand-made.level", error), error);
    EXPECT_EQ(error, "");
    return level;
}

}  // namespace

class HandMadeRoute : public LevelRoutes {
protected:
    void SetUp() override {
        LevelRoutes::SetUp();
        ASSERT_EQ(made_.error(), "");
        level_ = handMade(made_, kHandMade);
        ASSERT_TRUE(level_.world);
        route_ = route(level_);
        ASSERT_EQ(route_.failure, "");
        saveRoute(level_, route_, file_);
    }
    TestLevel made_{kHandMade};
    TableLevel level_;
    RouteResult route_;
    testsupport::TempDir folder_;
    std::filesystem::path file_ = folder_.path() / "hand-made.route";
};

TEST_F(HandMadeRoute, IsPlayedAndReplayedFromItsFile) {
    EXPECT_EQ(route_.plannedTurns, 2);
    EXPECT_EQ(replay(level_, file_), "");
    EXPECT_EQ(walkFinishes(level_), "");
    std::string error;
    const RouteKeys read = loadRoute(file_, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(read.keys.size(), route_.keys.size());
    for (std::size_t i = 0; i < read.keys.size(); ++i) {
        EXPECT_EQ(read.keys[i].key, route_.keys[i].key);
        EXPECT_EQ(read.keys[i].press, route_.keys[i].press);
        EXPECT_EQ(read.keys[i].release, route_.keys[i].release);
    }
    EXPECT_EQ(read.checkpoints.size(), route_.checkpoints.size());
    EXPECT_EQ(read.endStep, route_.endStep);
}

// A person's keys: every press and release drawn on its own, early as well as
// late, within the person's range, and the level still finished.
TEST_F(HandMadeRoute, APersonPressesAndReleasesEarlyAndLate) {
    std::int64_t earliest = 0, latest = 0;
    std::set<std::int64_t> seen;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const RouteResult r = route(level_, seed);
        EXPECT_EQ(r.failure, "") << "seed " << seed;
        EXPECT_EQ(r.offTimes.size(), 2 * r.keys.size()) << "seed " << seed;
        for (std::int64_t d : r.offTimes) {
            earliest = std::min(earliest, d);
            latest = std::max(latest, d);
            seen.insert(d);
        }
    }
    EXPECT_GE(earliest, -kPersonEarly);
    EXPECT_LE(latest, kPersonLate);
    EXPECT_LT(earliest, 0) << "no key came early";
    EXPECT_GT(latest, 6) << "no key came more than 60 ms late";
    EXPECT_GE(seen.size(), 8u) << "the delays are not drawn each on its own";
}

TEST_F(HandMadeRoute, TheReplayFailsWhenNoRecordIsWritten) {
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::FailWrite);
    const std::string replayed = replay(level_, file_);
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
    EXPECT_NE(replayed.find("saved record holds 0 stars"), std::string::npos) << replayed;
}

TEST_F(HandMadeRoute, TheReplayFailsWhenItsFileIsEdited) {
    std::vector<std::string> lines;
    {
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    const auto keyLines = [&] {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i][0] != '#' && lines[i].rfind("at ", 0) != 0 && lines[i].rfind("end", 0) != 0)
                out.push_back(i);
        return out;
    };
    ASSERT_GE(keyLines().size(), 3u);
    struct Edit {
        const char* what;
        std::function<std::vector<std::string>()> edited;
    };
    const std::vector<Edit> edits = {
        {"the last key left out", [&] {
             std::vector<std::string> e = lines;
             e.erase(e.begin() + static_cast<std::ptrdiff_t>(keyLines().back()));
             return e;
         }},
        {"the first key held half as long", [&] {
             std::vector<std::string> e = lines;
             std::istringstream words(e[keyLines().front()]);
             std::string key;
             long long press = 0, release = 0;
             words >> key >> press >> release;
             e[keyLines().front()] = key + " " + std::to_string(press) + " " + std::to_string(press + (release - press) / 2);
             return e;
         }},
        {"a turn's key changed", [&] {
             std::vector<std::string> e = lines;
             for (std::size_t i : keyLines())
                 if (e[i][0] == 'w' || e[i][0] == 's') {
                     e[i][0] = e[i][0] == 'w' ? 'a' : 'w';
                     break;
                 }
             return e;
         }},
        {"a line that does not read", [&] {
             std::vector<std::string> e = lines;
             e.insert(e.begin() + static_cast<std::ptrdiff_t>(keyLines().front()), "jump 10");
             return e;
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::vector<std::string> changed = edit.edited();
        ASSERT_NE(changed, lines);
        {
            std::ofstream out(file_);
            for (const std::string& l : changed) out << l << '\n';
        }
        EXPECT_NE(replay(level_, file_), "");
    }
}

TEST_F(LevelRoutes, TheWalkCheckFindsALevelFinishedByWalking) {
    // the exit at the right of a flat floor, and one behind a step up on the left
    struct Case {
        const char* map;
        const char* finishes;
    };
    const std::vector<Case> cases = {
        {"S..........S\nS..........S\nS.P.*.*.*E.S\nSSSSSSSSSSSS\n", "right held 60 s; right 30 s then left 30 s; left 30 s then right 30 s"},
        {"S..........S\nS..........S\nS.E.*.*.*P.S\nSSSSSSSSSSSS\n", "left held 60 s; right 30 s then left 30 s; left 30 s then right 30 s"},
        {"S..........S\nS..........S\nS.P.*.*.*S.S\nSSSSSSSSS.ES\nSSSSSSSSSSSS\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const std::string text = std::string("scene: 29\nmap:\nSSSSSSSSSSSS\n") + c.map;
        const TestLevel made(text);
        ASSERT_EQ(made.error(), "");
        EXPECT_EQ(walkFinishes(handMade(made, text)), c.finishes);
    }
}

namespace {

// The working folder the program started in: the game's start moves it.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// A map path as the caller gave it: absolute, or from the folder the program
// started in, or else from the source folder.
std::filesystem::path mapPath(const std::string& given) {
    const std::filesystem::path p(given);
    if (p.is_absolute() || std::filesystem::exists(kStartFolder / p)) return p.is_absolute() ? p : kStartFolder / p;
    if (const char* src = std::getenv("QUARVEL_SOURCE_DIR"); src && std::filesystem::exists(std::filesystem::path(src) / p))
        return std::filesystem::path(src) / p;
    return kStartFolder / p;
}

}  // namespace

// A map file of one's own, planned and played on the engine without
// rebuilding the game's data (with QUARVEL_ROUTE_PERSON=1 also by the player
// with a person's timing, under the five seeds the level's id gives):
//   QUARVEL_ROUTE_MAP=tools/datagen/levels/09-platforms.level build/tests/test_e2e_routes --gtest_filter='*MapFile*'
// It reports what it finds (the route, the stars, whether the walk keys alone
// finish it) and fails only when the map does not read, has no route, or the
// route's replay does not end it with every star; the level table's own rules
// are reported, not asked. A map whose scene the generated data lacks plays in
// the first tutorial's place.
TEST_F(LevelRoutes, AMapFileNamedByTheEnvironment) {
    const char* given = std::getenv("QUARVEL_ROUTE_MAP");
    if (!given || !*given) GTEST_SKIP() << "QUARVEL_ROUTE_MAP names no map";
    const std::filesystem::path path = mapPath(given);
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no map file " << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    quarvel::datagen::Level parsed = quarvel::datagen::parseLevel(text.str(), path.string(), error);
    ASSERT_EQ(error, "");
    TableLevel level;
    level.scene = parsed.header.scene;
    bool known = false;
    for (const auto& e : quarvel::datagen::gameSet().scenes) known = known || e.id == level.scene;
    std::string body = text.str();
    if (!known) {
        std::printf("scene %d is not in the generated data: played as scene 29\n", level.scene);
        const auto at = body.find("scene:");
        body.replace(at, body.find('\n', at) - at, "scene: 29");
        level.scene = 29;
    }
    for (const auto& e : quarvel::datagen::sceneTable())
        if (e.id == level.scene) level.name = e.name;
    const bool tabled = inLevelTable(level.name);
    level.id = scripts::LevelFactory::getFactory()->getID(level.name);
    const TestLevel made(body);
    ASSERT_EQ(made.error(), "");
    level.data = made.folder();
    level.world = worldOf(quarvel::datagen::parseLevel(body, path.string(), error), error);
    ASSERT_EQ(error, "");
    const int stars = level.world->stars;
    std::printf("map %s: scene %d \"%s\", %s\n", path.string().c_str(), level.scene, level.name.c_str(),
                tabled ? ("level " + std::to_string(level.id) + " of the level table").c_str() : "not in the level table");
    const std::string walks = walkFinishes(level);
    std::printf("walk keys alone: %s\n", walks.empty() ? "do not finish it" : ("finish it (" + walks + ")").c_str());
    const RouteResult r = route(level);
    ASSERT_EQ(r.failure, "");
    std::printf("route: T %d (first planned with %d), %d moves, exit at %.2f s, states %lld, %d planned again, %.2f s planning\n",
                r.turns, r.plannedTurns, r.moves, r.exitStep / 100.0, static_cast<long long>(r.states), r.replans, r.planSeconds);
    for (const KeyInput& k : r.keys) std::printf("  %s %lld %lld\n", keyName(k.key), static_cast<long long>(k.press), static_cast<long long>(k.release));
    const testsupport::TempDir folder;
    saveRoute(level, r, folder.path() / "map.route");
    const std::string replayed = replay(level, folder.path() / "map.route", stars);
    EXPECT_EQ(replayed, "");
    std::printf("replayed from its keys: %s\n",
                replayed.empty() ? ("ends it with " + std::to_string(stars) + " of " + std::to_string(stars) + " stars").c_str()
                                 : replayed.c_str());
    // What the level table asks of its rows, for a map meant to become one.
    std::vector<std::string> unlike;
    if (stars != 3) unlike.push_back("stars " + std::to_string(stars) + ", not 3");
    if (!walks.empty()) unlike.push_back("the walk keys alone finish it");
    if (r.exitStep > 12000) unlike.push_back("the route ends after 120 s");
    std::string rules;
    for (const std::string& u : unlike) rules += (rules.empty() ? "" : "; ") + u;
    std::printf("as a row of the level table: %s\n", rules.empty() ? "meets the rules a map can show alone" : rules.c_str());
    if (const char* person = std::getenv("QUARVEL_ROUTE_PERSON"); person && *person) {
        const LeastMargin margin = personMargin(*level.world);
        std::printf("person's route: least margin %d steps, %s\n", margin.steps, margin.key.c_str());
        for (std::uint32_t seed : personSeeds(level.id)) {
            const RouteResult p = route(level, seed);
            std::printf("person timing, seed %u: %s\n", seed,
                        p.failure.empty() ? (std::to_string(p.exitStep / 100.0) + " s, T " + std::to_string(p.turns)).c_str()
                                          : p.failure.c_str());
            EXPECT_EQ(p.failure, "") << "seed " << seed;
        }
    }
}

// Route shapes and when two play alike: the keys of the first three levels as
// they were (right, W, right, S, then right or left) are alike; a turn or a
// walk changed, added or left out elsewhere is another route.
TEST(RouteShape, RoutesOneKeyApartPlayAlike) {
    const auto keys = [](std::initializer_list<Key> list) {
        std::vector<KeyInput> out;
        std::int64_t step = 0;
        for (Key k : list) out.push_back({k, step, step + 5}), step += 10;
        return out;
    };
    using K = Key;
    const std::vector<KeyInput> tutorial = keys({K::Right, K::GravityUp, K::Right, K::GravityDown, K::Left}),
                                second = keys({K::Right, K::GravityUp, K::Right, K::GravityDown, K::Right}),
                                easy = keys({K::Right, K::GravityUp, K::Right, K::Right, K::GravityDown, K::Right, K::Right});
    EXPECT_EQ(shapeText(routeShape(easy)), "right w right s right");
    struct Case {
        std::vector<KeyInput> a, b;
        bool alike;
    };
    const std::vector<Case> cases = {
        {tutorial, second, true},  // the last walk changed
        {second, easy, true},      // the same shape, walks split in two moves
        {tutorial, easy, true},
        {second, keys({K::Right, K::GravityUp, K::Right, K::GravityDown}), true},  // no walk into the exit
        {second, keys({K::Right, K::GravityUp, K::Right, K::GravityDown, K::Right, K::GravityUp}), false},  // a turn more
        {second, keys({K::GravityRight, K::Right, K::GravityUp, K::Right, K::GravityDown, K::Right}), false},  // one first
        {second, keys({K::Right, K::GravityUp, K::Left, K::GravityDown, K::Right}), false},  // a walk the other way
        {second, keys({K::Right, K::GravityUp, K::Left, K::GravityRight, K::Down, K::GravityLeft}), false},
        {second, keys({K::GravityRight, K::GravityDown, K::Left}), false},
        {keys({K::GravityLeft, K::Up, K::GravityRight}), keys({K::Right, K::GravityLeft, K::Up, K::GravityRight}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shapeText(routeShape(c.a)) + " against " + shapeText(routeShape(c.b)));
        EXPECT_EQ(alike(routeShape(c.a), routeShape(c.b)), c.alike);
        EXPECT_EQ(alike(routeShape(c.b), routeShape(c.a)), c.alike);
    }
}
