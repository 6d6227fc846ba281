// Script's statics of actors, actor types, regions, gravity, physics units
// and continuous collision.
#include <gtest/gtest.h>

#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorDef.h"
#include "engine/data/ActorType.h"
#include "engine/world/Region.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Drives Script's static functions against the engine the fixture builds, then reads the effect
// back from the engine, its world, an actor or the returned lists. The fixture starts with no
// world and NO_PHYSICS on, so a case that needs Box2D calls usePhysics() before anything else.
// Some effects land in statics (Script::dummyVec, Script::lastCreatedActor,
// PhysicsWorld::continuousPhysics), so a few cases set or clear these by hand to keep their result
// their own.
class ScriptActorsTest : public scripttest::ScriptFixture {};

}  // namespace

TEST_F(ScriptActorsTest, WithoutAWorldGravityIsTheEnginesAndOneSharedVector) {
    // Without a world the values go straight into the engine's two gravity fields.
    Script::setGravity(3, -8.5);
    EXPECT_EQ(engine->gravityX, 3);
    EXPECT_EQ(engine->gravityY, -8.5);
    Ref<PhysicsVector> first = Script::getGravity();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x, 3);
    EXPECT_EQ(first->y, -8.5);
    // The field changes behind the vector already handed out. The next getGravity refills that
    // same object, so first->x turns from 3 to 1 as well; a caller that wants to keep a reading
    // must copy it.
    engine->gravityX = 1;
    Ref<PhysicsVector> second = Script::getGravity();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second, Script::dummyVec);
    EXPECT_EQ(first->x, 1);
    // By name: the vector and its fields.
    Dynamic v = runtime::reflect::getStatic(Script::staticClass(), "getGravity")({});
    EXPECT_EQ(v.as<PhysicsVector>(), first);
    EXPECT_EQ(runtime::reflect::getField(v.objectValue(), "y"), Dynamic(-8.5));
    EXPECT_EQ(runtime::reflect::getStatic(Script::staticClass(), "dummyVec").as<PhysicsVector>(), first);
}

TEST_F(ScriptActorsTest, WithAWorldGravityIsTheWorlds) {
    usePhysics();
    Script::setGravity(0, -85);
    EXPECT_FLOAT_EQ(engine->world->world().GetGravity().y, -85);
    // With a world the engine's own field is not written, so it keeps 0 while the world holds -85.
    EXPECT_EQ(engine->gravityY, 0);
    Ref<PhysicsVector> g = Script::getGravity();
    EXPECT_FLOAT_EQ(static_cast<float>(g->y), -85);
    // The world's gravity comes in another vector, so the shared one is left alone here.
    EXPECT_NE(g, Script::dummyVec);
}

TEST_F(ScriptActorsTest, ContinuousCollisionIsClassWideAndOutlivesTheWorld) {
    usePhysics();
    EXPECT_FALSE(engine->world->world().GetContinuousPhysics());
    // A null actor still switches the world's flag: the setting does not hang on a particular
    // actor.
    Script::makeActorNotPassThroughTerrain(nullptr);
    EXPECT_TRUE(engine->world->world().GetContinuousPhysics());
    // The next scene's world keeps it.
    engine->initPhysics();
    // The world just built starts with the flag on, because the static carries it over from the
    // world before.
    EXPECT_TRUE(engine->world->world().GetContinuousPhysics());
    EXPECT_TRUE(PhysicsWorld::continuousPhysics);
}

TEST_F(ScriptActorsTest, APhysicsActorBecomesABulletAndASimpleOneSweepsItsMoves) {
    usePhysics();
    auto body = make<Actor>(ActorDef{.engine = engine.get(), .ID = 1, .groupID = 3, .x = 1, .y = 1});
    ASSERT_TRUE(body->body);
    Script::makeActorNotPassThroughTerrain(body);
    EXPECT_TRUE(body->body->IsBullet());
    // Destroying a Box2D world destroys its bodies too, so the actor's pointer is cleared at once,
    // before the actor itself goes.
    engine->world.reset();
    body->body = nullptr;

    Engine::NO_PHYSICS = true;
    // Put back to false, so that the last check shows the simple actor leaves the class-wide flag
    // alone and marks only itself.
    PhysicsWorld::continuousPhysics = false;
    auto simple = make<Actor>(ActorDef{.engine = engine.get(), .ID = 2, .groupID = 3});
    ASSERT_EQ(simple->physicsMode, 1);
    Script::makeActorNotPassThroughTerrain(simple);
    EXPECT_TRUE(simple->continuousCollision);
    EXPECT_FALSE(PhysicsWorld::continuousPhysics);
}

