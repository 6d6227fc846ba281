// The first tutorial played with keys as the machine sends them: the player's
// animation states, the first walk as the level records it, the four gravity directions with their sound, the floor
// sensed on every side, walking on each floor, the capped fall, the nudge
// onto the tile grid, the camera easing after the player and staying put
// after a death, and the level's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/Data.h"
#include "engine/data/Resource.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "game/presentation/CameraFollow.h"
#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using runtime::Dynamic;

namespace {

constexpr std::int32_t kSwitchSound = 97;

}  // namespace

TEST_F(LevelPlay, StandsUpThenWalksRightAndTellsTheLevelInTheSameStep) {
    // The player starts falling, and stands once Walking asks for a state.
    EXPECT_EQ(animation(), "fall_0");
    const std::vector<std::string> start = animationsWhile(20);
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.back(), "idle_0");
    EXPECT_EQ(playerValue("OnGround", "_onGround"), Dynamic(true));
    EXPECT_EQ(sceneValue("Level", "_withoutHands"), Dynamic(true));

    // Engine listeners run before the actors' in each engine step: they see
    // what the step before left, and the walk and "Level" agree there.
    std::int64_t disagreeing = 0;
    engine().whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        if (playerValue("Walking", "_withowtHands") != sceneValue("Level", "_withoutHands")) ++disagreeing;
        return Dynamic();
    })));

    const double x0 = player()->getX(false);
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 40);
    bool told = false;
    std::vector<std::string> seen;
    runWatching(40, [&] {
        if (seen.empty() || seen.back() != animation()) seen.push_back(animation());
        if (!told && playerValue("Walking", "_withowtHands") == Dynamic(false)) {
            told = true;
            // the step that walks first is the step that tells "Level"
            EXPECT_EQ(sceneValue("Level", "_withoutHands"), Dynamic(false));
        }
    });
    EXPECT_TRUE(told);
    EXPECT_EQ(disagreeing, 0);
    // standing until the first frame that sees the key, then walking
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen[0] == "idle_0" ? 1 : 0], "walk_right_0");
    EXPECT_GT(player()->getX(false), x0 + 30);
    EXPECT_NEAR(player()->getXVelocity(), 12, 1e-6);

    runSteps(5);
    EXPECT_EQ(animation(), "idle_0");
    EXPECT_EQ(player()->getXVelocity(), 0);
    EXPECT_EQ(sceneValue("Level", "_withoutHands"), Dynamic(false));
}

// A run that ends right after the step of the first walk (the exit said to
// "Level" as the door says it, before the next step's actors run) is
// recorded as a run with hands.
TEST_F(LevelPlay, ARunThatEndsInTheStepOfTheFirstWalkRecordsTheWalk) {
    runSteps(20);
    ASSERT_EQ(playerValue("Walking", "_withowtHands"), Dynamic(true));
    bool ended = false;
    engine().whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        if (!ended && playerValue("Walking", "_withowtHands") == Dynamic(false)) {
            ended = true;
            quarvel::Script::sayToScene("Level", "_customBlock_ReachExit", nullptr);
        }
        return Dynamic();
    })));
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 10);
    runSteps(12);
    ASSERT_TRUE(ended);
    const auto table = scripts::LevelFactory::getFactory();
    const auto record = table->getParams(quarvel::Script::getCurrentSceneName());
    ASSERT_TRUE(record->completed);
    EXPECT_FALSE(table->lastWithoutHands);
    EXPECT_FALSE(record->withoutHands);
}

TEST_F(LevelPlay, TurnsGravityFourWaysAndWalksOnEachFloor) {
    runSteps(20);
    struct Turn {
        SDL_Keycode key;
        double direction, gx, gy;
        SDL_Keycode walk;   // a walk control along that floor
        int axis;           // 0: x, 1: y
        double sense;       // the sign the walk moves by
        const char* walkState;
    };
    // Ceiling, right wall, left wall, floor again: each floor is reached from the one before.
    const Turn turns[] = {
        {SDLK_w, 1, 0, -85, SDLK_RIGHT, 0, +1, "walk_right_1"},
        {SDLK_d, 3, 85, 0, SDLK_DOWN, 1, +1, "walk_left_3"},
        {SDLK_a, 2, -85, 0, SDLK_UP, 1, -1, "walk_right_2"},  // up, away from the crusher
        {SDLK_s, 0, 0, 85, SDLK_RIGHT, 0, +1, "walk_right_0"},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.direction);
        tap(t.key);
        EXPECT_EQ(gravityDirection(), t.direction);
        EXPECT_FLOAT_EQ(gravity().x, t.gx);
        EXPECT_FLOAT_EQ(gravity().y, t.gy);
        EXPECT_TRUE(soundPlaying(kSwitchSound));

        // The fall: its speed along gravity never above the cap (50).
        double fastest = 0;
        std::vector<std::string> seen;
        const bool landed = runUntil(400, [&] {
            const double v = t.gx != 0 ? player()->getXVelocity() : player()->getYVelocity();
            fastest = std::max(fastest, std::fabs(v));
            if (seen.empty() || seen.back() != animation()) seen.push_back(animation());
            return playerValue("OnGround", "_onGround") == Dynamic(true) && playerValue("Walking", "_prevOnGround") == Dynamic(true) &&
                   std::fabs(v) < 1e-3;
        });
        ASSERT_TRUE(landed);
        EXPECT_LE(fastest, 50 + 1e-6);
        // The contact normal points from the floor toward the player, whatever the direction.
        EXPECT_EQ(playerValue("OnGround", "_normalDirection").toFloat(), 10);
        EXPECT_EQ(playerValue("OnGround", "_OnHead"), Dynamic(false));
        const std::string d = std::to_string(static_cast<int>(t.direction));
        EXPECT_NE(std::find(seen.begin(), seen.end(), "fall_" + d), seen.end()) << ::testing::PrintToString(seen);

        const double before = t.axis == 0 ? player()->getX(false) : player()->getY(false);
        const std::int64_t w = game.harness.steps();
        // (a landing plays to its end first)
        game.harness.injectKey(t.walk, w, w + 40);
        bool walked = false;
        runWatching(40, [&] { walked = walked || animation() == t.walkState; });
        EXPECT_TRUE(walked);
        const double after = t.axis == 0 ? player()->getX(false) : player()->getY(false);
        EXPECT_GT((after - before) * t.sense, 8);
        runSteps(10);
    }
}

