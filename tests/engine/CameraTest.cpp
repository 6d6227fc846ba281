// The camera: the scroll offset follows a point or an actor, clamped to the
// scene; the screen shake runs for its time; tolerance, sleeping and vectors.
#include <gtest/gtest.h>

#include <array>

#include "engine/data/Scene.h"
#include "platform/display/Sprite.h"
#include "tests/engine/world/ActorWorld.h"

namespace actortest {
namespace {

using quarvel::Actor;
using quarvel::Engine;

// An actor world with a 640 by 480 screen over a 2000 by 1000 scene at scale 1, the numbers that
// the expected offsets below are worked out from.
class CameraTest : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        // These sizes are statics that outlast a test, so they are kept for TearDown, in the order
        // screen width, screen height, scene width, scene height.
        saved = {Engine::screenWidth, Engine::screenHeight, Engine::sceneWidth, Engine::sceneHeight};
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        // The half sizes are separate statics and do not follow the full ones; they must be set
        // along with them.
        Engine::screenWidthHalf = 320;
        Engine::screenHeightHalf = 240;
        Engine::sceneWidth = 2000;
        Engine::sceneHeight = 1000;
        Engine::SCALE = 1;
        // Loaded last, because the camera's starting offset depends on the sizes set above.
        engine->camera().load();
    }
    void TearDown() override {
        Engine::screenWidth = saved[0];
        Engine::screenHeight = saved[1];
        Engine::sceneWidth = saved[2];
        Engine::sceneHeight = saved[3];
        // The halves are not saved but worked out again from the restored sizes.
        Engine::screenWidthHalf = saved[0] / 2;
        Engine::screenHeightHalf = saved[1] / 2;
        Engine::cameraX = Engine::cameraY = 0;
        ActorWorld::TearDown();
    }
    std::array<std::int32_t, 4> saved{};
};

TEST_F(CameraTest, TheCameraIsAnInvisibleActorOutsideTheScene) {
    ASSERT_TRUE(engine->state().camera);
    EXPECT_TRUE(engine->state().camera->isCamera);
    EXPECT_EQ(engine->state().camera->name(), "Camera");
    EXPECT_EQ(engine->state().camera->ID, -1);
    EXPECT_EQ(engine->state().camera->parent(), nullptr);
    EXPECT_EQ(engine->allActors.size(), 0u);
    EXPECT_DOUBLE_EQ(Engine::cameraX, 0);
    EXPECT_DOUBLE_EQ(Engine::cameraY, 0);
}

// The offset is half the screen minus the point, held between screen minus scene and 0. For x =
// 1000 it is 320 - 1000 = -680; for 1900 it would be -1580 and stops at 640 - 2000 = -1360.
TEST_F(CameraTest, MoveCameraCentresThePointAndClampsToTheScene) {
    struct Case {
        double x, y, cameraX, cameraY;
    };
    const Case cases[] = {
        {100, 100, 0, 0},          // near edges
        {1000, 500, -680, -260},   // centred
        {1900, 900, -1360, -520},  // far edges: screen - scene
        {-1000, 500, -680, -260},  // by absolute value
    };
    for (const Case& c : cases) {
        engine->camera().moveTo(c.x, c.y);
        EXPECT_DOUBLE_EQ(Engine::cameraX, c.cameraX) << c.x;
        EXPECT_DOUBLE_EQ(Engine::cameraY, c.cameraY) << c.y;
        // The camera actor keeps the point as given, sign included; the clamping and the absolute
        // value affect the offset alone.
        EXPECT_DOUBLE_EQ(engine->state().camera->realX, c.x);
    }
    Engine::SCALE = 2;
    engine->camera().moveTo(1000, 500);
    // Twice the -680 found at scale 1, as the offset is in scaled pixels.
    EXPECT_DOUBLE_EQ(Engine::cameraX, -1360);
    Engine::SCALE = 1;
    // A scene narrower than the screen never scrolls: it stands centred,
    // in whole stage pixels, the other side still follows the point.
    Engine::sceneWidth = 301;
    for (double x : {0.0, 150.0, 1000.0}) {
        engine->camera().moveTo(x, 500);
        // (640 - 301) / 2 is 169.5, cut to 169, whatever x is asked for.
        EXPECT_DOUBLE_EQ(Engine::cameraX, 169) << x;
        EXPECT_DOUBLE_EQ(Engine::cameraY, -260);
    }
    Engine::SCALE = 2;
    engine->camera().moveTo(1000, 500);
    // 169 * 2: the fraction is dropped before scaling, otherwise this would be 339.
    EXPECT_DOUBLE_EQ(Engine::cameraX, 338);
    Engine::SCALE = 1;
    // A new scene's camera starts there too.
    Engine::sceneHeight = 400;
    engine->camera().load();
    EXPECT_DOUBLE_EQ(Engine::cameraX, 169);
    // The scene is now shorter than the screen as well, so it is centred this way too: (480 - 400)
    // / 2 = 40.
    EXPECT_DOUBLE_EQ(Engine::cameraY, 40);
}