TEST_F(ScriptActorsTest, PhysicsUnits) {
    // Ten pixels make one unit: 85 / 10 = 8.5, and back 8.5 * 10 = 85.
    EXPECT_EQ(Script::toPhysicalUnits(85), 8.5);
    EXPECT_EQ(Script::toPixelUnits(8.5), 85);
    // Values such as 33.3 may be off in the last bits after a division and a multiplication, so
    // the comparison allows a few units of rounding.
    for (double x : {0.0, 1.0, 33.3, -12.5, 1e6}) EXPECT_DOUBLE_EQ(Script::toPixelUnits(Script::toPhysicalUnits(x)), x);
}

TEST_F(ScriptActorsTest, RegionsMadeByTheScriptsAreRememberedAndListed) {
    EXPECT_TRUE(Script::getAllRegions()->items.empty());
    Ref<Actor> box = Script::createBoxRegion(10, 10, 50, 50);
    ASSERT_TRUE(box);
    EXPECT_EQ(Script::getLastCreatedRegion(), box);
    Ref<Actor> round = Script::createCircularRegion(100, 100, 20);
    EXPECT_EQ(Script::getLastCreatedRegion(), round);
    EXPECT_EQ(Script::getAllRegions()->length(), 2);
    EXPECT_EQ(Script::getRegion(box->ID), box);
    // No actor has entered, so the list is empty but not null; a null region gives an empty list
    // as well.
    EXPECT_TRUE(Script::getActorsInRegion(box)->items.empty());
    EXPECT_TRUE(Script::getActorsInRegion(nullptr)->items.empty());
    testsupport::TraceCapture trace;
    // A region is an Actor too, so box serves as the actor here and the null is the region the
    // trace line speaks of.
    EXPECT_FALSE(Script::isInRegion(box, nullptr));
    EXPECT_TRUE(trace.contains("Region does not exist."));
    Script::removeRegion(box->ID);
    EXPECT_EQ(Script::getRegion(box->ID), nullptr);
    EXPECT_EQ(Script::getAllRegions()->length(), 1);
}

TEST_F(ScriptActorsTest, ActorTypesByIdAndNameAndAResourceOfAnotherKindIsTraced) {
    auto crate = make<ActorType>(7, -1, "Crate", 3, -1, nullptr, BodyDef{}, 0, true, true, false);
    addResource(crate);
    // A resource that is no actor type, to show that lookup by id checks the kind and that the
    // list of types leaves it out.
    addResource(make<Font>(8, -1, "Label", false));
    EXPECT_EQ(Script::getActorType(7), crate);
    EXPECT_EQ(Script::getActorType(99), nullptr);
    EXPECT_EQ(Script::getActorTypeByName("Crate"), crate);
    // Names are compared with their case.
    EXPECT_EQ(Script::getActorTypeByName("crate"), nullptr);
    EXPECT_EQ(Script::getAllActorTypes()->length(), 1);
    testsupport::TraceCapture trace;
    EXPECT_EQ(Script::getActorType(8), nullptr);
    EXPECT_EQ(trace.messages().size(), 1u);
    EXPECT_TRUE(trace.contains("getActorType: resource 8 is not a"));
}

TEST_F(ScriptActorsTest, ARecycledActorOnAMissingLayerIsTracedAndNoneIsMade) {
    auto crate = make<ActorType>(7, -1, "Crate", 3, -1, nullptr, BodyDef{}, 0, true, true, false);
    addResource(crate);
    // A marker actor: a failed creation must leave the last created actor as it was, and a null
    // there could not show that.
    Script::lastCreatedActor = make<Actor>();
    Ref<Actor> before = Script::lastCreatedActor;
    testsupport::TraceCapture trace;
    EXPECT_EQ(Script::createRecycledActorOnLayer(crate, 5, 5, 1, "Nowhere"), nullptr);
    EXPECT_EQ(Script::getLastCreatedActor(), before);
    // Comparing the whole list also proves that nothing else was traced.
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"createRecycledActorOnLayer: no layer \"Nowhere\""});
    // The static holds a reference of its own, so it is let go before the fixture takes the engine
    // down.
    Script::lastCreatedActor = nullptr;
}
