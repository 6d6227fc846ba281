// Actor tweens on a manual clock: fading, growing, spinning and moving, the
// counters of running angle and position tweens, and cancelling.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Hitbox.h"
#include "engine/utils/Utils.h"
#include "tests/engine/world/SimpleActors.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassInfo.h"

namespace quarvel {
namespace {

using platform::Actuate;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Tweens read their time from clock, which at() sets in milliseconds, so a test jumps straight to
// any moment of a tween. Angle and position tweens write into holders (tweenAngle, tweenLoc), and
// updateTweenProperties() carries those values over to the actor.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Actuate keeps its tweens globally, so leftovers are cleared before and after every test.
        Actuate::reset();
        Actuate::setTimeSource([this] { return clock; });
        engine = make<Engine>();
        Engine::engine = engine;
        for (std::int32_t g : {0, 1}) engine->groups[g] = make<Group>(g, "g");
    }
    void TearDown() override {
        for (auto& a : made) a->destroy();
        made.clear();
        Actuate::reset();
        // The time source captures this fixture, so it has to be unset before the fixture is gone.
        Actuate::setTimeSource(nullptr);
        Engine::engine = nullptr;
        engine = nullptr;
    }

    // A 16 x 16 simple-physics actor (group 0, colliding with group 1) whose origin is at (x, y).
    Ref<Actor> simple(double x = 100, double y = 100) { return actortest::simpleActor(*engine, made, 1, x, y); }

    // A solid column of tiles from x = 160 to 192 in group 1.
    void wall() {
        Ref<Actor> t = make<Actor>();
        t->ID = Utils::INTEGER_MAX;
        t->groupID = 1;
        t->cacheWidth = t->cacheHeight = 320;
        Ref<Grid> grid = make<Grid>(320, 320, 32, 32);
        // Column 5 begins at 5 * 32 = 160. Ten rows fill the whole height of 320, so the wall has
        // no gap above or below.
        for (std::int32_t r = 0; r < 10; ++r) grid->setTile(5, r);
        t->set_shape(grid);
        t->colX = t->colY = 0;
        static_cast<Group&>(*engine->groups[1]).addChild(Dynamic(t));
        made.push_back(t);
    }

    // Calling through reflection lets a test leave arguments out and so reach the default values.
    static Dynamic call(const Ref<Actor>& a, const char* name, std::vector<Dynamic> args) {
        return runtime::reflect::callMethod(a, name, args);
    }
    void at(double ms) {
        // The clock is set first because update() asks the time source for the current time.
        clock = ms;
        Actuate::update();
    }

    double clock = 0;
    Ref<Engine> engine;
    std::vector<Ref<Actor>> made;
};

TEST_F(TweenTest, FadeAndGrowChangeTheActorItself) {
    Ref<Actor> a = simple();
    a->fadeTo(0.2, 2);
    a->realScaleX = 3;
    a->realScaleY = 5;
    // By name with no arguments: both scales to 1 over one second.
    call(a, "growTo", {});
    // A quarter of the two second fade has passed: 1 - 0.8 * 0.25 = 0.8. The growing is half done,
    // so 3 and 5 on their way to 1 stand at 2 and 3.
    at(500);
    EXPECT_NEAR(a->alpha(), 0.8, 1e-9);
    EXPECT_NEAR(a->realScaleX, 2, 1e-9);
    EXPECT_NEAR(a->realScaleY, 3, 1e-9);
    at(1000);
    EXPECT_NEAR(a->realScaleX, 1, 1e-9);
    EXPECT_NEAR(a->realScaleY, 1, 1e-9);
    at(2000);
    EXPECT_NEAR(a->alpha(), 0.2, 1e-9);
    // Neither touches the holder counters.
    EXPECT_EQ(a->activeAngleTweens, 0);
    EXPECT_EQ(a->activePositionTweens, 0);
}

TEST_F(TweenTest, SpinByTurnsFromTheCurrentAngleAndCountsDown) {
    Ref<Actor> a = simple();
    a->realAngle = 30;
    a->spinBy(90);
    EXPECT_EQ(a->activeAngleTweens, 1);
    EXPECT_DOUBLE_EQ(a->tweenAngle->angle, 30);
    // Halfway from 30 to 120 the holder is at 75; the actor's own angle is checked only after the
    // holder has been applied.
    at(500);
    EXPECT_NEAR(a->tweenAngle->angle, 75, 1e-9);
    a->updateTweenProperties();
    EXPECT_NEAR(a->realAngle, 75, 1e-9);
    // Completion applies the end angle itself, with no further updateTweenProperties() call.
    at(1000);
    EXPECT_EQ(a->activeAngleTweens, 0);
    EXPECT_NEAR(a->realAngle, 120, 1e-9);
}

