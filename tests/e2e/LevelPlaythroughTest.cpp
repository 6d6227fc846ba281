// The first tutorial from its start to its exit with keys as the machine
// sends them: stars counted once each, the spike death and the reload that
// keeps only the death count, the crusher's "bulk" death, a brick that gives
// way its time after the player first stands on it, and the exit with its
// result saved, read back after a restart, and the next scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/world/Actor.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Achieve.h"
#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kRunStarType = 14, kRunBrickType = 36, kRunExitType = 26;
constexpr std::int32_t kRunStarSound = 102, kRunBulkSound = 98, kRunDeathSound = 103;

}  // namespace

class LevelRun : public LevelPlay {
protected:
    std::vector<Ref<Actor>> live(std::int32_t type) {
        std::vector<Ref<Actor>> out;
        engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
            if (a && a->typeID == type && !a->dead && !a->recycled) out.push_back(a);
        });
        return out;
    }
    template <class F>
    bool walkUntil(SDL_Keycode key, std::int64_t limit, F&& done) {
        return walkHeldUntil(key, limit, std::forward<F>(done));
    }
    double stars() { return sceneValue("Level", "_stars").toFloat(); }
};

TEST_F(LevelRun, AStarIsCountedOnceAndGoneHalfASecondLater) {
    runSteps(20);
    ASSERT_EQ(live(kRunStarType).size(), 3u);
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 400, [&] { return stars() >= 1; }));
    EXPECT_TRUE(soundPlaying(kRunStarSound));
    std::vector<Ref<Actor>> left = live(kRunStarType);
    Ref<Actor> picked;
    for (const Ref<Actor>& s : left)
        if (s->getAnimation() == "pickup") picked = s;
    ASSERT_TRUE(picked);
    // The player stays in the star: the contact goes on being reported.
    runSteps(30);
    EXPECT_EQ(stars(), 1);
    EXPECT_FALSE(picked->recycled);
    runSteps(30);
    EXPECT_TRUE(picked->recycled);
    EXPECT_EQ(live(kRunStarType).size(), 2u);
    EXPECT_EQ(stars(), 1);
}

TEST_F(LevelRun, ASpikeDeathResetsGravityCountsAndReloadsWithOnlyTheDeathCount) {
    runSteps(20);
    // Over the bricks to the floor's star; they give way behind the player
    // and leave the spikes under them bare.
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 600, [&] { return stars() >= 1 && player()->getX(true) >= 13 * 32; }));
    EXPECT_EQ(stars(), 1);
    ASSERT_TRUE(runUntil(300, [&] {
        for (const Ref<Actor>& b : live(kRunBrickType))
            if (b->getAnimation() != "break") return false;
        return true;
    }));
    // Up to the ceiling and left over the pit, then down into it; gravity
    // right once the player is below the floor: it sinks on across the new
    // gravity and meets the spikes before the pit's wall.
    ASSERT_TRUE(turn(SDLK_w));
    ASSERT_TRUE(walkUntil(SDLK_LEFT, 300, [&] { return player()->getX(true) <= 11 * 32; }));
    const std::int32_t deathsBefore = scripts::Achieve::getInstance()->deathCount;
    const Ref<Actor> first = player();
    tap(SDLK_s);
    ASSERT_TRUE(runUntil(200, [&] { return first->getY(true) >= 13 * 32; }));
    tap(SDLK_d);
    ASSERT_EQ(gravityDirection(), 3);
    EXPECT_EQ(first->getValue("DiePlayer", "_hasDead"), Dynamic(false));
    ASSERT_TRUE(runUntil(200, [&] { return first->getValue("DiePlayer", "_hasDead") == Dynamic(true); }));
    EXPECT_EQ(first->getValue("DiePlayer", "_isBulk"), Dynamic(false));
    EXPECT_EQ(gravityDirection(), 0);
    EXPECT_FLOAT_EQ(gravity().x, 0);
    EXPECT_FLOAT_EQ(gravity().y, 85);
    EXPECT_EQ(first->getAnimation(), "die_0");
    EXPECT_TRUE(soundPlaying(kRunDeathSound));
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, deathsBefore + 1);

    // One second later the level loads again: a new player, the run's counts back at zero.
    runSteps(90);
    EXPECT_EQ(player().get(), first.get());
    ASSERT_TRUE(runUntil(200, [&] { return player() && player().get() != first.get(); }));
    EXPECT_EQ(sceneID(), kLevel);
    runSteps(5);
    EXPECT_EQ(stars(), 0);
    EXPECT_EQ(sceneValue("Level", "_timer").toFloat(), 0);
    EXPECT_EQ(sceneValue("GravityControl", "_isDead"), Dynamic(false));
    EXPECT_EQ(live(kRunStarType).size(), 3u);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, deathsBefore + 1);
}

TEST_F(LevelRun, TheCrusherGivesTheBulkDeath) {
    runSteps(20);
    // Gravity right from the start: the player falls along the floor into
    // the crusher by the right wall.
    tap(SDLK_d);
    ASSERT_EQ(gravityDirection(), 3);
    ASSERT_TRUE(runUntil(500, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }));
    EXPECT_EQ(playerValue("DiePlayer", "_isBulk"), Dynamic(true));
    EXPECT_EQ(animation(), "bulk");
    EXPECT_TRUE(soundPlaying(kRunBulkSound));
    EXPECT_EQ(gravityDirection(), 0);
    // the bulk death holds the player where it died
    const double y = player()->getY(false);
    runSteps(20);
    EXPECT_NEAR(player()->getY(false), y, 0.5);
}

