#pragma once
// The levels of the table played on the engine: the planner's route played
// move by move with keys as the machine sends them (planned again from what
// the engine shows whenever the model expected otherwise), by the machine or
// by a player whose every key press and release comes 60 ms early to 100 ms
// late, each on its own (the player anticipates a landing it foresees); the keys
// kept in a route file and replayed from it on a fresh run from fresh
// storage, the stars read back from disk by a new start; and the walk keys
// alone held on the engine from the level's start.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/world/Actor.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/support/TempDir.h"
#include "tools/planner/Planner.h"

namespace e2e {

struct TableLevel {
    int id = 0;
    std::string name;
    int scene = -1;
    std::optional<quarvel::planner::LevelWorld> world;
    std::filesystem::path data;  // the folder holding "assets/"; empty: the game's own
};

// The fifty levels, with the scene of their name and the world of their map.
std::vector<TableLevel> tableLevels();
// Whether a row of the level table has this name.
bool inLevelTable(const std::string& name);
// The five seeds of a level's person-timing runs.
std::vector<std::uint32_t> personSeeds(int levelId);
// The least room of any key of a person's route from the level's start, on
// the model, steps up to `cap`.
quarvel::planner::LeastMargin personMargin(const quarvel::planner::LevelWorld& world, int cap = 20);
// Spearman's rank correlation of the pairs (ties share their mean rank).
double spearman(const std::vector<std::pair<double, double>>& xy);

// The shape of a route: its keys' names in the order pressed, a key pressed
// again right after itself counted once (a walk made in two moves is one walk).
std::vector<std::string> routeShape(const std::vector<quarvel::planner::KeyInput>& keys);
// Two routes play alike when their shapes are the same but for the last
// walk (into the exit, either way).
bool alike(const std::vector<std::string>& a, const std::vector<std::string>& b);
std::string shapeText(const std::vector<std::string>& shape);

// The name a replay's `touched` gives the star of a cell when it is taken.
std::string starKey(int column, int row);

// A move the engine showed to fail from a resting place.
struct Barred {
    int cellX, cellY, gravity;
    std::uint32_t stars;
    quarvel::planner::Move::Kind kind;
    int arg;
    bool operator<(const Barred& o) const;
};

// Where the player was when a move ended.
struct Checkpoint {
    std::int64_t step;
    int cellX, cellY;
};

// The keys of a route and where its moves ended, as a route file keeps them.
struct RouteKeys {
    std::vector<quarvel::planner::KeyInput> keys;  // steps from the level's start
    std::vector<Checkpoint> checkpoints;
    std::int64_t endStep = 0;  // the step the level was complete by
};

struct RouteResult : RouteKeys {
    bool done = false;
    std::string failure;
    int plannedTurns = -1, turns = 0, moves = 0, replans = 0, attempts = 0;
    std::int64_t states = 0, exitStep = 0;
    double planSeconds = 0;  // wall time in the planner
    // A person's: each key press and release, steps off its planned time as played
    std::vector<std::int64_t> offTimes;
};

class LevelRoutes : public LevelPlay {
protected:
    LevelRoutes() : LevelPlay(kLevel) {}
    // Every test keeps its records in a folder of its own.
    void SetUp() override;
    void TearDown() override;

    // The closed loop: plan, play a move, compare, plan again where the engine
    // differs; a move that died is barred and the level tried again. With
    // `personSeed`, the person's closed loop (see personRoute).
    RouteResult route(const TableLevel& level, std::optional<std::uint32_t> personSeed = std::nullopt);
    // A fresh run from a route file's keys alone; empty when it ends the level
    // with `stars` stars and, for a level of the table, a new start reads them
    // from disk. With `touched`, the families (by name) the player used on the
    // way and the stars he took (`starKey`), each with the step it was first
    // used at.
    std::string replay(const TableLevel& level, const std::filesystem::path& routeFile, int stars = 3,
                       std::map<std::string, std::int64_t>* touched = nullptr);
    // The walk keys alone from the level's start (right held 60 s, left held,
    // right then left, left then right): which of them finish the level, or empty.
    std::string walkFinishes(const TableLevel& level);

    static std::filesystem::path routeFolder();
    static std::filesystem::path routeFile(const TableLevel& level);
    static void saveRoute(const TableLevel& level, const RouteResult& r, const std::filesystem::path& file);
    // A route file read back; empty `error` when it reads whole.
    static RouteKeys loadRoute(const std::filesystem::path& file, std::string& error);

private:
    // A fresh run of the scene on fresh storage, the random numbers from a fixed seed.
    bool restart(const TableLevel& level);
    // A new start that reads the records from disk: the level's saved stars.
    int savedStars(const TableLevel& level);
    runtime::Ref<quarvel::Actor> me();
    bool mine(const char* behavior, const char* field);
    std::int64_t now() { return game.harness.steps() - base_; }
    bool dead();
    bool exited();
    bool complete();
    bool over() { return dead() || exited() || complete(); }
    bool rested();
    std::string cell();
    void tick();
    // Ticks until `done` holds, at most `limit` steps.
    template <class F>
    bool tickUntil(std::int64_t limit, F&& done) {
        for (std::int64_t i = 0; i < limit; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    quarvel::planner::PlayerState engineState(const quarvel::planner::LevelWorld& w);
    // Plays one move; the keys it pressed go to `keys`.
    void play(const quarvel::planner::PlayerState& from, const quarvel::planner::Move& m,
              std::vector<quarvel::planner::KeyInput>& keys);
    // Notes the families the player uses in this step that `touched` lacks.
    void noteTouches(std::map<std::string, std::int64_t>& touched);
    // A person: every key press and release off its time by a delay drawn
    // from the seed, -kPersonEarly .. kPersonLate steps. The person foresees on
    // the model where the player comes to rest and may press the next key
    // before it does, while it still lands (not before the last key is up);
    // a death ends the run. Where the engine is not where the model has it,
    // the person waits for the player to rest and plans again from there.
    RouteResult personRoute(const TableLevel& level, std::uint32_t seed);
    // Restarts the level and waits for the player to rest; false with `out.failure` when it does not.
    bool startRoute(const TableLevel& level, RouteResult& out);
    // After the exit: the step of the level's end, or a failure.
    void endRoute(RouteResult& out);
    // Plays a move from the model's state `from` at the press step now, the
    // key up `releaseOff` steps off its time; the step the key went up.
    std::int64_t playOff(const quarvel::planner::PlayerState& from, const quarvel::planner::Move& m,
                         std::int64_t releaseOff, std::vector<quarvel::planner::KeyInput>& keys);
    // Whether the engine has the player where the model state has it.
    bool shows(const quarvel::planner::PlayerState& s);
    // A person's delay of the next key event, steps.
    std::int64_t offTime();

    testsupport::TempDir store_;
    std::int64_t base_ = 0;
    std::map<std::int32_t, std::int64_t> brickStood_, pressedAt_;
    // Floor buttons: the step each last went on and off; breaking platforms: the step each broke.
    std::map<std::int32_t, std::int64_t> switchedOn_, switchedOff_, brokeAt_;
    std::vector<runtime::Ref<quarvel::Actor>> switches_;  // floor buttons and breaking platforms
    runtime::Ref<quarvel::Actor> me_;
    std::vector<runtime::Ref<quarvel::Actor>> watched_;  // bricks not yet stood on, buttons not yet pressed
    std::optional<std::mt19937> lateness_;
};

}  // namespace e2e