TEST_F(TweenTest, MoveToInTheSimplePhysicsStopsAtAnObstacle) {
    wall();
    Ref<Actor> a = simple(100, 100);  // left edge 92
    a->moveTo(180, 92, 1);  // the end overlaps the wall
    EXPECT_EQ(a->activePositionTweens, 1);
    EXPECT_DOUBLE_EQ(a->tweenLoc->x, 92);
    // moveTo() works with the left and top edges: 92 + (180 - 92) * 0.25 = 114.
    at(250);
    a->updateTweenProperties();
    EXPECT_NEAR(a->getX(false), 114, 1e-9);
    EXPECT_TRUE(a->updateMatrix);
    at(1000);  // completion applies the end value
    EXPECT_EQ(a->activePositionTweens, 0);
    // The wall starts at 160 and the actor is 16 wide, so it stops with its left edge at 144
    // instead of 180.
    EXPECT_DOUBLE_EQ(a->getX(false), 160 - 16);
    EXPECT_DOUBLE_EQ(a->getY(false), 92);
}

TEST_F(TweenTest, MoveByIsRelativeToTheUnroundedEdge) {
    // The left edge is at 100.25 - 8 = 92.25. A start rounded to whole pixels would lose the
    // quarter and not end at 102.25.
    Ref<Actor> a = simple(100.25, 100);
    a->moveBy(10, -20, 0.5);
    at(500);
    EXPECT_NEAR(a->getX(false), 102.25, 1e-9);
    EXPECT_NEAR(a->getY(false), 72, 1e-9);
}

TEST_F(TweenTest, EachStartRaisesItsCounterAndCompletionOrCancelLowersIt) {
    Ref<Actor> a = simple();
    a->moveTo(50, 50, 1);
    EXPECT_EQ(a->activePositionTweens, 1);
    a->spinTo(45, 1);
    EXPECT_EQ(a->activeAngleTweens, 1);
    a->updateTweenProperties();  // applying does not count down
    EXPECT_EQ(a->activePositionTweens, 1);
    at(1000);
    EXPECT_EQ(a->activePositionTweens, 0);
    EXPECT_EQ(a->activeAngleTweens, 0);
    // No time passes between these starts and the cancel, so the counters can only have been
    // lowered by the cancel.
    a->moveTo(60, 60, 2);
    a->spinTo(90, 2);
    a->cancelTweens();
    EXPECT_EQ(a->activePositionTweens, 0);
    EXPECT_EQ(a->activeAngleTweens, 0);
}

TEST_F(TweenTest, ANewMoveTakesOverTheRunningOneWithoutPinningTheActor) {
    Ref<Actor> a = simple(100, 100);
    a->ignoreGravity = true;
    a->moveTo(150, 92, 1);
    at(500);
    a->moveTo(200, 92, 1);  // the first move ends here, without its handler
    EXPECT_EQ(a->activePositionTweens, 1);
    a->spinTo(10, 1);
    // The second spin replaces the first, so the counter stays at 1. A count left over from the
    // replaced tween would keep it from reaching 0 at the end.
    a->spinTo(20, 1);
    EXPECT_EQ(a->activeAngleTweens, 1);
    at(1500);
    EXPECT_EQ(a->activePositionTweens, 0);
    EXPECT_EQ(a->activeAngleTweens, 0);
    EXPECT_DOUBLE_EQ(a->getX(false), 200);
    // Nothing holds the actor at the tween's end any more: its own speed moves it.
    a->xSpeed = 100;
    // A speed of 100 moves the actor 10 pixels in one 10 ms step, from 200 to 210.
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->getX(false), 210);
}

