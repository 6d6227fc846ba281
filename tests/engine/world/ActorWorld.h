/*
 * Gives world tests an engine that is wired up by hand, so that actors can be created, stepped and
 * destroyed without running a game. SetUp fills the static instances, the engine's tables and a
 * small resource database, in an order where each part finds what it depends on. Tests then either
 * place actors through placed() and createActor, or build them directly and add them to loose.
 * TearDown undoes this in reverse spirit: actors go first while the physics world still exists,
 * then the world, the engine and the static state that later tests would otherwise inherit.
 */
#pragma once
// A bare engine (the harness's) with a Box2D world, the per-scene tables, two
// actor layers, the game's groups, and a resource database holding one sprite
// and the actor types made from it, in the harness's scratch asset folder.
// Nothing is started or drawn.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/DataHooks.h"
#include "engine/event/ListenerMap.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Animation.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Hitbox.h"
#include "engine/data/ActorInstance.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/Sprite.h"
#include "platform/assets/Assets.h"
#include "runtime/IntMap.h"
#include "tests/support/EngineHarness.h"

namespace actortest {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

class ActorWorld : public ::testing::Test {
protected:
    static constexpr std::int32_t kSprite = 20;
    static constexpr std::int32_t kBoxType = 21;     // physics mode 0, group 3
    static constexpr std::int32_t kSimpleType = 22;  // physics mode 1, group 3
    static constexpr std::int32_t kGhostType = 23;   // physics mode 2, group 4
    // Its sprite id, 999, has no entry in the resources, so the type exists while its sprite
    // cannot be found.
    static constexpr std::int32_t kNoSpriteType = 24;
    static constexpr std::int32_t kFront = 1, kBack = 2;

    void SetUp() override {
        quarvel::Engine::NO_PHYSICS = false;
        // The database needs a game file to exist.
        std::filesystem::create_directories(harness.scratch() / "assets/data");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(harness.scratch() / "assets/data/game.xml") << "<game/>";
        // Every group collides with every other.
        savedMatrix = quarvel::CollisionGroups::current().collisionMap;
        // Group ids index this table directly and the highest is 4, hence five rows and columns.
        // The old table is saved first because the groups object is shared beyond this test.
        quarvel::CollisionGroups::current().collisionMap.assign(5, std::vector<bool>(5, true));
        model = make<quarvel::GameModel>();
        quarvel::GameModel::instance = model;
        data = make<quarvel::Data>();
        quarvel::Data::instance = data;
        engine = Ref<quarvel::Engine>(&harness.bootBare());
        engine->createListenerLists();
        // With zero gravity a body moves only by what the test does to it; a test that needs
        // falling sets gravity itself.
        engine->world = std::make_unique<quarvel::PhysicsWorld>(b2Vec2(0, 0));
        engine->actorsOfType = make<runtime::IntMap>();
        engine->recycledActorsOfType = make<runtime::IntMap>();
        engine->actorsPerLayer = make<runtime::IntMap>();
        engine->reverseGroups = make<runtime::Map>();
        for (std::int32_t id : {kFront, kBack}) {
            layer[id] = make<platform::Sprite>();
            engine->actorsPerLayer->set(id, Dynamic(layer[id]));
        }
        engine->defaultGroup = layer[kFront];
        // The first entry spells out the pair type, which the bare braces after it rely on.
        for (auto [id, name] : {std::pair{1, "Terrain"}, {3, "Actors"}, {4, "Ghosts"}}) {
            auto g = make<quarvel::Group>(id, name);
            engine->groups[id] = g;
            engine->reverseGroups->set(name, Dynamic(g));
        }

        sprite = make<quarvel::Sprite>(kSprite, 0, "Crate", 32, 32, 0);
        std::map<std::int32_t, Ref<quarvel::Hitbox>> masks;
        masks[0] = make<quarvel::Hitbox>(32, 32, 0, 0, true, -1000);
        // A strip of two 32 by 32 frames side by side, 64 by 32 in all, with the origin at a
        // frame's centre, (16, 16).
        auto idle = make<quarvel::Animation>(0, "Idle", kSprite, masks, std::map<std::int32_t, Ref<quarvel::AnimationShape>>{},
                                             true, false, 64, 32, 16.0, 16.0, std::vector<std::int32_t>{100, 100}, 2,
                                             2, 1, 0);
        // A blank image is enough, and with it the frames are 32 pixels wide; a record without an
        // image gets a 16 pixel placeholder.
        idle->imgData = make<platform::BitmapData>(64, 32);
        sprite->animations[0] = idle;
        data->resources[kSprite] = sprite;
        type(kBoxType, "Box", 3, 0, kSprite);
        type(kSimpleType, "Simple", 3, 1, kSprite);
        type(kGhostType, "Ghost", 4, 2, kSprite);
        type(kNoSpriteType, "Lost", 3, 1, 999);
    }

