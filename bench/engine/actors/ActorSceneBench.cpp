// A scene of 2,000 actors stepped headless: 1,000 Box2D boxes falling onto 60
// terrain tiles (a tenth of them with a collision listener) and 1,000
// simple-physics actors falling onto 60 solid simple tiles, every actor with
// an update listener, all on screen. The engine's own Box2D step is timed
// inside the run, so "outside Box2D" is the engine's work around it.
//  - BM_ActorScene: the whole scene, paired in turn with its simple half on
//    its own; the simple half's time is taken out of "outside Box2D", which
//    then counts only the engine's own work (goal: at most half the Box2D step).
//  - BM_BoxHalf: the Box2D half alone, outside / inside Box2D.
//  - BM_SimpleHalf: the simple half against a broad-phase baseline (a bare
//    dynamic tree of the tiles, each mover querying it and stopping flush).
// Every figure is the minimum and median over 30 runs, paired in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Animation.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Hitbox.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/Dynamic.h"
#include "bench/Pairs.h"

namespace {

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

constexpr int kActorsPerKind = 1000;
constexpr int kColumns = 50;
constexpr int kTiles = 60;
constexpr int kSteps = 500;
constexpr std::int32_t kSimpleGroup = 4;

// Physics units: 3.2-unit (32 pixel) tiles in a row at y = 90 and boxes in
// rows above them, all inside the 200 x 100 unit screen. The simple actors
// use the same places in pixels, ten times these.
float tileX(int i) { return i * 3.2f; }
constexpr float kTileY = 90;
float boxX(int i) { return 2 + (i % kColumns) * 3.3f; }
float boxY(int i) { return 10 + (i / kColumns) * 3.3f; }

enum class Half { Both, Boxes, Simple };

struct EngineRun {
    double seconds = 0;
    double box2dSeconds = 0;
    long updates = 0;
    long collisions = 0;
    // Movers resting on their tiles at the end: Box2D tiles are placed by their
    // centre (top 884), simple ones by their top-left corner (top 900).
    int boxesResting = 0, simpleResting = 0;
};

EngineRun runEngine(Half half) {
    const bool boxes = half != Half::Simple, simples = half != Half::Boxes;
    CollisionGroups::current().collisionMap.assign(5, std::vector<bool>(5, true));
    CollisionGroups::current().groupsCollidesWith[kSimpleGroup] = {1};
    auto model = make<GameModel>();
    GameModel::instance = model;
    Engine::screenWidth = 2000;
    Engine::screenHeight = 1000;
    auto engine = make<Engine>();
    engine->scene = make<Scene>(0, "Bench");
    engine->world = std::make_unique<PhysicsWorld>(b2Vec2(0, 10), false);
    engine->gravityY = 10;
    EngineRun run;
    engine->world->setStepClock(&run.box2dSeconds);
    for (std::int32_t id : {1, 3, kSimpleGroup}) engine->groups[id] = make<Group>(id, "G");
    Dynamic update(runtime::fn([&run](runtime::Args) {
        ++run.updates;
        return Dynamic();
    }));
    Dynamic collided(runtime::fn([&run](runtime::Args) {
        ++run.collisions;
        return Dynamic();
    }));

    // The simple actors' sprite: one frame with a solid 32 x 32 mask.
    auto sprite = make<quarvel::Sprite>(1, 0, "Ball", 32, 32, 0);
    std::map<std::int32_t, Ref<Hitbox>> masks;
    masks[0] = make<Hitbox>(32, 32, 0, 0, true, -1000);
    auto anim = make<Animation>(0, "Idle", 1, masks, std::map<std::int32_t, Ref<AnimationShape>>{}, true, false, 32, 32,
                                16.0, 16.0, std::vector<std::int32_t>{100}, 1, 1, 1, 0);
    anim->imgData = make<platform::BitmapData>(32, 32);
    sprite->animations[0] = anim;
    auto onlyTiles = make<runtime::Array>();
    onlyTiles->push(Dynamic(1));

    std::vector<Ref<Actor>> movers;
    std::int32_t id = 1;
    auto enter = [&](const Ref<Actor>& a) {
        a->whenUpdatedListeners->push(update);
        engine->actors().registerActor(a);
        a->initScripts();
    };
    for (int i = 0; i < kTiles; ++i) {
        // A Box2D tile and a simple tile side by side.
        const std::int32_t boxID = id++, simpleID = id++;
        if (boxes) {
            auto t = make<Actor>(ActorDef{.engine = engine.get(),
                                          .ID = boxID,
                                          .groupID = 1,
                                          .x = tileX(i),
                                          .y = kTileY,
                                          .isStationary = true});
            enter(t);
        }
        if (!simples) continue;
        auto s = make<Actor>(ActorDef{.engine = engine.get(),
                                      .ID = simpleID,
                                      .groupID = 1,
                                      .x = tileX(i),
                                      .y = kTileY,
                                      .sprite = sprite.get(),
                                      .ignoreGravity = true,
                                      .physicsMode = 1});
        runtime::cast<Group>(engine->groups[1])->addChild(Dynamic(s));
        enter(s);
    }
    for (int i = 0; i < kActorsPerKind; ++i) {
        const std::int32_t boxID = id++, simpleID = id++;
        if (boxes) {
            auto b = make<Actor>(ActorDef{.engine = engine.get(), .ID = boxID, .groupID = 3, .x = boxX(i), .y = boxY(i)});
            b->cacheWidth = b->cacheHeight = 32;
            if (i % 10 == 0) {
                b->collisionListeners->push(collided);
                ++b->collisionListenerCount;
            }
            enter(b);
            movers.push_back(b);
        }
        if (!simples) continue;
        auto s = make<Actor>(ActorDef{.engine = engine.get(),
                                      .ID = simpleID,
                                      .groupID = kSimpleGroup,
                                      .x = boxX(i),
                                      .y = boxY(i),
                                      .sprite = sprite.get(),
                                      .physicsMode = 1});
        s->groupsToCollideWith = onlyTiles;
        runtime::cast<Group>(engine->groups[kSimpleGroup])->addChild(Dynamic(s));
        enter(s);
        movers.push_back(s);
    }
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) engine->update(Engine::STEP_SIZE);
    auto t1 = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(t1 - t0).count();
    for (const auto& m : movers) {
        const double bottom = m->getY() + 32;
        if (m->physicsMode == 0)
            run.boxesResting += bottom > 870 && bottom < 886 ? 1 : 0;
        else
            run.simpleResting += bottom > 890 && bottom <= 900 ? 1 : 0;
    }
    engine->cleanup();
    Engine::engine = nullptr;
    Script::engine = nullptr;
    GameModel::instance = nullptr;
    return run;
}

