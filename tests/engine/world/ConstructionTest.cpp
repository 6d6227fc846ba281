// Building an actor: the definition's defaults, its Box2D body in mode 0, a
// mask-only terrain piece, the simple modes, and the bare actor made by name.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/collision/Grid.h"
#include "engine/data/GameModel.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/ClassInfo.h"
#include "engine/data/Attribute.h"
#include "tests/support/TraceCapture.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Builds actors from definitions through the real constructor, in an engine whose Box2D world is
// created afresh for each test, and checks the resulting fields, body and fixtures. Most tests go
// through one helper that supplies the engine and remembers the actor for teardown; the by-name
// test goes through the class registry instead. A one-line text dump lets whole actors be compared
// at once. The engine pointer and the no-physics switch are static state shared by the tests, so
// teardown puts them back.
class ConstructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = make<Engine>();
        Engine::engine = engine;
        // The world must exist before an actor is built, because a mode 0 actor gets its body
        // during construction.
        engine->world = std::make_unique<PhysicsWorld>(b2Vec2(0, 10));
    }
    void TearDown() override {
        // Actors are destroyed while the engine and its world are still alive, since their
        // definitions carried a raw engine pointer and their bodies belong to that world.
        // Releasing the engine first would leave both dangling.
        for (auto& a : made) a->destroy();
        made.clear();
        // This flag is static, so leaving it true would make later tests build actors without
        // bodies.
        Engine::NO_PHYSICS = false;
        Engine::engine = nullptr;
        engine = nullptr;
    }
    // An actor of this test's engine.
    Ref<Actor> build(ActorDef def) {
        // The definition is taken by value, so setting the engine does not touch the caller's
        // copy; whatever engine the caller put there is replaced.
        def.engine = engine.get();
        Ref<Actor> a = make<Actor>(def);
        made.push_back(a);
        return a;
    }
    // Takes the largest vertex x and y, which equal the half extents only for a box centred on the
    // body's origin. The cast is unchecked, so the fixture must hold a polygon. A 3.2 x 3.2 box
    // gives (1.6, 1.6).
    static b2Vec2 halfExtents(const b2Fixture* f) {
        auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
        b2Vec2 h(0, 0);
        for (std::int32_t i = 0; i < p->m_count; ++i) {
            h.x = std::max(h.x, p->m_vertices[i].x);
            h.y = std::max(h.y, p->m_vertices[i].y);
        }
        return h;
    }

    Ref<Engine> engine;
    std::vector<Ref<Actor>> made;
};

// What construction decides about an actor, on one line, so two actors can be
// compared as a whole.
std::string describe(Actor& a) {
    std::ostringstream o;
    o << "name=" << a.name() << " ID=" << a.ID << " group=" << a.groupID << " layer=" << a.layerID
      << " type=" << a.typeID << " mode=" << a.physicsMode << " engine=" << (a.engine != nullptr) << " at=" << a.x()
      << "," << a.y() << " real=" << a.realX << "," << a.realY << " col=" << a.colX << "," << a.colY
      << " cache=" << a.cacheWidth << "x" << a.cacheHeight << " autoScale=" << a.autoScale
      << " ignoreGravity=" << a.ignoreGravity << "/" << a.defaultGravity << " solid=" << a.solid
      << " terrain=" << a.isTerrain << " handles=" << a.handlesCollisions << " ccd=" << a.continuousCollision
      << " reset=" << a.resetOrigin << "/" << a.updateMatrix << " anim=" << a.currAnimationName << "/"
      << a.animationMap.size() << " shape=" << (a.get_shape() != nullptr) << " bodyDef=" << (a.bodyDef != nullptr)
      << " md=" << (a.md != nullptr) << " behaviours=" << (a.behaviors != nullptr);
    // Without a body the line ends here, because everything after it dereferences the body.
    if (!a.body) return o.str() + " body=none";
    o << " body=" << a.body->GetType() << " fixed=" << a.body->IsFixedRotation() << " pos=" << a.body->GetPosition().x
      << "," << a.body->GetPosition().y << " bodyGroup=" << bodyData(a.body)->groupID;
    for (const b2Fixture* f = a.body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        // The identity transform keeps the box in body-local coordinates, so the actor's position
        // has no effect. Box2D widens a polygon's box by its 0.01 skin, so a half extent of 1.6
        // prints as 1.61.
        f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
        o << " fixture=" << f->GetType() << " sensor=" << f->IsSensor() << " density=" << f->GetDensity()
          << " friction=" << f->GetFriction() << " group=" << fixtureData(f)->groupID << " box=" << box.lowerBound.x
          << "," << box.lowerBound.y << "," << box.upperBound.x << "," << box.upperBound.y;
    }
    return o.str();
}