    void TearDown() override {
        // Actors are destroyed while the world is alive, since their bodies belong to it and go
        // with it at world.reset().
        engine->allActors.walk([](std::int32_t, const Ref<quarvel::Actor>& a) { a->destroy(); });
        // Recycled actors are held in per-type arrays and need destroying as well. The table may
        // be null, and entries that are not arrays or actors are skipped.
        if (engine->recycledActorsOfType) {
            for (auto& [id, list] : engine->recycledActorsOfType->entries)
                if (auto l = list.asArray())
                    for (auto& d : l->items)
                        if (auto a = d.as<quarvel::Actor>()) a->destroy();
        }
        for (auto& a : loose) a->destroy();
        loose.clear();
        quarvel::Engine::engine = nullptr;
        engine->allActors.removeAll();
        engine->world.reset();
        engine = nullptr;
        harness.shutdown();
        quarvel::Data::instance = nullptr;
        quarvel::GameModel::instance = nullptr;
        quarvel::DataHooks::behaviorDefinition = nullptr;
        quarvel::CollisionGroups::current().collisionMap = savedMatrix;
    }

    Ref<quarvel::ActorType> type(std::int32_t id, const std::string& name, std::int32_t group, std::int32_t mode,
                                 std::int32_t spriteID) {
        quarvel::BodyDef body;
        body.type = b2_dynamicBody;
        body.mass = 2;
        body.friction = std::numeric_limits<double>::max();  // the shapes keep their own friction
        auto t = make<quarvel::ActorType>(id, 0, name, group, spriteID, make<runtime::Map>(), body, mode, true, true,
                                          false);
        // Registers the record under its id, replacing one already there, so a test can redefine a
        // type.
        data->resources[id] = t;
        return t;
    }
    Ref<quarvel::ActorType> typeOf(std::int32_t id) { return data->resourceAs<quarvel::ActorType>(id); }

    // A placement record at (x, y) pixels on the front layer.
    Ref<quarvel::ActorInstance> placed(std::int32_t elementID, std::int32_t typeID, std::int32_t x = 100,
                                       std::int32_t y = 100) {
        // With no such type the record falls back to group 3, so a test can place an actor of an
        // unknown type.
        auto t = typeOf(typeID);
        return make<quarvel::ActorInstance>(elementID, x, y, 1.0, 1.0, kFront, 0, t ? t->groupID : 3, typeID, nullptr,
                                            false);
    }
    Ref<quarvel::Group> group(std::int32_t id) { return runtime::cast<quarvel::Group>(engine->actors().getGroup(id)); }

    // Steps the world and the actors like the engine's step, `n` times.
    void step(std::int32_t n, const std::vector<Ref<quarvel::Actor>>& actors) {
        // The order matters: the world moves the bodies, old collision pairs are dropped, and then
        // the actors update. The 10 passed to them matches the world's 0.01. Actors left out of
        // the list get no update although their bodies still move.
        for (std::int32_t i = 0; i < n; ++i) {
            engine->world->step(0.01f, 3, 3);
            engine->collisionPairs.removeAll();
            for (const auto& a : actors) a->innerUpdate(10, false);
        }
    }

    Ref<quarvel::GameModel> model;
    Ref<quarvel::Data> data;
    Ref<quarvel::Engine> engine;
    Ref<quarvel::Sprite> sprite;
    std::map<std::int32_t, Ref<platform::Sprite>> layer;
    // Actors built directly must be added here, or TearDown may miss them.
    std::vector<Ref<quarvel::Actor>> loose;
    testsupport::EngineHarness harness;
    std::vector<std::vector<bool>> savedMatrix;
};

}  // namespace actortest