// The simple half without the engine: the same movers and tiles as plain
// boxes, the tiles in a dynamic tree; each mover gains the same gravity, asks
// the tree for the tiles its moved box meets and stops flush on the first.
struct BaselineRun {
    double seconds = 0;
    int resting = 0;
};

BaselineRun runBroadPhase() {
    struct Mover {
        double x, y, ySpeed;
    };
    constexpr double kSize = 32;
    b2DynamicTree tree;
    std::vector<double> tileTops;
    for (int i = 0; i < kTiles; ++i) {
        const float x = tileX(i) * 10, y = kTileY * 10;
        b2AABB box{{x, y}, {x + 32.0f, y + 32.0f}};
        tree.CreateProxy(box, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
        tileTops.push_back(y);
    }
    std::vector<Mover> movers;
    for (int i = 0; i < kActorsPerKind; ++i) movers.push_back({boxX(i) * 10.0, boxY(i) * 10.0, 0});
    struct Query {
        const b2DynamicTree& tree;
        const std::vector<double>& tops;
        double hitTop = 0;
        bool hit = false;
        bool QueryCallback(std::int32_t proxy) {
            hit = true;
            hitTop = tops[reinterpret_cast<std::uintptr_t>(tree.GetUserData(proxy))];
            return false;
        }
    };
    auto t0 = std::chrono::steady_clock::now();
    for (int step = 0; step < kSteps; ++step) {
        for (Mover& m : movers) {
            m.ySpeed += 10 * Engine::STEP_SIZE * 0.001;
            const double by = m.ySpeed * Engine::STEP_SIZE * 0.01;
            if (by == 0) continue;
            const double target = std::ceil(m.y + by);
            Query q{tree, tileTops};
            b2AABB box{{static_cast<float>(m.x), static_cast<float>(target)},
                       {static_cast<float>(m.x + kSize), static_cast<float>(target + kSize)}};
            tree.Query(&q, box);
            if (q.hit) {
                m.y = q.hitTop - kSize;
                m.ySpeed = 0;
            } else {
                m.y += by;
            }
        }
    }
    auto t1 = std::chrono::steady_clock::now();
    BaselineRun run;
    run.seconds = std::chrono::duration<double>(t1 - t0).count();
    for (const Mover& m : movers) run.resting += m.y + kSize > 890 && m.y + kSize <= 900 ? 1 : 0;
    return run;
}

using benchpairs::kPairs;
using benchpairs::report;

constexpr double kPerStepUs = 1e6 / kSteps;

void resting(benchmark::State& state, const EngineRun& r) {
    state.counters["updates_per_step"] = static_cast<double>(r.updates) / kSteps;
    state.counters["events_per_step"] = static_cast<double>(r.collisions) / kSteps;
    state.counters["boxes_resting"] = r.boxesResting;
    state.counters["simple_resting"] = r.simpleResting;
}

// The whole scene, paired in turn with its simple half on its own. Pair by
// pair: "outside_box2d" is the scene's step less its Box2D step, "engine_own"
// that less the simple half's step, and "engine_own_of_box2d" its share of the
// Box2D step (goal at most 0.5).
void BM_ActorScene(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> step, box2d, simple;
        EngineRun last;
        benchpairs::alternate(
            kPairs,
            [&] {
                last = runEngine(Half::Both);
                step.push_back(last.seconds);
                box2d.push_back(last.box2dSeconds);
            },
            [&] { simple.push_back(runEngine(Half::Simple).seconds); });
        std::vector<double> outside, own, ofBox2d;
        for (std::size_t i = 0; i < step.size(); ++i) {
            outside.push_back(step[i] - box2d[i]);
            own.push_back(step[i] - box2d[i] - simple[i]);
            ofBox2d.push_back(box2d[i] > 0 ? own.back() / box2d[i] : 0);
        }
        state.SetIterationTime(benchpairs::spreadOf(step).median);
        report(state, "engine_step_us", step, kPerStepUs);
        report(state, "box2d_step_us", box2d, kPerStepUs);
        report(state, "simple_half_us", simple, kPerStepUs);
        report(state, "outside_box2d_us", outside, kPerStepUs);
        report(state, "engine_own_us", own, kPerStepUs);
        report(state, "engine_own_of_box2d", ofBox2d);
        resting(state, last);
    }
}

