// "OnGround" in rooms made for it: the floor under the player is the ground,
// a wall he walks into is sensed on its side, a platform he stands on is
// known as his platform, and a platform that pushes him into the ceiling
// kills him.
#include <gtest/gtest.h>

#include "game/services/Achieve.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kLiftType = 343;

// A floor between two walls five cells apart.
const char* const kWallsRoom = R"(scene: 6
gravity: down
music: none
map:
SSSSSSS
S.....S
S..P..S
S#####S
SSSSSSS
)";

// A platform that rises three cells under the player, into the ceiling.
const char* const kLiftRoom = R"(scene: 6
gravity: down
music: none
object: p = -; Platform.CoordinatesTiles = 0,-3; Platform.StartPause = 1
map:
SSSSSSSSS
S.......S
S...P...S
S.......S
S...p...S
S.......S
S#######S
SSSSSSSSS
)";

}  // namespace

class WallsRoom : public LevelPlay {
protected:
    WallsRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kWallsRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        ASSERT_TRUE(runUntil(300, [&] { return onGround(); }));
        runSteps(5);
    }
    bool sensed(const char* field) { return playerValue("OnGround", field) == Dynamic(true); }
};

TEST_F(WallsRoom, TheFloorIsTheGroundAndAWallIsSensedOnItsSide) {
    EXPECT_TRUE(sensed("_onGround"));
    for (const char* side : {"_OnHead", "_OnLeft", "_OnRight", "_OnPlatform"}) EXPECT_FALSE(sensed(side)) << side;
    struct Case {
        SDL_Keycode key;
        const char* side;
        const char* other;
    };
    const Case cases[] = {{SDLK_LEFT, "_OnLeft", "_OnRight"}, {SDLK_RIGHT, "_OnRight", "_OnLeft"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        game.harness.injectKeyDown(c.key);
        const bool met = runUntil(300, [&] { return sensed(c.side); });
        game.harness.injectKeyUp(c.key);
        ASSERT_TRUE(met);
        EXPECT_FALSE(sensed(c.other));
        EXPECT_TRUE(sensed("_onGround"));
        // Walked away from it, it is no longer sensed.
        runSteps(5);
        game.harness.injectKeyDown(c.key == SDLK_LEFT ? SDLK_RIGHT : SDLK_LEFT);
        runSteps(10);
        game.harness.injectKeyUp(c.key == SDLK_LEFT ? SDLK_RIGHT : SDLK_LEFT);
        runSteps(2);
        EXPECT_FALSE(sensed(c.side));
    }
}

class LiftRoom : public LevelPlay {
protected:
    LiftRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kLiftRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
};

TEST_F(LiftRoom, APlatformUnderThePlayerIsHisAndOneThatPushesHimIntoTheCeilingKillsHim) {
    std::vector<Ref<Actor>> lifts = actorsOfType(kLiftType);
    ASSERT_EQ(lifts.size(), 1u);
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); })) << "down on the platform before it starts";
    runSteps(2);
    EXPECT_EQ(playerValue("OnGround", "_OnPlatform"), Dynamic(true));
    EXPECT_EQ(playerValue("OnGround", "_PlatformActor").as<Actor>().get(), lifts[0].get());
    EXPECT_EQ(playerValue("DiePlayer", "_hasDead"), Dynamic(false));
    const std::int32_t before = scripts::Achieve::getInstance()->deathCount;
    ASSERT_TRUE(runUntil(400, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }));
    EXPECT_GE(traced("kill Up Down"), 1);
    EXPECT_EQ(playerValue("DiePlayer", "_isBulk"), Dynamic(false));
    // Crushed for some steps more, he dies once.
    runSteps(30);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
}

}  // namespace e2e