TEST_F(LevelPlay, ALongFallLandsWithTheLandingStateAndTheCameraEasesAfterIt) {
    runSteps(20);
    const double speed = playerValue("Camera Follow", "_ScrollSpeed").toFloat();
    ASSERT_EQ(speed, 4);
    ASSERT_TRUE(turn(SDLK_w));
    runSteps(60);
    tap(SDLK_d, 1);
    // The camera's point, sampled every engine step.
    double last = playerValue("Camera Follow", "_currentCameraX").toFloat(), biggest = 0;
    engine().whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        const double now = playerValue("Camera Follow", "_currentCameraX").toFloat();
        biggest = std::max(biggest, std::fabs(now - last));
        last = now;
        return Dynamic();
    })));
    std::vector<std::string> seen;
    runWatching(250, [&] {
        if (seen.empty() || seen.back() != animation()) seen.push_back(animation());
    });
    // faster than the camera: it moves by its speed, never more
    EXPECT_DOUBLE_EQ(biggest, speed);
    const std::vector<std::string> want = {"idle_3", "fall_3", "land_3", "idle_3"};
    EXPECT_NE(std::search(seen.begin(), seen.end(), want.begin() + 1, want.end()), seen.end())
        << ::testing::PrintToString(seen);
    // the camera has caught up with the player's centre
    EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_currentCameraX").toFloat(), player()->getXCenter());
}

TEST_F(LevelPlay, AFallStraightDownIsNudgedOntoTheTileGrid) {
    runSteps(20);
    ASSERT_TRUE(turn(SDLK_w));  // up to the ceiling
    const double base = 32 * std::floor(player()->getX(true) / 32);
    player()->setX(base + 5, true, true);
    runSteps(2);
    tap(SDLK_s, 6);
    EXPECT_FALSE(onGround());
    EXPECT_EQ(player()->getX(true), base + 4);
}

TEST_F(LevelPlay, NoGravitySwitchWhileDeadAndTheCameraStaysPut) {
    runSteps(20);
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 600);
    ASSERT_TRUE(runUntil(600, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }));
    EXPECT_EQ(sceneValue("GravityControl", "_isDead"), Dynamic(true));
    const double cameraX = engine().cameraX, cameraY = engine().cameraY;
    const double followX = playerValue("Camera Follow", "_currentCameraX").toFloat();
    tap(SDLK_d);
    EXPECT_EQ(gravityDirection(), 0);
    EXPECT_FLOAT_EQ(gravity().y, 85);
    EXPECT_FALSE(soundPlaying(kSwitchSound));
    runSteps(40);
    EXPECT_EQ(engine().cameraX, cameraX);
    EXPECT_EQ(engine().cameraY, cameraY);
    EXPECT_EQ(playerValue("Camera Follow", "_currentCameraX").toFloat(), followX);
}

TEST_F(LevelPlay, TheClockCountsWholeSeconds) {
    EXPECT_EQ(sceneValue("Level", "_timer").toFloat(), 0);
    runSteps(350);
    EXPECT_GE(sceneValue("Level", "_timer").toFloat(), 3);
    EXPECT_LE(sceneValue("Level", "_timer").toFloat(), 4);
}

