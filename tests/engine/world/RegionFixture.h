#pragma once
// A bare engine (the harness's) with a Box2D world of its own (or none, for the simple
// physics), every group colliding with every other, and helpers for actors
// that regions and terrain regions meet. Steps run the world and then the
// regions' updates, as the engine's step does.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Hitbox.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"
#include "tests/support/EngineHarness.h"

namespace regiontest {

class RegionScene : public ::testing::Test {
protected:
    // Set before SetUp runs (in the derived fixture's constructor).
    bool noPhysics = false;
    double gravityY = 0;

    void SetUp() override {
        savedNoPhysics = quarvel::Engine::NO_PHYSICS;
        savedGroups = quarvel::CollisionGroups::current();
        quarvel::Engine::NO_PHYSICS = noPhysics;
        auto& groups = quarvel::CollisionGroups::current();
        groups.collisionMap.assign(4, std::vector<bool>(4, true));
        engine = runtime::Ref<quarvel::Engine>(&harness.bootBare());
        for (std::int32_t g : {-2, 0, 1, 2, 3}) engine->groups[g] = runtime::make<quarvel::Group>(g, "g");
        engine->state().joints = runtime::make<runtime::IntMap>();
        engine->terrainRegions = runtime::make<runtime::IntMap>();
        if (!noPhysics)
            engine->world = std::make_unique<quarvel::PhysicsWorld>(b2Vec2(0, static_cast<float>(gravityY)), false);
    }

    void TearDown() override {
        for (auto& a : made) a->destroy();
        made.clear();
        engine->state().regions.walk([](std::int32_t, const runtime::Ref<quarvel::Actor>& r) { r->destroy(); });
        engine->state().regions.removeAll();
        if (engine->terrainRegions) {
            for (auto& [id, t] : engine->terrainRegions->entries)
                if (auto a = t.as<quarvel::Actor>()) a->destroy();
        }
        engine->world.reset();
        engine = nullptr;
        harness.shutdown();
        quarvel::Engine::NO_PHYSICS = savedNoPhysics;
        quarvel::CollisionGroups::current() = savedGroups;
    }

    // A dynamic Box2D actor (or a simple one without physics) whose box is
    // w by h pixels, centred on (x, y) pixels, registered under id.
    runtime::Ref<quarvel::Actor> box(std::int32_t id, double x, double y, double w = 16, double h = 16,
                                     bool stationary = false) {
        using quarvel::Engine;
        auto a = runtime::make<quarvel::Actor>(quarvel::ActorDef{.engine = engine.get(),
                                                                 .ID = id,
                                                                 .groupID = quarvel::CollisionGroups::ACTORS_ID,
                                                                 .x = Engine::toPhysicalUnits(x),
                                                                 .y = Engine::toPhysicalUnits(y),
                                                                 .width = w,
                                                                 .height = h,
                                                                 .isStationary = stationary});
        a->cacheWidth = w;
        a->cacheHeight = h;
        if (noPhysics) {
            auto hb = runtime::make<quarvel::Hitbox>(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 0,
                                                     0, true, quarvel::CollisionGroups::ACTORS_ID);
            hb->collideTypes = {quarvel::CollisionGroups::REGION_ID};
            a->HITBOX = hb;
            a->set_shape(hb);
            a->resetReal(x, y);
        }
        engine->allActors.set(id, a);
        made.push_back(a);
        return a;
    }

    // Puts a Box2D actor's centre at (x, y) pixels, awake.
    static void place(const runtime::Ref<quarvel::Actor>& a, double x, double y) {
        a->body->SetTransform(b2Vec2(static_cast<float>(x / 10), static_cast<float>(y / 10)), 0);
        a->body->SetAwake(true);
    }

    // One engine step as far as regions go: the world, then every region.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (engine->world) engine->world->step(0.01f, 3, 3);
            engine->state().regions.walk(
                [](std::int32_t, const runtime::Ref<quarvel::Actor>& r) { r->innerUpdate(10, true); });
        }
    }

    // A listener that appends the actor it is given (its ID) to `log`.
    runtime::Dynamic logger(std::vector<std::string>& log, const std::string& tag) {
        return runtime::Dynamic(runtime::fn([&log, tag](runtime::Args args) {
            auto a = runtime::arg(args, 0).as<quarvel::Actor>();
            log.push_back(tag + std::to_string(a ? a->ID : -99));
            return runtime::Dynamic();
        }));
    }

    static std::vector<quarvel::RegionShape> pieces(std::initializer_list<quarvel::RegionShape> list) {
        return std::vector<quarvel::RegionShape>(list);
    }
    static b2PolygonShape boxAt(float hx, float hy, float cx = 0, float cy = 0) {
        b2PolygonShape s;
        s.SetAsBox(hx, hy, b2Vec2(cx, cy), 0);
        return s;
    }
    static b2CircleShape circle(float r) {
        b2CircleShape s;
        s.m_radius = r;
        return s;
    }
    static int fixtureCount(const b2Body* body) {
        int n = 0;
        for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
        return n;
    }

    testsupport::EngineHarness harness;
    runtime::Ref<quarvel::Engine> engine;
    std::vector<runtime::Ref<quarvel::Actor>> made;

private:
    bool savedNoPhysics = false;
    quarvel::CollisionGroups savedGroups;
};

class SimpleRegionScene : public RegionScene {
protected:
    SimpleRegionScene() { noPhysics = true; }
};

class FallingScene : public RegionScene {
protected:
    FallingScene() { gravityY = 10; }
};

}  // namespace regiontest