TEST_F(LevelRun, ABrickBreaksItsTimeAfterThePlayerFirstStandsOnIt) {
    runSteps(20);
    std::vector<Ref<Actor>> bricks = live(kRunBrickType);
    ASSERT_EQ(bricks.size(), 3u);
    std::sort(bricks.begin(), bricks.end(), [](const Ref<Actor>& a, const Ref<Actor>& b) { return a->getX(true) < b->getX(true); });
    const Ref<Actor> brick = bricks.front();
    const double timeout = brick->getValue("Unbreakable", "_timeout").toFloat();
    ASSERT_EQ(timeout, 1);
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 500, [&] { return brick->getAnimation() == "stay"; }));
    const std::int64_t stoodAt = game.harness.steps();
    // onto the middle of the brick, and stand there
    hold(SDLK_RIGHT, 16);
    EXPECT_EQ(brick->getValue("Unbreakable", "_isBroken"), Dynamic(true));
    ASSERT_TRUE(runUntil(200, [&] { return brick->getAnimation() == "break"; }));
    const std::int64_t waited = game.harness.steps() - stoodAt;
    EXPECT_GE(waited, 95);
    EXPECT_LE(waited, 106);
    // Nothing holds the player up: it falls onto the spikes under the bricks and dies.
    EXPECT_TRUE(runUntil(200, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }));
}

TEST_F(LevelRun, FromTheStartToTheExitWithThreeStarsSavedAndTheNextScene) {
    // Floor: over the bricks to the first star; ceiling: left to the second;
    // right wall: down to the third; left wall: down into the door in its
    // niche.
    ASSERT_TRUE(playTutorialToItsExit([&](int leg) { EXPECT_EQ(stars(), leg + 1) << "after leg " << leg; }));
    EXPECT_EQ(stars(), 3);
    EXPECT_EQ(playerValue("DiePlayer", "_hasDead"), Dynamic(false));
    const std::int64_t exitAt = game.harness.steps();
    EXPECT_EQ(animation(), "exit");
    const Ref<Actor> door = live(kRunExitType).front();
    EXPECT_EQ(player()->getX(true), door->getX(true) + 16);
    EXPECT_EQ(player()->getY(true), door->getY(true) + 32);

    ASSERT_TRUE(runUntil(200, [&] { return door->getAnimation() == "closing"; }));
    EXPECT_NEAR(static_cast<double>(game.harness.steps() - exitAt), 100, 6);
    ASSERT_TRUE(runUntil(100, [&] { return sceneValue("Level", "_isLevelComplete") == Dynamic(true); }));
    EXPECT_NEAR(static_cast<double>(game.harness.steps() - exitAt), 150, 6);
    const double time = sceneValue("Level", "_timer").toFloat();
    EXPECT_GT(time, 5);

    Ref<scripts::LevelParams> saved = scripts::LevelFactory::getFactory()->getParams(kLevelName);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stars, 3);
    EXPECT_TRUE(saved->completed);
    EXPECT_EQ(saved->tm, time);
    EXPECT_FALSE(saved->withoutHands);  // the run walked

    // The next scene one second later; the exit ran once.
    ASSERT_TRUE(runUntil(250, [&] { return sceneID() == kNextLevel; }));
    EXPECT_NEAR(static_cast<double>(game.harness.steps() - exitAt), 250 + 10, 15);
    std::size_t completions = 0;
    for (const std::string& line : trace->lines())
        if (line.size() >= 13 && line.compare(line.size() - 13, 13, "levelComplete") == 0) ++completions;
    EXPECT_EQ(completions, 1u);

    // A new process reads the result back from the record on disk.
    game.stop();
    scripts::resetGameServicesForTesting();
    ASSERT_TRUE(start(kLevel));
    Ref<scripts::LevelParams> read = scripts::LevelFactory::getFactory()->getParams(kLevelName);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stars, 3);
    EXPECT_TRUE(read->completed);
    EXPECT_EQ(read->tm, time);
    EXPECT_FALSE(read->withoutHands);
}

TEST_F(LevelRun, AKillWithNoActorIsALeavingOfTheSceneAndOtherKindsDoNothing) {
    runSteps(20);
    const Ref<Actor> p = player();
    p->say("DiePlayer", "_customBlock_KillPlayer", runtime::make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(1), Dynamic(p)}));
    EXPECT_EQ(playerValue("DiePlayer", "_hasDead"), Dynamic(false));
    p->say("DiePlayer", "_customBlock_KillPlayer", runtime::make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(0), Dynamic()}));
    EXPECT_EQ(playerValue("DiePlayer", "_hasDead"), Dynamic(true));
    EXPECT_EQ(playerValue("DiePlayer", "_CollidedActor").as<Actor>().get(), p.get());
    // as a fall out of the level: no debris, no throw
    EXPECT_TRUE(live(106).empty());
    EXPECT_EQ(animation(), "die_0");
    EXPECT_FALSE(soundPlaying(kRunDeathSound));
}