// The other tests name just the fields they care about and rely on these values for the rest, so a
// changed default shows here first.
TEST_F(ConstructionTest, DefinitionStartsAtTheConstructionDefaults) {
    const ActorDef def;
    EXPECT_EQ(def.engine, nullptr);
    EXPECT_EQ(def.ID, 0);
    EXPECT_EQ(def.groupID, 0);
    EXPECT_DOUBLE_EQ(def.x, 0);
    EXPECT_DOUBLE_EQ(def.y, 0);
    EXPECT_EQ(def.layerID, 0);
    EXPECT_DOUBLE_EQ(def.width, 32);
    EXPECT_DOUBLE_EQ(def.height, 32);
    EXPECT_EQ(def.sprite, nullptr);
    EXPECT_FALSE(def.behaviorValues);
    EXPECT_EQ(def.actorType, nullptr);
    EXPECT_EQ(def.bodyDef, nullptr);
    EXPECT_FALSE(def.isSensor);
    EXPECT_FALSE(def.isStationary);
    EXPECT_FALSE(def.isKinematic);
    EXPECT_FALSE(def.canRotate);
    EXPECT_TRUE(def.shape.isNull());
    EXPECT_EQ(def.typeID, 0);
    EXPECT_TRUE(def.autoScale);
    EXPECT_FALSE(def.ignoreGravity);
    EXPECT_EQ(def.physicsMode, 0);
    EXPECT_TRUE(def.bodyShapes.empty());
}

