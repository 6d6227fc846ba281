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
    // The level's three-star route as the planner records it (key, press
    // step, release step from the level's start): the climb to the pan.
    struct Key {
        SDL_Keycode key;
        std::int64_t press, release;
    };
    const Key route[] = {
        {SDLK_RIGHT, 2, 30}, {SDLK_w, 31, 34}, {SDLK_RIGHT, 106, 240}, {SDLK_s, 241, 244},
        {SDLK_a, 297, 300}, {SDLK_DOWN, 366, 421}, {SDLK_d, 422, 425}, {SDLK_w, 635, 638},
        {SDLK_LEFT, 698, 827}, {SDLK_LEFT, 881, 1024}, {SDLK_a, 1071, 1074}, {SDLK_DOWN, 1095, 1145},
        {SDLK_UP, 1268, 1303}, {SDLK_d, 1304, 1307}, {SDLK_w, 1517, 1520}, {SDLK_LEFT, 1519, 1835},
        {SDLK_RIGHT, 1882, 1944}, {SDLK_s, 1945, 1948}, {SDLK_RIGHT, 1973, 2140}};
    const std::int64_t base = game.harness.steps();
    for (const Key& k : route) game.harness.injectKey(k.key, base + k.press, base + k.release);
    ASSERT_TRUE(stepUntil(3000, [&] { return traced("Switching to scene 66") > 0; }));
    EXPECT_EQ(sceneValue("Level", "_stars"), runtime::Dynamic(3));
    const std::int64_t met = game.harness.steps();
    runSteps(30);
    EXPECT_EQ(traced("Switching to scene 66"), 1);
    EXPECT_EQ(sceneValue("Level", "_isLevelComplete"), runtime::Dynamic(true));
    ASSERT_TRUE(runUntil(200, [&] { return sceneID() == kClosingComic; }));
    EXPECT_NEAR(game.harness.steps() - met, 50, 3);
}

}  // namespace e2e
