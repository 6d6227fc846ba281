// "MainLevel" on the hub rebuilt as one door, with no saved progress but what
// a test writes: it totals the stars of the hub's levels, and a player who
// comes back from a level stands again in front of the door he entered.
#include <gtest/gtest.h>

#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "game/flow/LevelFactory.h"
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

constexpr std::int32_t kHubScene = 28, kHubDoorType = 880, kTutorialScene = 29;

// The player starts at the left; door 0 is further right.
const char* const kHubRoom = R"(scene: 28
kind: hub
gravity: down
music: none
object: a = @; LevelDoor.LevelNumber = 0; LevelDoor.unlockLevel = -1
map:
SSSSSSSSSSSSSSSS
S..............S
S..............S
S..............S
S.P............S
S.........a....S
S##############S
SSSSSSSSSSSSSSSS
)";

}  // namespace

class HubRoom : public LevelPlay {
protected:
    HubRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kHubRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder(store_.path());
        LevelPlay::SetUp();
        runSteps(100);
    }
    void TearDown() override {
        LevelPlay::TearDown();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    double hubStars() { return sceneValue("MainLevel", "_stars").toFloat(); }
    Ref<Actor> door() {
        std::vector<Ref<Actor>> all = actorsOfType(kHubDoorType);
        return all.empty() ? nullptr : all[0];
    }

    testsupport::TempDir store_;
};

TEST_F(HubRoom, ItTotalsTheStarsOfItsLevels) {
    EXPECT_EQ(hubStars(), 0);
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    f->levelComplete(scripts::LevelFactory::levelName(0), 50, 2, false);
    f->levelComplete(scripts::LevelFactory::levelName(1), 50, 3, false);
    Script::reloadCurrentScene(nullptr, nullptr);
    runSteps(1);
    ASSERT_TRUE(runUntil(300, [&] { return !Script::isTransitioning() && hubStars() == 5; }));
    EXPECT_GT(Script::getGameAttribute("CurrentScore").toFloat(), 0);
}

TEST_F(HubRoom, BackFromALevelThePlayerStandsInFrontOfTheDoorHeEntered) {
    const Ref<Actor> d = door();
    ASSERT_TRUE(d);
    const double x = d->getX() + 16, y = d->getY() + 32;
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 600, [&] { return d->getValue("LevelDoor", "_playerHere") == Dynamic(true); }));
    game.harness.injectKeyDown(SDLK_e);
    const bool entered = runUntil(400, [&] { return sceneID() == kTutorialScene && !Script::isTransitioning(); });
    game.harness.injectKeyUp(SDLK_e);
    ASSERT_TRUE(entered);
    runSteps(50);
    // Out of the level by its way back.
    tap(SDLK_ESCAPE, 5);
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kHubScene && !Script::isTransitioning() && player(); }));
    runSteps(2);
    EXPECT_NEAR(player()->getX(), x, 1);
    EXPECT_NEAR(player()->getY(), y, 2);
}

}  // namespace e2e
