// "Unbreakable" in a room made for it: the map text is built into a scene
// through the level parser, and the level is played on it.
#include <gtest/gtest.h>

#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Ref;

namespace {

// The player stands on a brick over an empty shaft of three cells.
const char* const kBrickRoom = R"(scene: 34
gravity: down
music: none
map:
SSSSSSS
S.....S
S..P..S
S..B..S
S.....S
S.....S
S.....S
S#####S
SSSSSSS
)";

constexpr std::int32_t kBrickType = 36;

}  // namespace

class BrickRoom : public LevelPlay {
protected:
    BrickRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kBrickRoom);
        return level;
    }
    Ref<Actor> brick() {
        Ref<Actor> found;
        engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
            if (a && a->typeID == kBrickType && !a->dead) found = a;
        });
        return found;
    }
};

TEST_F(BrickRoom, TheBrickGivesWayASecondAfterThePlayerStandsOnIt) {
    ASSERT_EQ(room().error(), "");
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); })) << "the player never lands on the brick";
    Ref<Actor> b = brick();
    ASSERT_TRUE(b);
    runSteps(2);
    EXPECT_EQ(b->getAnimation(), "stay");
    const double standing = player()->getY(true);
    // "timeout" is 1 s: still there at 95 steps, broken by 105.
    runSteps(93);
    EXPECT_EQ(b->getAnimation(), "stay");
    runSteps(10);
    EXPECT_EQ(b->getAnimation(), "break");
    // Nothing holds him any more: he falls through the brick's cell and the
    // shaft to the floor.
    ASSERT_TRUE(runUntil(300, [&] { return player()->getY(true) >= standing + 4 * 32 - 1 && onGround(); }));
    EXPECT_NEAR(player()->getY(true), standing + 4 * 32, 1.0);
}

}  // namespace e2e
