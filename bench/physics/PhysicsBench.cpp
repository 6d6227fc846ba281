// The engine's physics layer against bare Box2D: 1,000 dynamic boxes falling
// onto a floor of tiles, stepped 1,000 times. BM_Ratio times both in one run,
// 30 pairs in turn, and reports layer / bare as "ratio" (minimum and median).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/collision/CollisionGroups.h"
#include "engine/collision/CollisionOwner.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/Object.h"
#include "bench/BareBox2D.h"

namespace {

using namespace quarvel;

constexpr int kBoxes = 1000;
// 1000 boxes over 40 columns make 25 rows. With the 1.05 spacing they span x from 0 to 40.95,
// inside the floor's tile centres, which run from -10 to 49.
constexpr int kColumns = 40;
constexpr int kTiles = 60;
constexpr int kSteps = 1000;
constexpr float kStep = 0.01f;

// An owner keeping its contacts in a small table, as actors do.
class BenchOwner : public runtime::Object, public CollisionOwner {
public:
    explicit BenchOwner(std::int32_t group) : group_(group) {}
    runtime::Object* ownerObject() override { return this; }
    double maskColX() const override { return 0; }
    double maskColY() const override { return 0; }
    double maskWidth() const override { return 0; }
    double maskHeight() const override { return 0; }
    std::int32_t collisionGroup() const override { return group_; }
    void addContact(b2Contact* c, std::int32_t key) override { contacts_.push_back({c, key}); }
    // The last entry is copied over the match and dropped, so removal shifts nothing but the
    // table's order is not kept. One matching pair goes per call, and an unknown pair changes
    // nothing. The return must follow pop_back directly, because the loop's end is stale by then.
    void removeContact(b2Contact* c, std::int32_t key) override {
        for (auto& e : contacts_)
            if (e.first == c && e.second == key) {
                e = contacts_.back();
                contacts_.pop_back();
                return;
            }
    }

private:
    std::int32_t group_;
    std::vector<std::pair<b2Contact*, std::int32_t>> contacts_;
};

// Both sides build their bodies from this one function, so they get the same positions in the same
// order, tiles first. Box 85 lands in column 5 of row 2, at x = 5.25 and y = -3.1. Rows stack
// towards negative y, against the layer's gravity of +10.
struct Layout {
    template <class MakeBody>
    static void build(MakeBody&& make) {
        for (int i = 0; i < kTiles; ++i) make(b2_staticBody, -10.0f + i * 1.0f, 1.0f, 1);
        for (int i = 0; i < kBoxes; ++i)
            make(b2_dynamicBody, (i % kColumns) * 1.05f, -1.0f - (i / kColumns) * 1.05f, 3);
    }
};

// Four rows of four cover the group numbers the layout uses, 1 for tiles and 3 for boxes, with
// every pairing set to true.
void setGroups() {
    auto& g = CollisionGroups::current();
    g.collisionMap.assign(4, std::vector<bool>(4, true));
}

// The layer's step leaves the forces as they are, and so does this.
double runBare() {
    return benchbox2d::runBare([](auto&& make) { Layout::build(make); }, kSteps, false);
}

double runLayer() {
    setGroups();
    PhysicsWorld world({0, 10});
    world.setScreenBounds({{-1000, -1000}, {1000, 1000}});
    std::vector<runtime::Ref<BenchOwner>> owners;
    // The body and fixture definitions are filled from get(), so this vector holds the references
    // that keep the owners alive while the world steps.
    owners.reserve(kBoxes + kTiles);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    Layout::build([&](b2BodyType type, float x, float y, int group) {
        owners.push_back(runtime::make<BenchOwner>(group));
        BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        def.groupID = group;
        def.owner = owners.back().get();
        b2Body* b = world.createBody(def);
        FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.groupID = group;
        fd.owner = owners.back().get();
        world.createFixture(*b, fd);
        setBodyBox(*b, {-0.5f, -0.5f}, {1, 1});
    });
    // The clock starts once the bodies and fixtures exist, so setup stays out of the result: 1000
    // steps of 0.01, ten simulated seconds.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world.step(kStep, 3, 3);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(world.world().GetContactCount());
    return std::chrono::duration<double>(t1 - t0).count();
}

// The initialiser does the work: it runs before main, so the benchmarks are known when the library
// starts.
[[maybe_unused]] const bool registered =
    benchbox2d::registerAgainstBare("BM_Layer", "layer", kSteps, runBare, runLayer);

}  // namespace

BENCHMARK_MAIN();
