// A room the level table does not hold (a scene of the game's table with a
// level file of its own, such as the README's example) ends at the title:
// at its exit, one second after completion, and on Escape.
#include <gtest/gtest.h>

#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

namespace {

constexpr std::int32_t kTitle = 62;
constexpr const char* kRoomTrace = "Level: \"MainIosDemo\" has no back scene in the level table; to the title";

// Scene 61 is in the game's scene table, but no row of the level table names it.
constexpr const char* kRoom = R"(scene: 61
gravity: down
map:
SSSSSSSSSSSS
S..........S
SP...*....ES
SSSSSSSSSSSS
)";

class RoomOutsideTheTable : public LevelPlay {
protected:
    RoomOutsideTheTable() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kRoom);
        return level;
    }
};

}  // namespace

TEST_F(RoomOutsideTheTable, ItsExitLeadsToTheTitle) {
    ASSERT_EQ(room().error(), "");
    ASSERT_EQ(sceneID(), 61);
    EXPECT_EQ(sceneValue("Level", "_parentSceneName"), runtime::Dynamic(std::string()));
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 1500, [&] { return sceneValue("Level", "_isLevelComplete").toBool(); }));
    EXPECT_EQ(sceneValue("Level", "_stars"), runtime::Dynamic(1));
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() != 61; }));
    EXPECT_EQ(sceneID(), kTitle);
    EXPECT_EQ(traced(kRoomTrace), 1);
    EXPECT_EQ(traced("no scene named \"\"; staying"), 0);
}

TEST_F(RoomOutsideTheTable, EscapeLeadsToTheTitle) {
    ASSERT_EQ(room().error(), "");
    runSteps(20);
    tap(SDLK_ESCAPE, 150);
    EXPECT_EQ(sceneID(), kTitle);
    EXPECT_EQ(traced(kRoomTrace), 1);
}

}  // namespace e2e
