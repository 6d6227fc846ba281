// A crusher given a path: the generator makes it the kinematic crusher, the
// path's velocity moves it on the engine, and it kills the player it meets
// with the "bulk" death, wherever it has moved to.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"
#include "tools/datagen/Levels.h"

namespace e2e {

using runtime::Ref;

namespace {

// On the floor for a second, then up half a cell, a second there, and down again.
constexpr const char* kCrusherRoom = R"(scene: 22
gravity: down
object: c = X; Follow Path.Coordinates = 160,416,5,1 | 160,400,5,1; Follow Path.loopFromFirstPoint = false
map:
SSSSSSSSSSSSSSSS
S..............S
S..............S
S..............S
S..............S
S..............S
S..............S
S..............S
S..............S
S..............S
S..............S
S....c.........S
S..............S
SP...........E.S
S##############S
SSSSSSSSSSSSSSSS
)";

class MovingCrusher : public LevelPlay {
protected:
    MovingCrusher() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kCrusherRoom);
        return level;
    }
    Ref<quarvel::Actor> crusher() {
        const auto all = actorsOfType(quarvel::datagen::MOVING_CRUSHER_TYPE);
        return all.size() == 1 ? all.front() : Ref<quarvel::Actor>();
    }
};

}  // namespace

TEST_F(MovingCrusher, MovesAlongItsPathAndKillsWhereItIs) {
    ASSERT_EQ(room().error(), "");
    const Ref<quarvel::Actor> c = crusher();
    ASSERT_TRUE(c) << "one kinematic crusher on the map";
    EXPECT_TRUE(actorsOfType(quarvel::datagen::CRUSHER_TYPE).empty());
    // placed on its first point, on the floor
    EXPECT_NEAR(c->getX(false), 160, 0.5);
    EXPECT_NEAR(c->getY(false), 416, 0.5);
    double top = 416;
    runWatching(300, [&] { top = std::min(top, c->getY(false)); });
    EXPECT_NEAR(top, 400, 0.5) << "up at its second point, still in the player's way";
    EXPECT_NEAR(c->getX(false), 160, 0.5) << "straight up";
    double bottom = top;
    runWatching(300, [&] { bottom = std::max(bottom, c->getY(false)); });
    EXPECT_NEAR(bottom, 416, 0.5) << "down again";

    // held right into it: the bulk death
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    game.harness.injectKeyDown(SDLK_RIGHT);
    const bool died = runUntil(600, [&] { return playerValue("DiePlayer", "_isDied") == runtime::Dynamic(true); });
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_TRUE(died);
    EXPECT_EQ(playerValue("DiePlayer", "_isBulk"), runtime::Dynamic(true));
}

}  // namespace e2e
