// The engine's fixed step against bare Box2D: 1,000 actors with dynamic boxes
// falling onto a floor, each actor with one update listener, stepped 1,000
// times. BM_Ratio times both in one run, 30 pairs in turn, and reports
// engine / bare as "ratio" (minimum and median).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/data/Scene.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/tween/Actuate.h"
#include "runtime/Dynamic.h"
#include "bench/BareBox2D.h"

namespace {

using namespace quarvel;
using runtime::Dynamic;
using runtime::Ref;

constexpr int kBoxes = 1000;
constexpr int kColumns = 40;
constexpr int kTiles = 60;
constexpr int kSteps = 1000;

// Boxes in rows above a floor, all inside the first screen (64 x 48 units).
template <class MakeBody>
void layout(MakeBody&& make) {
    for (int i = 0; i < kTiles; ++i) make(b2_staticBody, i * 1.0f, 40.0f, 1);
    for (int i = 0; i < kBoxes; ++i) make(b2_dynamicBody, 2 + (i % kColumns) * 1.05f, 10.0f + (i / kColumns) * 1.05f, 3);
}

// The forces are cleared after each step, as the engine's step does.
double runBare() {
    return benchbox2d::runBare([](auto&& make) { layout(make); }, kSteps, true);
}

double runEngine() {
    CollisionGroups::current().collisionMap.assign(4, std::vector<bool>(4, true));
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    auto engine = runtime::make<Engine>();
    engine->scene = runtime::make<Scene>(0, "Bench");
    engine->world = std::make_unique<PhysicsWorld>(b2Vec2(0, 10), false);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    long updates = 0;
    Dynamic listener(runtime::fn([&updates](runtime::Args) {
        ++updates;
        return Dynamic();
    }));
    std::int32_t id = 0;
    layout([&](b2BodyType type, float x, float y, int group) {
        auto a = runtime::make<Actor>();
        a->ID = id++;
        a->groupID = group;
        a->cacheWidth = a->cacheHeight = 10;
        a->colX = x * 10 - 5;
        a->colY = y * 10 - 5;
        BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        def.groupID = group;
        def.owner = a.get();
        a->body = engine->world->createBody(def);
        FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.groupID = group;
        fd.owner = a.get();
        engine->world->createFixture(*a->body, fd);
        setBodyBox(*a->body, {-0.5f, -0.5f}, {1, 1});
        a->whenUpdatedListeners->push(listener);
        engine->actors().registerActor(a);
    });
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) engine->update(Engine::STEP_SIZE);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(updates);
    engine->cleanup();
    Engine::engine = nullptr;
    Script::engine = nullptr;
    return std::chrono::duration<double>(t1 - t0).count();
}

[[maybe_unused]] const bool registered =
    benchbox2d::registerAgainstBare("BM_EngineStep", "engine", kSteps, runBare, runEngine);

}  // namespace

BENCHMARK_MAIN();