// The Box2D half alone: the engine's step around its Box2D step.
void BM_BoxHalf(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> step, box2d, ofBox2d;
        EngineRun last;
        for (int i = 0; i < kPairs; ++i) {
            last = runEngine(Half::Boxes);
            step.push_back(last.seconds);
            box2d.push_back(last.box2dSeconds);
            ofBox2d.push_back(last.box2dSeconds > 0 ? (last.seconds - last.box2dSeconds) / last.box2dSeconds : 0);
        }
        state.SetIterationTime(benchpairs::spreadOf(step).median);
        report(state, "engine_step_us", step, kPerStepUs);
        report(state, "box2d_step_us", box2d, kPerStepUs);
        report(state, "outside_of_box2d", ofBox2d);
        resting(state, last);
    }
}

// The simple half against the broad-phase baseline, in turn.
void BM_SimpleHalf(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> engine, bare;
        EngineRun last;
        int bareResting = 0;
        benchpairs::alternate(
            kPairs,
            [&] {
                last = runEngine(Half::Simple);
                engine.push_back(last.seconds);
            },
            [&] {
                BaselineRun b = runBroadPhase();
                bare.push_back(b.seconds);
                bareResting = b.resting;
            });
        state.SetIterationTime(benchpairs::spreadOf(engine).median);
        report(state, "engine_step_us", engine, kPerStepUs);
        report(state, "baseline_step_us", bare, kPerStepUs);
        report(state, "ratio", benchpairs::ratios(engine, bare));
        resting(state, last);
        state.counters["baseline_resting"] = bareResting;
    }
}

}  // namespace

BENCHMARK(BM_ActorScene)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxHalf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleHalf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
