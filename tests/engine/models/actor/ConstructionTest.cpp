// Building an actor: its Box2D body in mode 0, a mask-only terrain piece, and
// the simple modes.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/GameModel.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/behavior/Attribute.h"
#include "tests/support/TraceCapture.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Calls the actor's constructor directly, without a sprite in these tests, and passes each result
// through keep() so that TearDown can destroy it while the world exists.
class ConstructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = make<Engine>();
        Engine::engine = engine;
        engine->world = std::make_unique<PhysicsWorld>(b2Vec2(0, 10));
    }
    void TearDown() override {
        for (auto& a : made) a->destroy();
        made.clear();
        // Static, so a test that turns it on would otherwise push the actors of later tests into
        // the simple mode.
        Engine::NO_PHYSICS = false;
        Engine::engine = nullptr;
        engine = nullptr;
    }
    Ref<Actor> keep(Ref<Actor> a) {
        made.push_back(a);
        return a;
    }
    // Takes the largest vertex coordinates, which are the half extents only for an upright box
    // centred on the body's origin. The shape must be a polygon, since the cast is not checked.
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

TEST_F(ConstructionTest, PlainActorGetsADynamicBodyWithADefaultBox) {
    // With no size given the box is 32 by 32 pixels. At 10 pixels per unit that is 3.2 units, so
    // the half extents are 1.6.
    Ref<Actor> a = keep(make<Actor>(engine.get(), 7, 3, 5.0, 6.0));
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(a->body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 5);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 6);
    EXPECT_TRUE(a->body->IsFixedRotation());
    const b2Fixture* f = a->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNext(), nullptr);
    EXPECT_FALSE(f->IsSensor());
    EXPECT_FLOAT_EQ(halfExtents(f).x, 1.6f);
    EXPECT_FLOAT_EQ(halfExtents(f).y, 1.6f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.1f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 1);
    ASSERT_NE(fixtureData(f), nullptr);
    // The fixture carries -1000 while the body carries the actor's group 3, so the group has to be
    // read from the body data here.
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
    // Stationary wins over kinematic, as the last row shows. The row with rotate set is the one
    // that expects a body without fixed rotation.
    struct Case {
        bool sensor, stationary, kinematic, rotate;
        b2BodyType type;
    };
    const Case cases[] = {{true, false, false, false, b2_dynamicBody},
                          {false, true, false, true, b2_staticBody},
                          {false, false, true, false, b2_kinematicBody},
                          {false, true, true, false, b2_staticBody}};
    for (const Case& c : cases) {
        // The final argument is a plain number in the place of a shape. It is accepted, and the
        // box still comes from the size: 20 by 40 pixels gives half extents 1 and 2.
        Ref<Actor> a = keep(make<Actor>(engine.get(), 1, 3, 0.0, 0.0, 0, 20.0, 40.0, nullptr, Dynamic(), nullptr,
                                        nullptr, c.sensor, c.stationary, c.kinematic, c.rotate, Dynamic(12)));
        ASSERT_NE(a->body, nullptr);
        EXPECT_EQ(a->body->GetType(), c.type);
        EXPECT_EQ(a->body->IsFixedRotation(), !c.rotate);
        EXPECT_EQ(a->body->GetFixtureList()->IsSensor(), c.sensor);
        EXPECT_EQ(a->solid, !c.sensor);
        EXPECT_FLOAT_EQ(halfExtents(a->body->GetFixtureList()).x, 1);
        EXPECT_FLOAT_EQ(halfExtents(a->body->GetFixtureList()).y, 2);
    }
}

TEST_F(ConstructionTest, BodyDefinitionGetsThePlaceholderAndTheTypesMass) {
    BodyDef def;
    def.type = b2_dynamicBody;
    def.mass = 4;
    def.aMass = 2;
    def.bullet = true;
    // A body definition changes where the fixture comes from: a box for 32 pixels would have half
    // extent 1.6, but the placeholder has 1. Its density does not decide the mass either, because
    // the definition's 4 is applied to the body.
    Ref<Actor> a = keep(make<Actor>(engine.get(), 1, 0, 2.0, 3.0, 0, 32.0, 32.0, nullptr, Dynamic(), nullptr, &def));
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
    // Box2D honours the bullet flag only while the world's continuous physics is on.
    EXPECT_TRUE(engine->world->world().GetContinuousPhysics());
}

TEST_F(ConstructionTest, MaskShapeMakesABodylessTerrainPiece) {
    // Passing a mask as the shape argument selects the path without a body, even though the
    // physics mode is left at its default. The mask is used as it is, not copied, and learns its
    // owner through parent.
    Ref<Grid> grid = make<Grid>(64, 32, 32, 32);
    Ref<Actor> a = keep(make<Actor>(engine.get(), 1, 1, 0.0, 0.0, 0, 64.0, 32.0, nullptr, Dynamic(), nullptr,
                                    nullptr, false, false, false, false, Dynamic(grid)));
    EXPECT_EQ(a->body, nullptr);
    EXPECT_TRUE(a->isTerrain);
    EXPECT_EQ(a->get_shape(), grid);
    EXPECT_EQ(grid->parent, a.get());
    EXPECT_DOUBLE_EQ(a->cacheWidth, 64);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 32);
}

