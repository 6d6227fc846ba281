// The level "pan": the player (actor 1) walks into the pan (actor 96); the
// level is completed once and the closing comic follows after a 0.5 s fade
// out and a 0.5 s fade in.
#include <gtest/gtest.h>

#include "tests/e2e/LevelPlayFixture.h"

namespace e2e {

namespace {

constexpr std::int32_t kPan = 32, kClosingComic = 66;

class PanLevel : public LevelPlay {
protected:
    PanLevel() : LevelPlay(kPan) {}
};

}  // namespace

TEST_F(PanLevel, MeetingThePanCompletesTheLevelOnceAndOpensTheClosingComic) {
    ASSERT_EQ(sceneID(), kPan);
    ASSERT_TRUE(engine().getActor(1));
    ASSERT_TRUE(engine().getActor(96));
    EXPECT_EQ(engine().getActor(1)->typeID, kPlayerType);
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 1500, [&] { return traced("Switching to scene 66") > 0; }));
    const std::int64_t met = game.harness.steps();
    runSteps(30);
    EXPECT_EQ(traced("Switching to scene 66"), 1);
    EXPECT_EQ(sceneValue("Level", "_isLevelComplete"), runtime::Dynamic(true));
    ASSERT_TRUE(runUntil(200, [&] { return sceneID() == kClosingComic; }));
    EXPECT_NEAR(game.harness.steps() - met, 50, 3);
}

}  // namespace e2e
