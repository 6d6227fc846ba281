// A scene of 2,000 actors stepped headless: 1,000 Box2D boxes falling onto 60
// terrain tiles (a tenth of them with a collision listener) and 1,000
// simple-physics actors falling onto 60 solid simple tiles, every actor with
// an update listener, all on screen. The baseline is a bare Box2D world with
// the same bodies, timed in the same run. Counters: the cost of one engine
// step, of one bare step, and the share of the engine step spent outside Box2D.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/CollisionGroups.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/scene/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/Dynamic.h"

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

double runBare() {
    b2World world({0, 10});
    world.SetAllowSleeping(false);
    b2PolygonShape box;
    box.SetAsBox(1.6f, 1.6f);  // the engine's default 32 x 32 pixel box
    auto add = [&](b2BodyType type, float x, float y) {
        b2BodyDef def;
        def.type = type;
        def.fixedRotation = true;
        def.position.Set(x, y);
        b2Body* b = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 0.1f;
        fd.friction = 1;
        b->CreateFixture(&fd);
    };
    for (int i = 0; i < kTiles; ++i) add(b2_staticBody, tileX(i), kTileY);
    for (int i = 0; i < kActorsPerKind; ++i) add(b2_dynamicBody, boxX(i), boxY(i));
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        world.Step(0.01f, 3, 3);
        world.ClearForces();
    }
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(world.GetContactCount());
    return std::chrono::duration<double>(t1 - t0).count();
}

struct EngineRun {
    double seconds = 0;
    long updates = 0;
    long collisions = 0;
    // Movers resting on their tiles at the end: Box2D tiles are placed by their
    // centre (top 884), simple ones by their top-left corner (top 900).
    int boxesResting = 0, simpleResting = 0;
};

EngineRun runEngine() {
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
    for (std::int32_t id : {1, 3, kSimpleGroup}) engine->groups[id] = make<Group>(id, "G");
    EngineRun run;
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
        engine->registerActor(a);
        a->initScripts();
    };
    for (int i = 0; i < kTiles; ++i) {
        // A Box2D tile and a simple tile side by side.
        auto t = make<Actor>(ActorDef{.engine = engine.get(),
                                      .ID = id++,
                                      .groupID = 1,
                                      .x = tileX(i),
                                      .y = kTileY,
                                      .isStationary = true});
        enter(t);
        auto s = make<Actor>(ActorDef{.engine = engine.get(),
                                      .ID = id++,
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
        auto b = make<Actor>(ActorDef{.engine = engine.get(), .ID = id++, .groupID = 3, .x = boxX(i), .y = boxY(i)});
        b->cacheWidth = b->cacheHeight = 32;
        if (i % 10 == 0) {
            b->collisionListeners->push(collided);
            ++b->collisionListenerCount;
        }
        enter(b);
        movers.push_back(b);
        auto s = make<Actor>(ActorDef{.engine = engine.get(),
                                      .ID = id++,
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

// Alternates the two to even out machine noise.
void BM_ActorScene(benchmark::State& state) {
    double bare = 0, eng = 0;
    long updates = 0, collisions = 0;
    int boxes = 0, simple = 0;
    for (auto _ : state) {
        bare += runBare();
        EngineRun r = runEngine();
        eng += r.seconds;
        updates += r.updates;
        collisions += r.collisions;
        boxes = r.boxesResting;
        simple = r.simpleResting;
        state.SetIterationTime(r.seconds);
    }
    const double n = static_cast<double>(state.iterations()) * kSteps;
    state.counters["engine_step_us"] = eng / n * 1e6;
    state.counters["bare_step_us"] = bare / n * 1e6;
    state.counters["ratio"] = bare > 0 ? eng / bare : 0;
    state.counters["outside_box2d"] = eng > 0 ? (eng - bare) / eng : 0;
    state.counters["updates_per_step"] = static_cast<double>(updates) / n;
    state.counters["events_per_step"] = static_cast<double>(collisions) / n;
    state.counters["boxes_resting"] = boxes;
    state.counters["simple_resting"] = simple;
}

}  // namespace

BENCHMARK(BM_ActorScene)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
