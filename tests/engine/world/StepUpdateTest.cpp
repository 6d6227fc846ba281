// One fixed step of an actor: gravity and speeds in the simple physics, the
// stale-transform check, pausing, and the pose of a Box2D body.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Hitbox.h"
#include "engine/utils/Utils.h"
#include "tests/engine/world/SimpleActors.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Each test gets its own Engine installed as the global Engine::engine. The steps are driven by
// hand with a length of 10 ms, so every expected value can be worked out from one or two steps.
class StepUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = make<Engine>();
        Engine::engine = engine;
        for (std::int32_t g : {0, 1, -2}) engine->groups[g] = make<Group>(g, "g");
    }
    // The actors are destroyed while the engine is still installed; only then do the global
    // pointer and the fixture's own reference go.
    void TearDown() override {
        for (auto& a : made) a->destroy();
        made.clear();
        Engine::engine = nullptr;
        engine = nullptr;
    }

    Ref<Actor> simple(std::int32_t mode, double x = 100, double y = 100) {
        return actortest::simpleActor(*engine, made, mode, x, y);
    }

    Ref<Engine> engine;
    std::vector<Ref<Actor>> made;
};

TEST_F(StepUpdateTest, GravityAndSpeedsMoveASimpleActor) {
    engine->gravityX = 0;
    engine->gravityY = 85;
    Ref<Actor> a = simple(1);
    a->ySpeed = 10;
    // Gravity is added first: 85 * 0.01 s = 0.85, so the speed becomes 10.85. The move uses that
    // new speed at a tenth of a pixel per unit and step, giving 1.085 rather than 1.0.
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->ySpeed, 10.85);
    EXPECT_NEAR(a->realY, 100 + 1.085, 1e-9);

    Ref<Actor> g = simple(1, 300, 100);
    g->ignoreGravity = true;
    g->xSpeed = -20;
    g->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(g->ySpeed, 0);
    EXPECT_DOUBLE_EQ(g->realX, 298);
}

TEST_F(StepUpdateTest, ModeTwoMovesWithoutGravityOrUpdateListeners) {
    engine->gravityY = 85;
    Ref<Actor> a = simple(2);
    int calls = 0;
    a->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        ++calls;
        return Dynamic();
    })));
    // In one step a speed of 10 moves the actor 1 pixel, while a turning speed of 90 adds 0.9
    // degrees: turning is in degrees per second, without the factor of ten that moving has.
    a->xSpeed = 10;
    a->rSpeed = 90;
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->realX, 101);
    EXPECT_DOUBLE_EQ(a->ySpeed, 0);
    EXPECT_DOUBLE_EQ(a->realAngle, 0.9);
    EXPECT_EQ(calls, 0);

    // The same kind of listener on a mode 1 actor does run, which shows that the zero above comes
    // from the mode.
    Ref<Actor> b = simple(1, 200, 200);
    b->ignoreGravity = true;
    b->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        ++calls;
        return Dynamic();
    })));
    b->innerUpdate(10, false);
    EXPECT_EQ(calls, 1);
}

TEST_F(StepUpdateTest, FallingActorLandsOnATileFloor) {
    engine->gravityY = 85;
    Ref<Actor> t = make<Actor>();
    t->ID = Utils::INTEGER_MAX;
    t->groupID = 1;
    t->cacheWidth = t->cacheHeight = 320;
    Ref<Grid> grid = make<Grid>(320, 320, 32, 32);
    // Row 9 of 32 px tiles starts at y = 288, the height at which the falling actor's bottom edge
    // has to stop.
    for (std::int32_t c = 0; c < 10; ++c) grid->setTile(c, 9);
    t->set_shape(grid);
    t->colX = t->colY = 0;
    static_cast<Group&>(*engine->groups[1]).addChild(Dynamic(t));
    made.push_back(t);

    Ref<Actor> a = simple(1, 100, 200);
    // 300 steps are three seconds, enough to fall and then rest through many landing steps.
    for (int i = 0; i < 300; ++i) a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->colY + a->cacheHeight, 288);
    EXPECT_LT(a->ySpeed, 1.0);  // reset to 0 by every landing step, then gravity of one step
}

TEST_F(StepUpdateTest, StaleFlagFirstStepAndOnChangeOnly) {
    Ref<Actor> a = simple(1);
    a->ignoreGravity = true;
    a->updateMatrix = false;
    a->innerUpdate(10, false);
    EXPECT_TRUE(a->updateMatrix);  // last pose starts at -1000
    // The flag is lowered by hand before the step, so a raised flag afterwards can only come from
    // that step.
    a->updateMatrix = false;
    a->innerUpdate(10, false);
    EXPECT_FALSE(a->updateMatrix);
    // The actor stands still here, so the scale alone has to count as a change.
    a->realScaleX = 2;
    a->innerUpdate(10, false);
    EXPECT_TRUE(a->updateMatrix);
}

TEST_F(StepUpdateTest, FixedRotationHoldsTheAngle) {
    Ref<Actor> a = simple(1);
    a->ignoreGravity = true;
    // A fixed rotation does not keep the 45 degrees: the step sets both the angle and the turning
    // speed to 0.
    a->fixedRotation = true;
    a->realAngle = 45;
    a->rSpeed = 100;
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->realAngle, 0);
    EXPECT_DOUBLE_EQ(a->rSpeed, 0);
}

TEST_F(StepUpdateTest, PausedHudAndAlwaysSimulatedActors) {
    Ref<Actor> a = simple(1);
    a->ignoreGravity = true;
    a->xSpeed = 10;
    a->paused = true;
    a->innerUpdate(10, false);
    a->internalUpdate(10, true);
    EXPECT_DOUBLE_EQ(a->realX, 100);
    a->paused = false;
    a->isHUD = true;
    // update() passes over a HUD actor, but a direct innerUpdate() still moves it by 1 pixel. An
    // always simulated actor is likewise left alone by update().
    a->update(10);
    EXPECT_DOUBLE_EQ(a->realX, 100);
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->realX, 101);
    a->isHUD = false;
    a->alwaysSimulate = true;
    a->update(10);
    EXPECT_DOUBLE_EQ(a->realX, 101);
}

TEST_F(StepUpdateTest, BodyPoseIsCopiedInPixelsAndDegrees) {
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // One physics unit is 10 pixels, so (3, 4) becomes (30, 40), and 0.5 radians become about
    // 28.65 degrees.
    def.position.Set(3, 4);
    def.angle = 0.5;
    b2Body* body = world.CreateBody(&def);
    Ref<Actor> a = make<Actor>();
    a->physicsMode = 0;
    a->body = body;
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->realX, 30);
    EXPECT_DOUBLE_EQ(a->realY, 40);
    EXPECT_DOUBLE_EQ(a->realAngle, 0.5f * 57.29577951308402);
    a->body = nullptr;  // the world is ours here

    Ref<Actor> none = make<Actor>();  // mode 0 without a body keeps its pose
    none->realX = 7;
    none->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(none->realX, 7);
}

}  // namespace
}  // namespace quarvel
