// The level "pan": the player (actor 1) walks into the pan (actor 96); the
// level is completed once and the closing comic follows after a 0.5 s fade
// out and a 0.5 s fade in.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/ActorType.h"
#include "game/events/PanEvents.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using runtime::Ref;

namespace {

constexpr std::int32_t kPan = 32, kClosingComic = 66;

class PanLevel : public LevelPlay {
protected:
    PanLevel() : LevelPlay(kPan) {}
};

// The pan's rules on a plain road: the player walks right into the pan; a
// second hero dropped from above lands on it.
constexpr const char* kPanRoad = R"(scene: 32
gravity: down
object: p = P; id = 1
object: q = B; id = 96
map:
SSSSSSSSSSSSSSSSSSSSSSSSSSSS
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S..........................S
S.p.............q..........S
S##########################S
SSSSSSSSSSSSSSSSSSSSSSSSSSSS
)";

class PanRoad : public LevelPlay {
protected:
    PanRoad() : LevelPlay(road().scene(), road().folder()) {}
    static const TestLevel& road() {
        static const TestLevel level(kPanRoad);
        return level;
    }
};

}  // namespace

TEST_F(PanLevel, MeetingThePanCompletesTheLevelOnceAndOpensTheClosingComic) {
    ASSERT_EQ(sceneID(), kPan);
    ASSERT_TRUE(engine().actors().getActor(1));
    ASSERT_TRUE(engine().actors().getActor(96));
    EXPECT_EQ(engine().actors().getActor(1)->typeID, kPlayerType);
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

TEST_F(PanRoad, WithTheScenesScriptDisabledMeetingThePanDoesNothing) {
    ASSERT_EQ(road().error(), "");
    ASSERT_EQ(sceneID(), kPan);
    quarvel::Behavior* events = nullptr;
    for (const auto& [name, value] : engine().behaviors->cache->entries)
        if (Ref<quarvel::Behavior> b = value.as<quarvel::Behavior>(); b && dynamic_cast<scripts::SceneEvents32*>(b->script.get()))
            events = b.get();
    ASSERT_TRUE(events);
    events->enabled = false;
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    // Long enough to reach the pan and push against it.
    game.harness.injectKeyDown(SDLK_RIGHT);
    runSteps(1500);
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_GT(player()->getX(), 400);
    EXPECT_EQ(traced("Switching to scene 66"), 0);
    EXPECT_EQ(sceneValue("Level", "_isLevelComplete"), runtime::Dynamic(false));
    EXPECT_EQ(sceneID(), kPan);
}

TEST_F(PanRoad, AnotherActorAtThePanDoesNothing) {
    ASSERT_EQ(road().error(), "");
    ASSERT_EQ(sceneID(), kPan);
    Ref<quarvel::Actor> pan = engine().actors().getActor(96);
    ASSERT_TRUE(pan);
    // A second hero (another player type, not actor 1) dropped onto the pan.
    constexpr std::int32_t kOtherHero = 274;
    Ref<quarvel::ActorType> type = quarvel::Script::getActorType(kOtherHero);
    ASSERT_TRUE(type);
    Ref<quarvel::Actor> other = quarvel::Script::createActor(type, pan->getX(), pan->getY() - 160, pan->getLayerID());
    ASSERT_TRUE(other);
    ASSERT_NE(other, engine().actors().getActor(1));
    // It lands on the pan (which, a brick, gives way a second later).
    ASSERT_TRUE(runUntil(150, [&] {
        return std::abs(other->getY() + other->getHeight() - pan->getY()) < 1 && std::abs(other->getYVelocity()) < 1e-3;
    }));
    runSteps(50);
    EXPECT_EQ(traced("Switching to scene 66"), 0);
    EXPECT_EQ(sceneValue("Level", "_isLevelComplete"), runtime::Dynamic(false));
    EXPECT_EQ(sceneID(), kPan);
}

}  // namespace e2e