TEST_F(CameraTest, FollowingAnActorCentresItsCollisionBox) {
    Ref<Actor> a = engine->actors().createActor(placed(3, kSimpleType, 1000, 500));
    ASSERT_TRUE(a);
    engine->camera().follow(a);
    EXPECT_DOUBLE_EQ(Engine::cameraX, -(1016 - 320));  // the box's centre, 1016, 516
    EXPECT_DOUBLE_EQ(Engine::cameraY, -(516 - 240));
    EXPECT_DOUBLE_EQ(a->getScreenX(), 1000 - 696);
    // Takes the actor past the right edge of the scene, so following it stops at the far limit.
    a->moveActorBy(2000, 0, Dynamic());
    engine->camera().follow(a);
    EXPECT_DOUBLE_EQ(Engine::cameraX, 640 - 2000);
}

// 0.5 s at 10 ms a step: displaced within the bounds for 49 steps, back at
// (0, 0) on the 50th.
TEST_F(CameraTest, ShakeRunsForItsDurationWithinTheIntensity) {
    // The shake moves this sprite, so the test has to supply one.
    engine->master = make<platform::Sprite>();
    engine->scene = make<quarvel::Scene>(0, "Camera");  // a scene lets the step run
    // The intensity is a share of the screen: 0.05 of 640 is 32 and of 480 is 24, the bounds
    // checked below. The time is in seconds and the timer in milliseconds.
    engine->shakeScreen(0.05, 0.5);
    EXPECT_EQ(engine->shakeTimer, 500);
    EXPECT_TRUE(engine->isShaking);
    int displaced = 0;
    for (int step = 1; step <= 50; ++step) {
        engine->update(10);
        if (step < 50) {
            ASSERT_TRUE(engine->isShaking) << step;
            EXPECT_GE(engine->master->x(), -32);
            EXPECT_LT(engine->master->x(), 32);
            EXPECT_GE(engine->master->y(), -24);
            EXPECT_LT(engine->master->y(), 24);
            if (engine->master->x() != 0 || engine->master->y() != 0) ++displaced;
        }
    }
    // A shaken step may happen to land on (0, 0), so fewer than the full 49 are required.
    EXPECT_GT(displaced, 40);
    EXPECT_FALSE(engine->isShaking);
    EXPECT_DOUBLE_EQ(engine->master->x(), 0);
    EXPECT_DOUBLE_EQ(engine->master->y(), 0);
    engine->shakeScreen(0.1, 0.005);
    EXPECT_EQ(engine->shakeTimer, 5);
    // The step is longer than the 5 ms left, and the shake must still end when the timer is
    // overrun.
    engine->update(10);
    EXPECT_FALSE(engine->isShaking);
}

// Scripts reach the camera and actor creation by name.
TEST_F(CameraTest, CameraAndCreationByName) {
    Ref<runtime::Object> self(engine);
    // Calls an engine method through reflection; an unknown name fails the test and answers null
    // instead of calling an empty function.
    auto call = [&](const char* name, std::vector<Dynamic> args) {
        Ref<runtime::Function> f = runtime::reflect::boundMethod(self, name);
        EXPECT_TRUE(f) << name;
        return f ? f->call(runtime::Args(args.data(), args.size())) : Dynamic();
    };
    call("moveCamera", {Dynamic(1000), Dynamic(500)});
    EXPECT_DOUBLE_EQ(Engine::cameraX, -680);
    Dynamic made = call("createActorOfType", {Dynamic(typeOf(kSimpleType)), Dynamic(10), Dynamic(20), Dynamic(kFront)});
    Ref<Actor> a = made.as<Actor>();
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->getX(), 10);
    call("cameraFollow", {Dynamic(a)});
    // The actor is near the top left corner, so the offset is clamped to 0; it was -680 before,
    // which shows that the call took effect.
    EXPECT_DOUBLE_EQ(Engine::cameraX, 0);
    EXPECT_EQ(call("getActorsOfType", {Dynamic(typeOf(kSimpleType))}).asArray()->length(), 1);
    EXPECT_EQ(call("getGroupByName", {Dynamic("Ghosts")}).as<runtime::Object>(), engine->groups[4]);
}

TEST_F(CameraTest, ToleranceSleepingAndVectorConversion) {
    // The order is top, left, bottom, right.
    engine->camera().setOffscreenTolerance(1, 2, 3, 4);
    EXPECT_EQ(Engine::paddingTop, 1);
    EXPECT_EQ(Engine::paddingLeft, 2);
    EXPECT_EQ(Engine::paddingBottom, 3);
    EXPECT_EQ(Engine::paddingRight, 4);
    // The paddings are statics that TearDown does not restore, so they are put back here.
    engine->camera().setOffscreenTolerance(0, 0, 0, 0);
    engine->enableGlobalSleeping();
    EXPECT_TRUE(engine->world->world().GetAllowSleeping());
    engine->disableGlobalSleeping();
    EXPECT_FALSE(engine->world->world().GetAllowSleeping());
    b2Vec2 v(30, -5);
    // The vector is converted in place and the same one is returned; at 10 pixels to a unit, 30
    // becomes 3 and -5 becomes -0.5.
    EXPECT_EQ(&Engine::vToPhysicalUnits(v), &v);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, -0.5f);
    Engine::vToPixelUnits(v);
    EXPECT_FLOAT_EQ(v.x, 30);
    engine->world.reset();
    engine->enableGlobalSleeping();  // no world: nothing to do
}

}  // namespace
}  // namespace actortest