TEST_F(ConstructionTest, SimpleModesHaveNoBodyAndScaleTheDisplayPosition) {
    // The last argument is the physics mode. Without a body the position goes straight to the
    // display object, in pixels: 2 and 3 units become 20 and 30.
    Ref<Actor> a = keep(make<Actor>(engine.get(), 1, 3, 2.0, 3.0, 0, 32.0, 32.0, nullptr, Dynamic(), nullptr,
                                    nullptr, false, false, false, false, Dynamic(), 0, true, false, 1));
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(a->physicsMode, 1);
    EXPECT_DOUBLE_EQ(a->x(), 20);
    EXPECT_DOUBLE_EQ(a->y(), 30);
    EXPECT_TRUE(a->get_shape());  // the plain base mask

    // No mode is passed for the next actor. The global switch alone turns the default, which would
    // create a body, into mode 1.
    Engine::NO_PHYSICS = true;
    Ref<Actor> b = keep(make<Actor>(engine.get(), 2, 3, 1.0, 1.0));
    EXPECT_EQ(b->physicsMode, 1);
    EXPECT_EQ(b->body, nullptr);
}

TEST_F(ConstructionTest, GravityAndScaleFlagsAreStored) {
    // The four arguments after the shape are the type id, autoScale, the gravity flag and the
    // mode. The one gravity flag sets both ignoreGravity and defaultGravity.
    Ref<Actor> a = keep(make<Actor>(engine.get(), 1, 3, 0.0, 0.0, 0, 32.0, 32.0, nullptr, Dynamic(), nullptr,
                                    nullptr, false, false, false, false, Dynamic(), 44, false, true, 2));
    EXPECT_TRUE(a->ignoreGravity);
    EXPECT_TRUE(a->defaultGravity);
    EXPECT_FALSE(a->autoScale);
    EXPECT_EQ(a->typeID, 44);
    // lastX starts at -1000 and not at the actor's real x of 0, so a comparison with the last
    // position finds a difference at first.
    EXPECT_DOUBLE_EQ(a->lastX, -1000);
    EXPECT_TRUE(a->updateMatrix);
}

// Behaviour values are attached (not started) at construction: an unknown
// behaviour is reported and the actor is still made.
TEST_F(ConstructionTest, BehaviourValuesAreAttachedAndUnknownOnesReported) {
    auto values = make<runtime::Map>();
    // The key is the behaviour's id as a string, while the instance holds the same id as a number.
    values->set("77", Dynamic(make<BehaviorInstance>(77, make<runtime::Map>())));
    // Must exist before the actor is made, because the message is written during construction.
    testsupport::TraceCapture trace;
    Ref<Actor> a = keep(make<Actor>(engine.get(), 1, 3, 0.0, 0.0, 0, 32.0, 32.0, nullptr, Dynamic(values)));
    EXPECT_TRUE(trace.contains("Non-Existent Behavior ID (Init): 77"));
    EXPECT_NE(a->body, nullptr);
}

// A body made without the type's mass data reports and keeps its own; an actor
// without a body reads 0 and ignores sets.
TEST_F(ConstructionTest, MassWithAndWithoutTheTypesMassData) {
    Ref<Actor> plain = keep(make<Actor>(engine.get(), 1, 3, 0.0, 0.0));
    EXPECT_FALSE(plain->md);
    // The default box of 3.2 by 3.2 units at density 0.1 has a mass of 1.024. Box2D computes in
    // floats, hence the tolerance.
    EXPECT_NEAR(plain->getMass(), 3.2 * 3.2 * 0.1, 1e-5);
    // Setting only the angular mass must not reset the linear one, although the actor had no mass
    // data of its own until now.
    plain->setAngularMass(7);
    EXPECT_NEAR(plain->getMass(), 3.2 * 3.2 * 0.1, 1e-5);  // kept from the body
    EXPECT_FLOAT_EQ(plain->getAngularMass(), 7);
    plain->setMass(5);
    EXPECT_FLOAT_EQ(plain->getMass(), 5);
    // The new mass has to reach the Box2D body as well as the getter.
    EXPECT_FLOAT_EQ(plain->body->GetMass(), 5);

    BodyDef def;
    def.type = b2_dynamicBody;
    def.mass = 4;
    def.aMass = 2;
    Ref<Actor> typed = keep(make<Actor>(engine.get(), 2, 3, 0.0, 0.0, 0, 32.0, 32.0, nullptr, Dynamic(), nullptr, &def));
    EXPECT_FLOAT_EQ(typed->getMass(), 4);
    EXPECT_FLOAT_EQ(typed->getAngularMass(), 2);

    Ref<Actor> simple = keep(make<Actor>(engine.get(), 3, 3, 0.0, 0.0, 0, 32.0, 32.0, nullptr, Dynamic(), nullptr,
                                         nullptr, false, false, false, false, Dynamic(), 0, true, false, 1));
    // There is no body to hold the value, so it is dropped: the getter still returns 0, not 3.
    simple->setMass(3);
    EXPECT_DOUBLE_EQ(simple->getMass(), 0);
    EXPECT_DOUBLE_EQ(simple->getAngularMass(), 0);
    EXPECT_EQ(simple->getBody(), nullptr);
}

TEST_F(ConstructionTest, PausableComesFromTheTypeAndIsFalseWithoutOne) {
    Ref<Actor> none = keep(make<Actor>(engine.get(), 1, 3, 0.0, 0.0));
    EXPECT_FALSE(none->isPausable());
    // Needed before the type is made, since resources look up their atlas through the model.
    GameModel::instance = make<GameModel>();
    BodyDef def;
    // The type is attached to a finished actor, so the changed answer shows that isPausable() asks
    // the type on each call and does not store a value at construction.
    none->type = make<ActorType>(4, 0, "T", 3, 9, make<runtime::Map>(), def, 0, true, true, false);
    EXPECT_TRUE(none->isPausable());
    // TearDown of this fixture does not clear the model, so the test does it itself.
    GameModel::instance = nullptr;
}

}  // namespace
}  // namespace quarvel
