// "MouseFly" in a room made for it: a creature under the ceiling touched by the
// player flutters two to four legs and comes back to its place; two touches
// in one step start one flight.
#include <gtest/gtest.h>

#include "tests/e2e/DecorRoom.h"

namespace e2e {

namespace {

// The creature hangs under the top wall, above the floor the player walks on.
const std::string kCreatureMap = R"(SSSSSSSSSSSSS
S.......M...S
SP..........S
S###########S
SSSSSSSSSSSSS
)";

}  // namespace

class CreatureRoom : public DecorRoom {
protected:
    CreatureRoom() : DecorRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room("", kCreatureMap));
        return l;
    }
    Ref<Actor> creature() { return ofType(kCreatureType); }
    bool flying() { return creature()->getValue(names::kMouseFly, "isFlying") == Dynamic(true); }
};

TEST_F(CreatureRoom, ATouchSendsItFlutteringAndItComesBackToItsPlace) {
    // The resting place: cell (8, 1).
    EXPECT_TRUE(trace->contains("init fly mouse on 256 , 32"));
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 400);
    ASSERT_TRUE(stepsUntilTraced("start flying", 400));
    game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + 1);
    runSteps(2);
    EXPECT_EQ(creature()->getAnimation(), "fly");
    // He steps back out of its reach while it drops.
    hold(SDLK_LEFT, 40);
    runSteps(56);
    EXPECT_GE(creature()->getY(true) - 32, 50 - 1);
    // 2 to 4 legs, then 2 s home.
    ASSERT_TRUE(runUntil(1000, [&] { return !flying(); }));
    const std::size_t legs = withPrefix(trace->messages(), "fly time ").size();
    EXPECT_GE(legs, 2u);
    EXPECT_LE(legs, 4u);
    runSteps(2);
    EXPECT_EQ(creature()->getY(true), 32);
    EXPECT_LE(std::abs(creature()->getX(true) - 256), 6);
    EXPECT_EQ(creature()->getAnimation(), "idle");
}

TEST_F(CreatureRoom, TwoTouchesInOneStepStartOneFlightAndItReturnsToItsFirstPlace) {
    Ref<Actor> c = creature();
    ASSERT_TRUE(c);
    // Moved away by something else after init.
    c->setX(320);
    c->setY(48);
    runSteps(1);
    hand(c, touchBy(c, player()));
    hand(c, touchBy(c, player()));
    runSteps(1);
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 1u);
    // No other actor, the terrain, itself: nothing, even after it settles.
    ASSERT_TRUE(runUntil(1000, [&] { return !flying(); }));
    runSteps(2);
    EXPECT_EQ(c->getY(true), 32);
    EXPECT_LE(std::abs(c->getX(true) - 256), 6);
    for (const Ref<Actor>& other : {Ref<Actor>(), terrainActor(engine()), c}) hand(c, touchBy(c, other));
    runSteps(1);
    EXPECT_FALSE(flying());
}

TEST_F(CreatureRoom, AFirstLegWithoutAnOffsetGoesRight) {
    Ref<Actor> c = creature();
    ASSERT_TRUE(c);
    c->setValue(names::kMouseFly, "xDirection", Dynamic(0));
    c->say(names::kMouseFly, "flyUp", scripts::argList({Dynamic(2)}));
    EXPECT_GT(c->getValue(names::kMouseFly, "xDirection").toFloat(), 0);
    for (int i = 0; i < 400; ++i) {
        runSteps(1);
        ASSERT_TRUE(std::isfinite(c->getX(true)) && std::isfinite(c->getY(true)));
    }
}

TEST_F(CreatureRoom, AnActorWithoutFramesKeepsItsFrameAndDrawsNoNumber) {
    // The terrain's actor shows no animation: no frame is drawn at random.
    Ref<Actor> ground = terrainActor(engine());
    ASSERT_TRUE(ground);
    ASSERT_EQ(ground->getNumFrames(), 0);
    quarvel::Random::seed(5);
    const double first = quarvel::Random::nextFloat();
    quarvel::Random::seed(5);
    scripts::flight::randomStartFrame(*ground);
    EXPECT_EQ(quarvel::Random::nextFloat(), first);
}

}  // namespace e2e
