// "Platform" in a room made for it: it waits its start pause, travels its
// path in tiles ("running") and rests on each node ("idle"), going back along
// the path when it does not loop from its first point; a player standing on
// it rides the whole way, on its top; its node block called by name takes
// each value as a number.
#include <gtest/gtest.h>

#include <cmath>

#include "game/support/BehaviorSupport.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kRidePlatformType = 343;

// The player drops onto a platform that goes four tiles right and back.
const char* const kRideRoom = R"(scene: 6
gravity: down
music: none
object: p = -; Platform.CoordinatesTiles = 4,0; Platform.StartPause = 2; Platform.DefaultPause = 1; Platform.loopFromFirstPoint = false
map:
SSSSSSSSSSSSS
S...........S
S..P........S
S...........S
S..p........S
S...........S
S...........S
S...........S
S###########S
SSSSSSSSSSSSS
)";

}  // namespace

class PlatformRoom : public LevelPlay {
protected:
    PlatformRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kRideRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        primeSteps();
        std::vector<Ref<Actor>> all = actorsOfType(kRidePlatformType);
        ASSERT_EQ(all.size(), 1u);
        platform = all[0];
        x0 = platform->getX(false);
        y0 = platform->getY(false);
    }
    // The player's feet over the platform's top: the gap between them.
    double gap() { return platform->getY(true) - (player()->getY(true) + player()->getHeight()); }

    Ref<Actor> platform;
    double x0 = 0, y0 = 0;
};

TEST_F(PlatformRoom, ItWaitsItsStartPauseThenGoesFourTilesAndBack) {
    // Still for its start pause (2 s).
    for (int n = 0; n < 190; ++n) {
        step();
        ASSERT_NEAR(platform->getX(false), x0, 1e-3) << n;
    }
    // Out to four tiles on, then at rest there.
    ASSERT_TRUE(stepUntil(400, [&] { return platform->getAnimation() == "running"; }));
    ASSERT_TRUE(stepUntil(400, [&] { return std::fabs(platform->getX(false) - (x0 + 128)) < 1e-3; }));
    EXPECT_NEAR(platform->getY(false), y0, 1e-3);
    step();
    EXPECT_EQ(platform->getAnimation(), "idle");
    for (int n = 0; n < 50; ++n) {
        step();
        ASSERT_NEAR(platform->getX(false), x0 + 128, 1e-3) << n;
    }
    // Back along the path, never jumping: at most its speed a step.
    double last = platform->getX(false);
    const bool back = stepUntil(600, [&] {
        const double x = platform->getX(false);
        EXPECT_LE(std::fabs(x - last), 1 + 1e-3);
        last = x;
        return std::fabs(x - x0) < 1e-3;
    });
    EXPECT_TRUE(back);
}

TEST_F(PlatformRoom, APlayerStandingOnItRidesTheWholeWay) {
    ASSERT_TRUE(stepUntil(190, [&] { return onGround(); })) << "lands before the platform starts";
    step(5);
    ASSERT_NEAR(gap(), 0, 1.5);
    const double px0 = player()->getX(false);
    ASSERT_TRUE(stepUntil(600, [&] { return std::fabs(platform->getX(false) - (x0 + 128)) < 1e-3; }));
    step(5);
    EXPECT_NEAR(player()->getX(false) - px0, 128, 2);
    EXPECT_NEAR(gap(), 0, 1.5);
    EXPECT_TRUE(onGround());
    // And back with it.
    ASSERT_TRUE(stepUntil(800, [&] { return std::fabs(platform->getX(false) - x0) < 1e-3; }));
    step(5);
    EXPECT_NEAR(player()->getX(false), px0, 2);
    EXPECT_TRUE(onGround());
}

TEST_F(PlatformRoom, ItsNodeBlockCalledByNameTakesEachValueAsANumber) {
    struct Case {
        Dynamic x, y, speed, pause;
        const char* node;
    };
    const Case cases[] = {
        {Dynamic(), Dynamic("5"), Dynamic(true), Dynamic(2.5), "0,5,1,2.5"},
        {Dynamic(" 12.5px"), Dynamic(false), Dynamic(-3), Dynamic(), "12.5,0,-3,0"},
        {Dynamic(160), Dynamic(64), Dynamic(10), Dynamic(0.5), "160,64,10,0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const std::int64_t before = traced(c.node);
        platform->say("Platform", "_customBlock_AddFullNode", scripts::argList({c.x, c.y, c.speed, c.pause}));
        Ref<runtime::Array> nodes = platform->getValue("Platform", "_Coordinates").asArray();
        ASSERT_TRUE(nodes);
        EXPECT_EQ(nodes->get(nodes->length() - 1).toString(), c.node);
        EXPECT_EQ(traced(c.node), before + 1);
    }
}

}  // namespace e2e
