// Every level of the table that has a map: the planner's route, played move by
// move on the engine with keys as the machine sends them (planned again from
// what the engine shows whenever the model expected otherwise), recorded as
// key input, kept in <build>/routes/, and replayed on a fresh run from fresh
// storage to the level's end with three stars saved. Then the table's rules:
// the walk keys alone finish no level, T rises along the table, a hardcore
// level takes more turns than its base, every route ends within 120 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/world/Actor.h"
#include "engine/utils/Random.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Scenes.h"
#include "tools/planner/Planner.h"

using namespace e2e;
using namespace quarvel::planner;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::uint64_t kRouteSeed = 38;
constexpr std::int32_t kRouteStarType = 14, kRouteBrickType = 36, kRouteButtonType = 347, kRouteKeyType = 349;
constexpr int kAttempts = 6;

SDL_Keycode sdlKey(Key k) {
    switch (k) {
        case Key::Left: return SDLK_LEFT;
        case Key::Right: return SDLK_RIGHT;
        case Key::Up: return SDLK_UP;
        case Key::Down: return SDLK_DOWN;
        case Key::GravityDown: return SDLK_s;
        case Key::GravityUp: return SDLK_w;
        case Key::GravityLeft: return SDLK_a;
        default: return SDLK_d;
    }
}

struct TableLevel {
    int id = 0;
    std::string name;
    int scene = -1;
    std::optional<LevelWorld> world;
    std::filesystem::path data;  // the folder holding "assets/"; empty: the game's own
};

// The fifty levels, with the scene of their name and the world of their map.
std::vector<TableLevel> tableLevels() {
    std::map<int, std::string> mapFiles;
    for (const auto& [file, text] : quarvel::datagen::builtInLevels()) {
        std::string error;
        const auto level = quarvel::datagen::parseLevel(text, file, error);
        if (error.empty() && !level.header.hub) mapFiles[level.header.scene] = file;
    }
    std::vector<TableLevel> out;
    for (int id = 0; id < scripts::LevelFactory::kLevelCount; ++id) {
        TableLevel l;
        l.id = id;
        l.name = scripts::LevelFactory::levelName(id);
        for (const auto& e : quarvel::datagen::sceneTable())
            if (e.name == l.name) l.scene = e.id;
        if (mapFiles.count(l.scene)) {
            std::string error;
            LevelWorld w = worldOfScene(l.scene, error);
            EXPECT_EQ(error, "") << l.name;
            if (error.empty()) l.world = std::move(w);
        }
        out.push_back(std::move(l));
    }
    return out;
}