// An actor that names only its ID and group is the one the defaults give when
// every one of them is written out, with and without physics; the expected
// lines are what the constructor has always made of those arguments.
TEST_F(ConstructionTest, ActorFromTheDefaultsIsTheUsualPlainActor) {
    struct Case {
        bool noPhysics;
        std::string expected;
    };
    // In the first line, body=2 is b2_dynamicBody and fixture=2 is a polygon. In the second, the
    // definition still asks for mode 0, but NO_PHYSICS turns it into mode 1 and no body or bodyDef
    // is made.
    const Case cases[] = {
        {false,
         "name=Unknown ID=7 group=3 layer=0 type=0 mode=0 engine=1 at=0,0 real=0,0 col=0,0 cache=0x0 autoScale=1 "
         "ignoreGravity=0/0 solid=1 terrain=0 handles=1 ccd=0 reset=1/1 anim=/1 shape=1 bodyDef=1 md=0 behaviours=1 "
         "body=2 fixed=1 pos=0,0 bodyGroup=3 fixture=2 sensor=0 density=0.1 friction=1 group=-1000 "
         "box=-1.61,-1.61,1.61,1.61"},
        {true,
         "name=Unknown ID=7 group=3 layer=0 type=0 mode=1 engine=1 at=0,0 real=0,0 col=0,0 cache=0x0 autoScale=1 "
         "ignoreGravity=0/0 solid=1 terrain=0 handles=1 ccd=0 reset=1/1 anim=/1 shape=1 bodyDef=0 md=0 behaviours=1 "
         "body=none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noPhysics ? "without physics" : "with physics");
        Engine::NO_PHYSICS = c.noPhysics;
        Ref<Actor> named = build({.ID = 7, .groupID = 3});
        // Designated initializers must follow the order in which the members are declared, so a
        // field added to ActorDef belongs at the matching place in this list.
        Ref<Actor> spelled = build({.ID = 7,
                                    .groupID = 3,
                                    .x = 0,
                                    .y = 0,
                                    .layerID = 0,
                                    .width = 32,
                                    .height = 32,
                                    .sprite = nullptr,
                                    .behaviorValues = nullptr,
                                    .actorType = nullptr,
                                    .bodyDef = nullptr,
                                    .isSensor = false,
                                    .isStationary = false,
                                    .isKinematic = false,
                                    .canRotate = false,
                                    .shape = Dynamic(),
                                    .typeID = 0,
                                    .autoScale = true,
                                    .ignoreGravity = false,
                                    .physicsMode = 0,
                                    .bodyShapes = {}});
        EXPECT_EQ(describe(*named), c.expected);
        EXPECT_EQ(describe(*spelled), c.expected);
    }
}

// The position goes to the body unscaled, (5, 6) staying (5, 6), while the size is divided by ten:
// the default 32 becomes 3.2 across, hence the half extent of 1.6.
TEST_F(ConstructionTest, PlainActorGetsADynamicBodyWithADefaultBox) {
    Ref<Actor> a = build({.ID = 7, .groupID = 3, .x = 5, .y = 6});
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(a->body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 5);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 6);
    EXPECT_TRUE(a->body->IsFixedRotation());
    const b2Fixture* f = a->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    // The list must end after one fixture, so the default box is not added twice.
    EXPECT_EQ(f->GetNext(), nullptr);
    EXPECT_FALSE(f->IsSensor());
    EXPECT_FLOAT_EQ(halfExtents(f).x, 1.6f);
    EXPECT_FLOAT_EQ(halfExtents(f).y, 1.6f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.1f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 1);
    ASSERT_NE(fixtureData(f), nullptr);
    // The fixture carries -1000 while the body carries the actor's own group, 3; the two are
    // separate values.
    EXPECT_EQ(fixtureData(f)->groupID, -1000);
    EXPECT_EQ(bodyData(a->body)->groupID, 3);
    EXPECT_EQ(a->getGroupID(), 3);
    EXPECT_EQ(a->ID, 7);
    EXPECT_EQ(a->name(), "Unknown");
    EXPECT_TRUE(a->solid);
    ASSERT_TRUE(a->bodyDef);
    EXPECT_FALSE(a->bodyDef->allowSleep);
}

// Sensor, static, kinematic, rotation and a number as the shape, in one table.
TEST_F(ConstructionTest, BodyFlagsFollowTheArguments) {
    struct Case {
        bool sensor, stationary, kinematic, rotate;
        b2BodyType type;
    };
    // The last row sets both stationary and kinematic and expects a static body, so stationary
    // wins. The second row shows that canRotate clears fixed rotation even on a static body.
    const Case cases[] = {{true, false, false, false, b2_dynamicBody},
                          {false, true, false, true, b2_staticBody},
                          {false, false, true, false, b2_kinematicBody},
                          {false, true, true, false, b2_staticBody}};
    for (const Case& c : cases) {
        // The number passed as the shape does not affect the box, which still comes from width and
        // height: 20 x 40 gives half extents 1 and 2.
        Ref<Actor> a = build({.ID = 1,
                              .groupID = 3,
                              .width = 20,
                              .height = 40,
                              .isSensor = c.sensor,
                              .isStationary = c.stationary,
                              .isKinematic = c.kinematic,
                              .canRotate = c.rotate,
                              .shape = Dynamic(12)});
        ASSERT_NE(a->body, nullptr);
        EXPECT_EQ(a->body->GetType(), c.type);
        EXPECT_EQ(a->body->IsFixedRotation(), !c.rotate);
        EXPECT_EQ(a->body->GetFixtureList()->IsSensor(), c.sensor);
        EXPECT_EQ(a->solid, !c.sensor);
        EXPECT_FLOAT_EQ(halfExtents(a->body->GetFixtureList()).x, 1);
        EXPECT_FLOAT_EQ(halfExtents(a->body->GetFixtureList()).y, 2);
    }
}

