// "Level" in a small room standing in for a level of the table: its clock
// counts whole seconds and stands once the exit is reached, the run is
// recorded in the level table the moment the player reaches the exit (time,
// stars, the walk), and "Restart" brings the room back as it began.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/script/Script.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "platform/storage/StorageRecord.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"
#include "tests/support/TempDir.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kStarType = 14;

// The level "easy" rebuilt as one star and the exit.
const char* const kEasyRoom = R"(scene: 7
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

class LevelRoom : public LevelPlay {
protected:
    LevelRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kEasyRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder(store_.path());
        LevelPlay::SetUp();
        runSteps(20);
    }
    void TearDown() override {
        LevelPlay::TearDown();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    double timer() { return sceneValue("Level", "_timer").toFloat(); }
    double stars() { return sceneValue("Level", "_stars").toFloat(); }
    Ref<scripts::LevelParams> record() {
        return scripts::LevelFactory::getFactory()->getParams(Script::getCurrentSceneName());
    }

    testsupport::TempDir store_;
};

TEST_F(LevelRoom, TheClockCountsWholeSeconds) {
    // 20 steps in: nothing yet.
    const struct {
        std::int64_t at;
        double seconds;
    } cases[] = {{95, 0}, {110, 1}, {195, 1}, {210, 2}, {520, 5}};
    for (const auto& c : cases) {
        runSteps(c.at - game.harness.steps());
        EXPECT_EQ(timer(), c.seconds) << c.at;
    }
}

TEST_F(LevelRoom, TheRunIsRecordedAtTheExitAndTheClockThenStands) {
    ASSERT_EQ(Script::getCurrentSceneName(), "easy");
    ASSERT_FALSE(record()->completed);
    runSteps(200);
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 800, [&] { return playerValue("Walking", "_onExit") == Dynamic(true); }));
    const double t = timer();
    EXPECT_GE(t, 2);
    EXPECT_EQ(stars(), 1);
    // Recorded at once, not at the completion.
    EXPECT_EQ(sceneValue("Level", "_isLevelComplete"), Dynamic(false));
    Ref<scripts::LevelParams> r = record();
    EXPECT_TRUE(r->completed);
    EXPECT_EQ(r->stars, 1);
    EXPECT_EQ(r->tm, t);
    EXPECT_FALSE(r->withoutHands) << "he walked";
    // Completed a second and a half later; the clock has stood all along.
    ASSERT_TRUE(runUntil(200, [&] { return sceneValue("Level", "_isLevelComplete") == Dynamic(true); }));
    EXPECT_EQ(timer(), t);
    EXPECT_EQ(record()->tm, t);
}

TEST_F(LevelRoom, RestartBringsTheRoomBackAsItBegan) {
    const double startX = player()->getX(false);
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 400, [&] { return stars() >= 1; }));
    runSteps(150);
    ASSERT_GE(timer(), 1);
    const Ref<Actor> before = player();
    tap(SDLK_r, 5);
    ASSERT_TRUE(runUntil(300, [&] { return player() && player().get() != before.get() && !Script::isTransitioning(); }));
    runSteps(5);
    EXPECT_EQ(stars(), 0);
    EXPECT_EQ(timer(), 0);
    EXPECT_EQ(actorsOfType(kStarType).size(), 1u);
    EXPECT_NEAR(player()->getX(false), startX, 1);
    EXPECT_FALSE(record()->completed);
}

}  // namespace e2e