double spearman(const std::vector<std::pair<double, double>>& xy) {
    const auto ranks = [&](bool first) {
        std::vector<std::size_t> order(xy.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const auto v = [&](std::size_t i) { return first ? xy[i].first : xy[i].second; };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v(a) < v(b); });
        std::vector<double> r(xy.size());
        for (std::size_t i = 0; i < order.size();) {
            std::size_t j = i;
            while (j + 1 < order.size() && v(order[j + 1]) == v(order[i])) ++j;
            for (std::size_t k = i; k <= j; ++k) r[order[k]] = (i + j) / 2.0 + 1;  // ties share the mean rank
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> a = ranks(true), b = ranks(false);
    const double n = static_cast<double>(xy.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < xy.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < xy.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// A move the engine showed to fail from a resting place.
struct Barred {
    int cellX, cellY, gravity;
    std::uint32_t stars;
    Move::Kind kind;
    int arg;
    bool operator<(const Barred& o) const {
        return std::tie(cellX, cellY, gravity, stars, kind, arg) < std::tie(o.cellX, o.cellY, o.gravity, o.stars, o.kind, o.arg);
    }
};

Barred barredOf(const PlayerState& s, const Move& m) {
    const int arg = m.kind == Move::Kind::Turn ? m.gravity
                    : m.kind == Move::Kind::Walk ? static_cast<int>(std::lround(m.target)) * 2 + (m.walk > 0)
                                                 : m.walk;
    return {s.cellX(), s.cellY(), s.gravity, s.stars, m.kind, arg};
}

// One step of the recorded route: where the player was when a move ended.
struct Checkpoint {
    std::int64_t step;
    int cellX, cellY;
};

struct RouteResult {
    bool done = false;
    std::string failure;
    int plannedTurns = -1, turns = 0, moves = 0, replans = 0, attempts = 0;
    std::int64_t states = 0, exitStep = 0, endStep = 0;
    double planSeconds = 0;  // wall time in the planner
    std::vector<KeyInput> keys;  // steps from the level's start
    std::vector<Checkpoint> checkpoints;
};

}  // namespace

class LevelRoutes : public LevelPlay {
protected:
    LevelRoutes() : LevelPlay(kLevel) {}

    // A fresh run of the scene on fresh storage, the random numbers from a fixed seed.
    bool restart(const TableLevel& level) {
        game.stop();
        scripts::resetGameServicesForTesting();
        if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(home, ec)) std::filesystem::remove_all(e.path(), ec);
        }
        quarvel::Random::seed(kRouteSeed);
        if (!start(level.scene, false, dataOf(level))) return false;
        base_ = game.harness.steps();
        brickStood_.clear();
        pressedAt_.clear();
        me_ = nullptr;
        watched_.clear();
        for (std::int32_t type : {kRouteBrickType, kRouteButtonType, kRouteKeyType})
            for (const Ref<quarvel::Actor>& a : actorsOfType(type)) watched_.push_back(a);
        return true;
    }
    // The live player, looked up again only when the one held is gone.
    Ref<quarvel::Actor> me() {
        if (!me_ || me_->dead || me_->recycled) me_ = player();
        return me_;
    }
    bool mine(const char* behavior, const char* field) {
        const Ref<quarvel::Actor> p = me();
        return p && p->getValue(behavior, field) == Dynamic(true);
    }
    static std::filesystem::path dataOf(const TableLevel& level) {
        return level.data.empty() ? testsupport::EngineHarness::gameData() : level.data;
    }
    std::int64_t now() { return game.harness.steps() - base_; }

    bool dead() { return !me() || mine("DiePlayer", "_isDied") || mine("DiePlayer", "_hasDead"); }
    bool exited() { return mine("Walking", "_onExit"); }
    bool complete() { return sceneValue("Level", "_isLevelComplete") == Dynamic(true); }
    bool over() { return dead() || exited() || complete(); }
    // On the ground and still, or moving with the platform it stands on.
    bool rested() {
        const Ref<quarvel::Actor> p = me();
        if (!p || !mine("OnGround", "_onGround") || !mine("Walking", "_prevOnGround")) return false;
        double vx = 0, vy = 0;
        if (const Ref<quarvel::Actor> under = p->getValue("Walking", "_MovingPlatform").as<quarvel::Actor>()) {
            vx = under->getXVelocity();
            vy = under->getYVelocity();
        }
        return std::abs(p->getXVelocity() - vx) + std::abs(p->getYVelocity() - vy) < 1e-3;
    }

    // One step, noting when a brick is first stood on and a button first pressed.
    void tick(const LevelWorld&) {
        runSteps(1);
        for (std::size_t i = 0; i < watched_.size();) {
            const Ref<quarvel::Actor>& a = watched_[i];
            const bool brick = a->typeID == kRouteBrickType;
            if (a->getValue(brick ? "Unbreakable" : "buttonEvent", brick ? "_isBroken" : "_isTouched") == Dynamic(true)) {
                (brick ? brickStood_ : pressedAt_)[a->ID] = brick ? now() : now() - 1;
                watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    template <class F>
    bool tickUntil(const LevelWorld& w, std::int64_t limit, F&& done) {
        for (std::int64_t i = 0; i < limit; ++i) {
            if (done()) return true;
            tick(w);
        }
        return done();
    }

    // The engine's player as the model's resting state.
    PlayerState engineState(const LevelWorld& w) {
        PlayerState s;
        const Ref<quarvel::Actor> p = player();
        s.x = p->getX(false);
        s.y = p->getY(false);
        s.gravity = static_cast<int>(gravityDirection());
        s.step = now();
        s.contacts = 0b11;
        if (const Ref<quarvel::Actor> under = playerValue("Walking", "_MovingPlatform").as<quarvel::Actor>()) {
            // riding: the platform thing right under the player
            s.vx = s.groundVX = p->getXVelocity() * 10;
            s.vy = s.groundVY = p->getYVelocity() * 10;
            const PlayerModel model(w);
            double best = 1e9;
            for (int i : w.platforms) {
                const Box b = model.boxOf(s, w.things[static_cast<std::size_t>(i)]);
                const double d = std::abs((b.x0 + b.x1) / 2 - s.centerX()) + std::abs((b.y0 + b.y1) / 2 - s.centerY());
                if (d < best) best = d, s.platform = i;
            }
        }
        s.brickBreaks.assign(static_cast<std::size_t>(w.bricks), -1);
        s.pressed.assign(static_cast<std::size_t>(w.buttons), -1);
        std::vector<Ref<quarvel::Actor>> buttons = actorsOfType(kRouteButtonType), keys = actorsOfType(kRouteKeyType);
        buttons.insert(buttons.end(), keys.begin(), keys.end());
        std::vector<Ref<quarvel::Actor>> stars = actorsOfType(kRouteStarType), bricks = actorsOfType(kRouteBrickType);
        for (const Thing& t : w.things) {
            const double cx = (t.box.x0 + t.box.x1) / 2, cy = (t.box.y0 + t.box.y1) / 2;
            const auto at = [&](const Ref<quarvel::Actor>& a) {
                return std::abs(a->getX(false) + 16 - cx) < 12 && std::abs(a->getY(false) + 16 - cy) < 12;
            };
            if (t.role == Role::Button) {
                std::int32_t& pressed = s.pressed[static_cast<std::size_t>(t.slot)];
                for (const Ref<quarvel::Actor>& b : buttons)
                    if (at(b) && pressedAt_.count(b->ID) && (pressed < 0 || pressedAt_[b->ID] < pressed))
                        pressed = static_cast<std::int32_t>(pressedAt_[b->ID]);
            } else if (t.role == Role::Star) {
                const bool there = std::any_of(stars.begin(), stars.end(),
                                               [&](const Ref<quarvel::Actor>& a) { return at(a) && a->getAnimation() != "pickup"; });
                if (!there) s.stars |= 1u << t.index;
            } else if (t.role == Role::Brick) {
                std::int32_t& breaks = s.brickBreaks[static_cast<std::size_t>(t.index)];
                const auto b = std::find_if(bricks.begin(), bricks.end(), at);
                if (b == bricks.end() || (*b)->getAnimation() == "break") breaks = 0;
                else if (brickStood_.count((*b)->ID))
                    breaks = static_cast<std::int32_t>(brickStood_[(*b)->ID] + std::lround(t.timeout * 100));
            }
        }
        return s;
    }

    // Plays one move; the keys it pressed go to `keys`.
    void play(const LevelWorld& w, const PlayerState& from, const Move& m, std::vector<KeyInput>& keys) {
        const auto key = [&](Key k, std::int64_t press, std::int64_t release) { keys.push_back({k, press, release}); };
        switch (m.kind) {
            case Move::Kind::Turn: {
                const std::int64_t at = game.harness.steps();
                game.harness.injectKey(sdlKey(gravityKey(m.gravity)), at, at + kTapSteps);
                key(gravityKey(m.gravity), now(), now() + kTapSteps);
                for (int i = 0; i < kTapSteps; ++i) tick(w);
                break;
            }
            case Move::Kind::Wait:
                for (std::int64_t i = 0; i < m.wait && !over(); ++i) tick(w);
                break;
            case Move::Kind::Walk:
            case Move::Kind::WalkOff: {
                const Key k = walkKey(from.gravity, m.walk);
                const Box body = bodyBox(from.gravity);
                const auto along = [&] {
                    const Ref<quarvel::Actor> p = me();
                    if (!p) return 0.0;
                    return from.gravity < 2 ? p->getX(false) + (body.x0 + body.x1) / 2 : p->getY(false) + (body.y0 + body.y1) / 2;
                };
                const std::int64_t press = now();
                game.harness.injectKeyDown(sdlKey(k));
                for (int i = 0; i < 4000 && !over(); ++i) {
                    const double before = along();
                    tick(w);
                    if (over()) break;
                    const double after = along();
                    if (m.kind == Move::Kind::Walk && before != after && (before - m.target) * (after - m.target) <= 0) break;
                    if (m.kind == Move::Kind::WalkOff && !mine("OnGround", "_onGround")) break;
                }
                game.harness.injectKeyUp(sdlKey(k));
                key(k, press, now());
                break;
            }
        }
        tickUntil(w, 600, [&] { return over() || rested(); });
    }

    // The closed loop: plan, play a move, compare, plan again where the engine differs.
    RouteResult route(const TableLevel& level) {
        const LevelWorld& w = *level.world;
        const Planner planner(w);
        RouteResult out;
        std::set<Barred> barred;
        PlanOptions options;
        options.allowed = [&](const PlayerState& s, const Move& m) { return !barred.count(barredOf(s, m)); };
        for (int attempt = 0; attempt < kAttempts && !out.done; ++attempt) {
            out.attempts = attempt + 1;
            if (!restart(level)) {
                out.failure = "the level does not start";
                return out;
            }
            out.keys.clear();
            out.checkpoints.clear();
            out.turns = 0;
            out.moves = 0;
            if (!tickUntil(w, 600, [&] { return rested(); })) {
                out.failure = "the player never comes to rest at the start";
                return out;
            }
            PlayerState at = engineState(w);
            const auto timed = [&](const PlayerState& from) {
                const auto t0 = std::chrono::steady_clock::now();
                Plan p = planner.plan(from, options);
                out.planSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                return p;
            };
            Plan plan = timed(at);
            out.states += plan.states;
            if (out.plannedTurns < 0) out.plannedTurns = plan.turns;
            std::size_t next = 0;
            bool failed = false;
            while (plan.found && next < plan.moves.size()) {
                const Move m = plan.moves[next++];
                play(w, at, m, out.keys);
                ++out.moves;
                out.turns += m.kind == Move::Kind::Turn;
                if (dead()) {
                    barred.insert(barredOf(at, m));
                    failed = true;
                    break;
                }
                if (exited() || complete()) {
                    out.done = (engineState(w).stars == (1u << w.stars) - 1);
                    break;
                }
                if (!rested()) {
                    barred.insert(barredOf(at, m));
                    failed = true;
                    break;
                }
                const PlayerState shown = engineState(w);
                out.checkpoints.push_back({now(), shown.cellX(), shown.cellY()});
                if (shown.cellX() != m.cellX || shown.cellY() != m.cellY || shown.gravity != m.gravityAfter ||
                    shown.stars != m.stars || m.ends) {
                    ++out.replans;
                    if (!m.ends)
                        std::printf("         planned again after \"%s\": the engine shows cell %d,%d gravity %d, %d stars\n",
                                    describe(m).c_str(), shown.cellX(), shown.cellY(), shown.gravity,
                                    __builtin_popcount(shown.stars));
                    plan = timed(shown);
                    out.states += plan.states;
                    next = 0;
                }
                at = shown;
            }
            if (!out.done && !failed) {
                out.failure = plan.found ? "the route ended without the exit" : "no route from cell " +
                                                                                      std::to_string(at.cellX()) + "," +
                                                                                      std::to_string(at.cellY());
                return out;
            }
        }
        if (!out.done) {
            out.failure = "every attempt died";
            return out;
        }
        out.exitStep = now();
        if (!tickUntil(w, 400, [&] { return complete(); })) out.failure = "the level never completes";
        out.endStep = now();
        return out;
    }

    // A fresh run from the recorded keys alone; empty when it ends the level with three stars saved.
    std::string replay(const TableLevel& level, const RouteResult& r) {
        if (!restart(level)) return "the level does not start";
        for (const KeyInput& k : r.keys) game.harness.injectKey(sdlKey(k.key), base_ + k.press, base_ + k.release);
        std::size_t check = 0;
        const auto cell = [&] {
            const Ref<quarvel::Actor> p = player();
            if (!p) return std::string("none");
            const Box b = bodyBox(static_cast<int>(gravityDirection()));
            return std::to_string(static_cast<int>((p->getX(false) + (b.x0 + b.x1) / 2) / kCell)) + "," +
                   std::to_string(static_cast<int>((p->getY(false) + (b.y0 + b.y1) / 2) / kCell));
        };
        while (now() < r.endStep + 50 && !complete()) {
            runSteps(1);
            if (dead()) return "the player died at step " + std::to_string(now()) + " in cell " + cell();
            if (check < r.checkpoints.size() && now() == r.checkpoints[check].step) {
                const Checkpoint& c = r.checkpoints[check++];
                const std::string want = std::to_string(c.cellX) + "," + std::to_string(c.cellY);
                if (cell() != want)
                    return "at step " + std::to_string(now()) + " the player is in cell " + cell() + ", not " + want;
            }
        }
        if (!complete()) return "no level end by step " + std::to_string(now()) + "; the player is in cell " + cell();
        if (sceneValue("Level", "_stars").toFloat() != 3)
            return "the level ended with " + sceneValue("Level", "_stars").toString() + " stars at step " + std::to_string(now());
        // the record on disk, read by a new run
        game.stop();
        scripts::resetGameServicesForTesting();
        if (!start(level.scene, false, dataOf(level))) return "no restart";
        const Ref<scripts::LevelParams> saved = scripts::LevelFactory::getFactory()->getParams(level.name);
        if (!saved || saved->stars != 3) return "the saved record does not hold 3 stars";
        return {};
    }

    static std::filesystem::path routeFolder() {
        const char* bin = std::getenv("QUARVEL_BINARY_DIR");
        return std::filesystem::path(bin ? bin : ".") / "routes";
    }
    static void saveRoute(const TableLevel& level, const RouteResult& r) {
        const std::filesystem::path dir = routeFolder();
        std::filesystem::create_directories(dir);
        char name[16];
        std::snprintf(name, sizeof name, "%02d-", level.id);
        std::string file = name + level.name + ".route";
        std::replace(file.begin(), file.end(), ' ', '-');
        std::ofstream out(dir / file);
        out << "# level " << level.id << " \"" << level.name << "\" (scene " << level.scene << "): " << r.turns
            << " gravity turns, exit at step " << r.exitStep << "\n# key press release (10 ms steps from the level's start)\n";
        for (const KeyInput& k : r.keys) out << keyName(k.key) << ' ' << k.press << ' ' << k.release << '\n';
    }

    std::int64_t base_ = 0;
    std::map<std::int32_t, std::int64_t> brickStood_, pressedAt_;
    Ref<quarvel::Actor> me_;
    std::vector<Ref<quarvel::Actor>> watched_;  // bricks not yet stood on, buttons not yet pressed
};

TEST_F(LevelRoutes, EveryLevelWithAMapIsFinishedWithThreeStarsByItsReplayedRoute) {
    const std::vector<TableLevel> levels = tableLevels();
    // the folder holds this run's routes only
    std::error_code ec;
    std::filesystem::remove_all(routeFolder(), ec);
    std::map<int, int> turnsOf;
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
        const Planner planner(*level.world);
        PlanOptions walking;
        walking.turns = false;
        walking.allStars = false;
        EXPECT_FALSE(planner.plan(planner.restingStart(), walking).found) << "the walk keys alone finish it";

        const auto t0 = std::chrono::steady_clock::now();
        const RouteResult r = route(level);
        const auto t1 = std::chrono::steady_clock::now();
        if (!r.failure.empty()) {
            ADD_FAILURE() << "level " << level.id << " \"" << level.name << "\": " << r.failure;
            std::printf("level %2d %-26s NO ROUTE: %s\n", level.id, level.name.c_str(), r.failure.c_str());
            continue;
        }
        saveRoute(level, r);
        const double seconds = r.exitStep / 100.0;
        std::printf("level %2d %-26s T %2d  moves %3d  route %6.2f s  states %lld%s\n", level.id, level.name.c_str(),
                    r.turns, r.moves, seconds, static_cast<long long>(r.states),
                    r.turns != r.plannedTurns ? ("  (first planned with " + std::to_string(r.plannedTurns) + ")").c_str() : "");
        EXPECT_LE(seconds, 120) << "the route ends after 120 s";
        // T: the turns of the route the engine played and the replay repeats
        turnsOf[level.id] = r.turns;
        const std::string replayed = replay(level, r);
        const auto t2 = std::chrono::steady_clock::now();
        std::printf("         %d planned again, %d runs; wall time: planner %.2f s, closed loop %.2f s, replay %.2f s\n", r.replans,
                    r.attempts, r.planSeconds, std::chrono::duration<double>(t1 - t0).count() - r.planSeconds,
                    std::chrono::duration<double>(t2 - t1).count());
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
    // A hardcore level takes more turns than its base.
    for (const TableLevel& hard : levels) {
        const std::string suffix = " hardcore";
        if (!turnsOf.count(hard.id) || hard.name.size() <= suffix.size() ||
            hard.name.compare(hard.name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string baseName = hard.name.substr(0, hard.name.size() - suffix.size());
        for (const TableLevel& base : levels) {
            if (base.name == baseName && turnsOf.count(base.id)) {
                EXPECT_GT(turnsOf[hard.id], turnsOf[base.id]) << "\"" << hard.name << "\" against \"" << base.name << "\"";
            }
        }
    }
}

TEST_F(LevelRoutes, AHandMadeLevelWithAKeyADoorAndBricksIsPlayedAndReplayed) {
    // the key on the ceiling opens the door before the exit; a brick bridge
    // on the way gives way behind the player
    const std::string text =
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
    const TestLevel made(text);
    ASSERT_EQ(made.error(), "");
    TableLevel level;
    level.id = 0;
    level.name = "first tutorial";
    level.scene = made.scene();
    level.data = made.folder();
    std::string error;
    level.world = worldOf(quarvel::datagen::parseLevel(text, "hand-made.level", error), error);
    ASSERT_EQ(error, "");
    const RouteResult r = route(level);
    ASSERT_EQ(r.failure, "");
    EXPECT_EQ(r.plannedTurns, 2);
    EXPECT_EQ(replay(level, r), "");
}

// A map file of one's own, planned and played on the engine without
// rebuilding the game's data:
//   QUARVEL_ROUTE_MAP=tools/datagen/levels/09-platforms.level ./tests/test_e2e_routes --gtest_filter='*MapFile*'
// A map whose scene the generated data lacks plays in the first tutorial's place.
TEST_F(LevelRoutes, AMapFileNamedByTheEnvironment) {
    const char* path = std::getenv("QUARVEL_ROUTE_MAP");
    if (!path || !*path) GTEST_SKIP() << "QUARVEL_ROUTE_MAP names no map";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    quarvel::datagen::Level parsed = quarvel::datagen::parseLevel(text.str(), path, error);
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
    level.id = scripts::LevelFactory::getFactory()->getID(level.name);
    const TestLevel made(body);
    ASSERT_EQ(made.error(), "");
    level.data = made.folder();
    level.world = worldOf(quarvel::datagen::parseLevel(body, path, error), error);
    ASSERT_EQ(error, "");
    const RouteResult r = route(level);
    ASSERT_EQ(r.failure, "");
    std::printf("%s: T %d (first planned with %d), %d moves, route %.2f s, states %lld, %d planned again, %.2f s planning\n",
                path, r.turns, r.plannedTurns, r.moves, r.exitStep / 100.0, static_cast<long long>(r.states), r.replans, r.planSeconds);
    for (const KeyInput& k : r.keys) std::printf("  %s %lld %lld\n", keyName(k.key), static_cast<long long>(k.press), static_cast<long long>(k.release));
    EXPECT_EQ(replay(level, r), "");
}