// With a body definition the fixture's half width is 1, not the 1.6 that the default width of 32
// would give, so the placeholder ignores the actor's size. The mass of 4 comes from the definition
// rather than from the fixture's density of 0.1.
TEST_F(ConstructionTest, BodyDefinitionGetsThePlaceholderAndTheTypesMass) {
    BodyDef def;
    def.type = b2_dynamicBody;
    def.mass = 4;
    def.aMass = 2;
    def.bullet = true;
    Ref<Actor> a = build({.ID = 1, .groupID = 0, .x = 2, .y = 3, .bodyDef = &def});
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(bodyData(a->body)->groupID, 0);
    const b2Fixture* f = a->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(halfExtents(f).x, 1);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.1f);
    EXPECT_FLOAT_EQ(a->body->GetMass(), 4);
    ASSERT_TRUE(a->md);
    ASSERT_TRUE(a->bodyScale);
    EXPECT_DOUBLE_EQ(a->bodyScale->x, 1);
    EXPECT_TRUE(engine->world->world().GetContinuousPhysics());
}

// Passing a Grid as the shape takes the terrain path even though the mode is 0. The actor becomes
// the grid's parent, and the cache size is filled from the width and height, whereas a plain actor
// leaves it at 0 x 0.
TEST_F(ConstructionTest, MaskShapeMakesABodylessTerrainPiece) {
    Ref<Grid> grid = make<Grid>(64, 32, 32, 32);
    Ref<Actor> a = build({.ID = 1, .groupID = 1, .width = 64, .height = 32, .shape = Dynamic(grid)});
    EXPECT_EQ(a->body, nullptr);
    EXPECT_TRUE(a->isTerrain);
    EXPECT_EQ(a->get_shape(), grid);
    EXPECT_EQ(grid->parent, a.get());
    EXPECT_DOUBLE_EQ(a->cacheWidth, 64);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 32);
}

// Positions are given in physics units and displayed at ten times that, so (2, 3) shows at (20,
// 30).
TEST_F(ConstructionTest, SimpleModesHaveNoBodyAndScaleTheDisplayPosition) {
    Ref<Actor> a = build({.ID = 1, .groupID = 3, .x = 2, .y = 3, .physicsMode = 1});
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(a->physicsMode, 1);
    EXPECT_DOUBLE_EQ(a->x(), 20);
    EXPECT_DOUBLE_EQ(a->y(), 30);
    EXPECT_TRUE(a->get_shape());  // the plain base mask

    // The switch is turned on midway, so the next actor asks for the default mode 0 and still ends
    // up in mode 1.
    Engine::NO_PHYSICS = true;
    Ref<Actor> b = build({.ID = 2, .groupID = 3, .x = 1, .y = 1});
    EXPECT_EQ(b->physicsMode, 1);
    EXPECT_EQ(b->body, nullptr);
}

TEST_F(ConstructionTest, GravityAndScaleFlagsAreStored) {
    Ref<Actor> a =
        build({.ID = 1, .groupID = 3, .typeID = 44, .autoScale = false, .ignoreGravity = true, .physicsMode = 2});
    EXPECT_TRUE(a->ignoreGravity);
    // One argument sets both gravity fields, so the starting choice is kept apart from the current
    // one.
    EXPECT_TRUE(a->defaultGravity);
    EXPECT_FALSE(a->autoScale);
    EXPECT_EQ(a->typeID, 44);
    EXPECT_DOUBLE_EQ(a->lastX, -1000);
    EXPECT_TRUE(a->updateMatrix);
}

// Behaviour values are attached (not started) at construction: an unknown
// behaviour is reported and the actor is still made.
TEST_F(ConstructionTest, BehaviourValuesAreAttachedAndUnknownOnesReported) {
    auto values = make<runtime::Map>();
    values->set("77", Dynamic(make<BehaviorInstance>(77, make<runtime::Map>())));
    // The capture has to begin before build, because the message is traced while the constructor
    // runs.
    testsupport::TraceCapture trace;
    Ref<Actor> a = build({.ID = 1, .groupID = 3, .behaviorValues = values});
    EXPECT_TRUE(trace.contains("Non-Existent Behavior ID (Init): 77"));
    EXPECT_NE(a->body, nullptr);
}