TEST_F(TweenTest, CancelStopsEveryTweenWithoutHandlers) {
    Ref<Actor> a = simple();
    a->fadeTo(0, 1);
    a->growTo(2, 2, 1);
    a->spinTo(90, 1);
    a->moveTo(0, 0, 1);
    at(500);
    // The values halfway are kept, to be compared again at 2000 ms, when every one of these tweens
    // would long have ended.
    const double alpha = a->alpha(), scale = a->realScaleX, angle = a->tweenAngle->angle;
    const double locX = a->tweenLoc->x;
    a->cancelTweens();
    EXPECT_FALSE(Actuate::isActive());
    at(2000);
    EXPECT_DOUBLE_EQ(a->alpha(), alpha);
    EXPECT_DOUBLE_EQ(a->realScaleX, scale);
    EXPECT_DOUBLE_EQ(a->tweenAngle->angle, angle);
    EXPECT_DOUBLE_EQ(a->tweenLoc->x, locX);
    EXPECT_EQ(a->activeAngleTweens, 0);
    EXPECT_EQ(a->activePositionTweens, 0);

    // Harmless without tweens.
    Ref<Actor> b = simple(200, 200);
    b->cancelTweens();
    EXPECT_EQ(b->activeAngleTweens, 0);
    EXPECT_EQ(b->activePositionTweens, 0);
}

TEST_F(TweenTest, ByNameCallsTakeTheDefaults) {
    Ref<Actor> a = simple();
    // Duration left out: one second; easing null: linear.
    call(a, "spinTo", {Dynamic(100.0), Dynamic(), Dynamic()});
    call(a, "fadeTo", {Dynamic(0.0)});
    // Half of the default second has passed: the linear spin is at 50 of 100 degrees and the fade
    // at 0.5.
    at(500);
    EXPECT_NEAR(a->tweenAngle->angle, 50, 1e-9);
    EXPECT_NEAR(a->alpha(), 0.5, 1e-9);
    // An easing given by name.
    Ref<Actor> b = simple(200, 200);
    // This fade starts at 500 ms, so at 1000 ms it is half done. Quadratic ease-in gives 0.5 * 0.5
    // = 0.25 of the way, hence an alpha of 0.75.
    call(b, "fadeTo", {Dynamic(0.0), Dynamic(1.0), Dynamic(platform::Quad::easeIn())});
    at(1000);
    EXPECT_NEAR(b->alpha(), 0.75, 1e-9);
}

TEST_F(TweenTest, TheStepAppliesRunningTweens) {
    Ref<Actor> a = simple();
    a->ignoreGravity = true;
    a->spinTo(90, 1);
    at(500);
    // The step applies the running holder by itself; no updateTweenProperties() call is needed.
    a->innerUpdate(10, false);
    EXPECT_NEAR(a->realAngle, 45, 1e-9);
    // Without running holder tweens the step leaves the pose alone.
    a->cancelTweens();
    // The holder was left at 45 by the cancel, so an angle that stays at 10 shows that the step no
    // longer reads it.
    a->realAngle = 10;
    a->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(a->realAngle, 10);
}

TEST_F(TweenTest, BodyActorsMoveAloneBySetXYAndWithAnAngleInOneCall) {
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(10, 10);  // origin at (100, 100) pixels
    b2Body* body = world.CreateBody(&def);
    Ref<Actor> a = make<Actor>();
    made.push_back(a);
    a->physicsMode = 0;
    a->cacheWidth = 10;
    a->cacheHeight = 20;
    a->body = body;
    a->autoScale = false;
    // The origin is the centre: 100 minus half the width of 10 gives a left edge of 95.
    EXPECT_DOUBLE_EQ(a->getX(false), 95);

    a->moveTo(195, 40, 1);  // the left and top edges
    // Halfway, the left edge is at 145 and the top edge at 65. Adding half the size gives the
    // centre, and dividing by 10 turns pixels into physics units.
    at(500);
    a->updateTweenProperties();
    EXPECT_NEAR(body->GetPosition().x, 15, 1e-5);  // (145 + 5) / 10
    EXPECT_NEAR(body->GetPosition().y, 7.5, 1e-5);  // (65 + 10) / 10
    EXPECT_FLOAT_EQ(body->GetAngle(), 0);

    a->spinTo(90, 0.5);
    at(750);  // position half way again from 145; angle half way to 90
    a->updateTweenProperties();
    EXPECT_NEAR(body->GetPosition().x, (170 + 5) / 10.0, 1e-5);
    EXPECT_NEAR(a->realAngle, 45, 1e-9);
    EXPECT_NEAR(body->GetAngle(), 45 * 0.01745329251994278, 1e-6);
    EXPECT_TRUE(a->updateMatrix);
    // The world is local to this test and takes the body with it, while TearDown destroys the
    // actor later. The actor must not still point at the body then.
    a->body = nullptr;
}

}  // namespace
}  // namespace quarvel
