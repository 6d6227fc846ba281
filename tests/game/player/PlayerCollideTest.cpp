// "PlayerCollide" in a room of one star and the exit, walked through with
// keys: the star plays its pick-up, counts once however long it is touched
// and goes half a second later; the exit parks the player in its doorway with
// the exit state, closes a second later and completes the level half a
// second after that, once.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kStarType = 14, kExitType = 26, kStarSound = 102, kDoorSound = 105;

const char* const kStarRoom = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSSSSSSSS
S.............S
S.............S
SP...*.....E..S
S#############S
SSSSSSSSSSSSSSS
)";

}  // namespace

class StarRoom : public LevelPlay {
protected:
    StarRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kStarRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        runSteps(20);
    }
    double stars() { return sceneValue("Level", "_stars").toFloat(); }
};

TEST_F(StarRoom, AStarCountsOnceAndGoesHalfASecondLater) {
    std::vector<Ref<Actor>> all = actorsOfType(kStarType);
    ASSERT_EQ(all.size(), 1u);
    const Ref<Actor> star = all[0];
    ASSERT_EQ(stars(), 0);
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 400, [&] { return stars() >= 1; }));
    EXPECT_EQ(star->getAnimation(), "pickup");
    EXPECT_EQ(channelsHolding(kStarSound), 1);
    // Standing in it, the contact goes on: still one.
    runSteps(40);
    EXPECT_EQ(stars(), 1);
    EXPECT_FALSE(star->recycled);
    runSteps(20);
    EXPECT_TRUE(star->recycled);
    EXPECT_EQ(stars(), 1);
    EXPECT_TRUE(actorsOfType(kStarType).empty());
}

TEST_F(StarRoom, TheExitParksThePlayerClosesAndCompletesTheLevelOnce) {
    std::vector<Ref<Actor>> doors = actorsOfType(kExitType);
    ASSERT_EQ(doors.size(), 1u);
    const Ref<Actor> door = doors[0];
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 800, [&] { return playerValue("Walking", "_onExit") == Dynamic(true); }));
    const Ref<Actor> p = player();
    EXPECT_EQ(p->getX(true), door->getX(true) + 16);
    EXPECT_EQ(p->getY(true), door->getY(true) + 32);
    EXPECT_EQ(p->getXVelocity(), 0);
    EXPECT_EQ(p->getYVelocity(), 0);
    runSteps(5);
    EXPECT_EQ(animation(), "exit");
    // Keys do not move him out of the doorway.
    hold(SDLK_LEFT, 20);
    EXPECT_EQ(p->getX(true), door->getX(true) + 16);
    // The door closes a second after he reached it.
    ASSERT_TRUE(runUntil(150, [&] { return door->getAnimation() == "closing"; }));
    EXPECT_EQ(channelsHolding(kDoorSound), 1);
    // Half a second later the level is complete, once.
    EXPECT_EQ(sceneValue("Level", "_isLevelComplete"), Dynamic(false));
    EXPECT_TRUE(runUntil(80, [&] { return sceneValue("Level", "_isLevelComplete") == Dynamic(true); }));
    runSteps(100);
    EXPECT_EQ(channelsHolding(kDoorSound), 1) << "the door closed once";
}

}  // namespace e2e