// A body made without the type's mass data reports and keeps its own; an actor
// without a body reads 0 and ignores sets.
TEST_F(ConstructionTest, MassWithAndWithoutTheTypesMassData) {
    Ref<Actor> plain = build({.ID = 1, .groupID = 3});
    EXPECT_FALSE(plain->md);
    // The 3.2 x 3.2 box at density 0.1 weighs 1.024, computed by Box2D from the fixture.
    EXPECT_NEAR(plain->getMass(), 3.2 * 3.2 * 0.1, 1e-5);
    // Setting one of the two masses must not reset the other: the angular mass becomes 7 and the
    // linear mass stays at 1.024.
    plain->setAngularMass(7);
    EXPECT_NEAR(plain->getMass(), 3.2 * 3.2 * 0.1, 1e-5);  // kept from the body
    EXPECT_FLOAT_EQ(plain->getAngularMass(), 7);
    plain->setMass(5);
    EXPECT_FLOAT_EQ(plain->getMass(), 5);
    // Reading the body directly shows that setMass reaches Box2D and not just the actor's own
    // record.
    EXPECT_FLOAT_EQ(plain->body->GetMass(), 5);

    BodyDef def;
    def.type = b2_dynamicBody;
    def.mass = 4;
    def.aMass = 2;
    Ref<Actor> typed = build({.ID = 2, .groupID = 3, .bodyDef = &def});
    EXPECT_FLOAT_EQ(typed->getMass(), 4);
    EXPECT_FLOAT_EQ(typed->getAngularMass(), 2);

    Ref<Actor> simple = build({.ID = 3, .groupID = 3, .physicsMode = 1});
    // With no body the set is dropped without an error, so the reads below give 0 and not 3.
    simple->setMass(3);
    EXPECT_DOUBLE_EQ(simple->getMass(), 0);
    EXPECT_DOUBLE_EQ(simple->getAngularMass(), 0);
    EXPECT_EQ(simple->getBody(), nullptr);
}

TEST_F(ConstructionTest, PausableComesFromTheTypeAndIsFalseWithoutOne) {
    Ref<Actor> none = build({.ID = 1, .groupID = 3});
    EXPECT_FALSE(none->isPausable());
    GameModel::instance = make<GameModel>();
    BodyDef def;
    // The type is assigned after construction and the answer changes at once, so isPausable looks
    // at the current type instead of a value stored when the actor was built.
    none->type = make<ActorType>(4, 0, "T", 3, 9, make<runtime::Map>(), def, 0, true, true, false);
    EXPECT_TRUE(none->isPausable());
    // The instance is static, so it is cleared to keep this model from reaching other tests.
    GameModel::instance = nullptr;
}

// By name the class gives the bare actor, whatever arguments come with the
// call: no engine, no body in the current world, no animations.
TEST_F(ConstructionTest, ByNameMakesTheBareActor) {
    const runtime::ClassInfo& cls = Actor::staticClass();
    // The reference for the comparison is made directly with no arguments; each actor created by
    // name must give the same description.
    Ref<Actor> bare = make<Actor>();
    // The longer lists hold non-default values such as ID 7, group 3 and position (5, 6), so an
    // argument that was used would show up as a difference.
    const std::vector<std::vector<Dynamic>> argumentLists = {
        {},
        {Dynamic(), Dynamic(7), Dynamic(3)},
        {Dynamic(), Dynamic(7), Dynamic(3), Dynamic(5.0), Dynamic(6.0), Dynamic(1), Dynamic(20.0), Dynamic(40.0)},
    };
    for (const auto& args : argumentLists) {
        SCOPED_TRACE(args.size());
        Ref<Actor> a = runtime::cast<Actor>(runtime::ClassRegistry::create(cls.name(), args));
        ASSERT_TRUE(a);
        EXPECT_EQ(describe(*a), describe(*bare));
        EXPECT_EQ(a->engine, nullptr);
        EXPECT_EQ(a->body, nullptr);
        EXPECT_EQ(a->ID, 0);
        EXPECT_EQ(a->groupID, 0);
        EXPECT_TRUE(a->animationMap.empty());
    }
    // The test's world is current throughout, so a count of 0 shows that none of these actors left
    // a body in it.
    EXPECT_EQ(engine->world->world().GetBodyCount(), 0);
}

}  // namespace
}  // namespace quarvel