TEST(CameraEasing, MovesByTheSpeedsMagnitudeAndSettlesOnTheTarget) {
    using scripts::Design_43_43_CameraFollow;
    struct Case {
        double current, target, speed, want;
    };
    const Case cases[] = {
        {0, 12, 5, 5},    {5, 12, 5, 10},  {10, 12, 5, 12}, {12, 0, 5, 7},  {3, 0, 5, 0},
        {0, 12, 0, 12},   {0, 12, -5, 5},  {10, 12, -5, 12}, {12, 0, -5, 7}, {100, 0, -4, 96},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Design_43_43_CameraFollow::eased(c.current, c.target, c.speed), c.want)
            << c.current << " -> " << c.target << " by " << c.speed;
    // A negative speed settles: repeated steps reach the target and stay.
    double x = 0;
    for (int i = 0; i < 10; ++i) x = Design_43_43_CameraFollow::eased(x, 13, -4);
    EXPECT_EQ(x, 13);
}

namespace {

std::size_t linesEndingWith(const testsupport::TraceCapture& trace, const std::string& end) {
    std::size_t n = 0;
    for (const std::string& line : trace.lines())
        if (line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) ++n;
    return n;
}

}  // namespace

TEST_F(LevelPlay, OnlyTheFirstCompletionOfASceneCounts) {
    runSteps(20);
    quarvel::Script::sayToScene("Level", "_customBlock_CompleteLevel", nullptr);
    runSteps(10);
    quarvel::Script::sayToScene("Level", "_customBlock_CompleteLevel", nullptr);
    EXPECT_EQ(linesEndingWith(*trace, "levelComplete"), 1u);
    ASSERT_TRUE(runUntil(200, [&] { return sceneID() == kNextLevel; }));
    runSteps(150);
    EXPECT_EQ(sceneID(), kNextLevel);
}

// A second completion a step after the first schedules no scene change of
// its own: sent back to a scene that does not exist, the level stays and says
// so once, for the first completion only.
TEST_F(LevelPlay, ASecondCompletionSchedulesNoSceneChangeOfItsOwn) {
    runSteps(20);
    quarvel::Script::setValueForScene("Level", "_nextScene", Dynamic());
    quarvel::Script::setValueForScene("Level", "_parentSceneName", Dynamic("no such scene"));
    quarvel::Script::sayToScene("Level", "_customBlock_CompleteLevel", nullptr);
    runSteps(1);
    quarvel::Script::sayToScene("Level", "_customBlock_CompleteLevel", nullptr);
    runSteps(150);
    EXPECT_EQ(sceneID(), kLevel);
    EXPECT_EQ(linesEndingWith(*trace, "levelComplete"), 1u);
    EXPECT_EQ(linesEndingWith(*trace, "Level: no scene named \"no such scene\"; staying"), 1u);
}

TEST_F(LevelPlay, ACompletionWithoutANextSceneGoesBackToTheHub) {
    runSteps(20);
    quarvel::Script::setValueForScene("Level", "_nextScene", Dynamic());
    quarvel::Script::sayToScene("Level", "_customBlock_CompleteLevel", nullptr);
    ASSERT_TRUE(runUntil(250, [&] { return sceneID() != kLevel; }));
    EXPECT_EQ(sceneID(), 28);  // "MainIos", the level's back scene
}

TEST_F(LevelPlay, ABackSceneNamedNowhereIsTracedAndTheLevelStays) {
    runSteps(20);
    quarvel::Script::setValueForScene("Level", "_parentSceneName", Dynamic("no such scene"));
    tap(SDLK_ESCAPE, 150);
    EXPECT_EQ(sceneID(), kLevel);
    EXPECT_EQ(linesEndingWith(*trace, "Level: no scene named \"no such scene\"; staying"), 1u);
    // and a completion that must go there stays as well
    quarvel::Script::setValueForScene("Level", "_nextScene", Dynamic());
    quarvel::Script::sayToScene("Level", "_customBlock_CompleteLevel", nullptr);
    runSteps(200);
    EXPECT_EQ(sceneID(), kLevel);
    EXPECT_EQ(linesEndingWith(*trace, "Level: no scene named \"no such scene\"; staying"), 2u);
}

TEST_F(LevelPlay, TheTestKeyShowsALabelWhenItGoesUpAndNothingWithoutTheLabelType) {
    runSteps(20);
    auto labels = [&] {
        std::size_t n = 0;
        engine().allActors.walk([&](std::int32_t, const runtime::Ref<quarvel::Actor>& a) {
            if (a && a->typeID == 272 && !a->dead && !a->recycled) ++n;
        });
        return n;
    };
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_t, at, at + 20);
    runSteps(10);
    EXPECT_EQ(labels(), 0u);  // not while the key is held
    runSteps(15);
    EXPECT_EQ(labels(), 1u);
    EXPECT_EQ(linesEndingWith(*trace, "Test button"), 1u);

    // Without the label's actor type the key does nothing more than say so.
    auto& resources = quarvel::Data::instance->resources;
    auto kept = resources.find(272);
    ASSERT_NE(kept, resources.end());
    const runtime::Ref<quarvel::Resource> type = kept->second;
    resources.erase(kept);
    tap(SDLK_t, 10);
    resources[272] = type;
    EXPECT_EQ(linesEndingWith(*trace, "Test button"), 2u);
    EXPECT_EQ(labels(), 1u);
}
