// The hub with fresh services and keys as the machine sends them: its doors
// open by their rules and stay locked without a scene, one entry per door and
// one locked answer per press, the gains of the last run flying as labels,
// the blockers' hints, the boards and the way back to the title.
#include <gtest/gtest.h>

#include "engine/models/actor/ActorType.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/Scene.h"
#include "game/flow/LevelFactory.h"
#include "game/support/SceneSwitch.h"
#include "platform/storage/StorageRecord.h"
#include "tests/support/TempDir.h"
#include "runtime/Number.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kHub = 28, kDoorType = 880, kBlockerType = 882, kLabelType = 272, kDigitType = 72;
constexpr std::int32_t kLockedSound = 101, kClosingSound = 105;

}  // namespace

class Hub : public LevelPlay {
protected:
    Hub() : LevelPlay(kHub) {}

    // Every test starts with no progress: its own storage folder.
    void SetUp() override {
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder(store_.path());
        LevelPlay::SetUp();
    }
    void TearDown() override {
        LevelPlay::TearDown();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }

    // The doors in map order (the level table's).
    std::vector<Ref<Actor>> doors() { return actorsOfType(kDoorType); }
    Dynamic door(std::size_t i, const char* field) { return doors().at(i)->getValue("LevelDoor", field); }
    // Puts the player on the floor in front of a door.
    void standAt(const Ref<Actor>& a) {
        player()->setX(a->getX() + a->getWidth() / 2 - 16);
        runSteps(5);
    }
    std::int64_t linesEnding(const std::string& end) {
        std::int64_t n = 0;
        for (const std::string& l : trace->lines())
            if (l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0) ++n;
        return n;
    }
    std::int32_t liveOfType(std::int32_t type) { return static_cast<std::int32_t>(actorsOfType(type).size()); }

private:
    testsupport::TempDir store_;
};

TEST_F(Hub, WithNoProgressOnlyDoorZeroIsOpenAndDoorsWithoutAScene) {
    runSteps(5);
    std::vector<Ref<Actor>> all = doors();
    ASSERT_EQ(all.size(), 50u);
    EXPECT_EQ(door(0, "_isUnlocked"), Dynamic(true));
    EXPECT_EQ(all[0]->getAnimation(), "opened");
    Ref<Actor> tens = door(0, "_number1Actor").as<Actor>(), units = door(0, "_number2Actor").as<Actor>();
    ASSERT_TRUE(tens && units);
    EXPECT_EQ(tens->getAnimation(), "d0");
    EXPECT_EQ(units->getAnimation(), "d0");
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_EQ(door(i, "_isUnlocked"), Dynamic(false)) << i;
    EXPECT_EQ(all[12]->getAnimation(), "locked");
    EXPECT_EQ(liveOfType(kDigitType), 100);
    EXPECT_EQ(sceneValue("MainLevel", "_stars").toFloat(), 0);
    EXPECT_EQ(Script::getGameAttribute("CurrentScore").toFloat(), 0);
    EXPECT_EQ(traced("save leaderboards to Steam"), 0);
}

TEST_F(Hub, AnOpenDoorWhoseLevelHasNoSceneStaysLockedAndIsTracedOnce) {
    // The first normal level without a scene: completing the ones before it
    // opens its door by its rule, but there is nothing to enter.
    std::int32_t k = 1;
    while (k < 30 && scripts::sceneNamed(scripts::LevelFactory::levelName(k))) ++k;
    if (k == 30) GTEST_SKIP() << "every normal level has a scene";
    const std::string name = scripts::LevelFactory::levelName(k);
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    for (std::int32_t i = 0; i < k; ++i) f->levelComplete(scripts::LevelFactory::levelName(i), 30, 3, true);
    runSteps(100);
    Script::reloadCurrentScene(nullptr, nullptr);
    ASSERT_TRUE(runUntil(300, [&] { return doors().size() == 50 && door(k - 1, "_stars").toFloat() == 3; }));
    EXPECT_EQ(door(k, "_isUnlocked"), Dynamic(false));
    EXPECT_EQ(doors()[k]->getAnimation(), "locked");
    EXPECT_EQ(door(k, "_number2Actor").as<Actor>()->getAnimation(), "d" + std::to_string(k % 10));
    EXPECT_EQ(traced("no scene named \"" + name + "\""), 1);
    // The door before it: open, completed, three stars.
    EXPECT_EQ(door(k - 1, "_number2Actor").as<Actor>()->getAnimation(), "e" + std::to_string((k - 1) % 10));
    EXPECT_EQ(door(k - 1, "_stars").toFloat(), 3);
}

TEST_F(Hub, HoldingTheDoorKeyEntersOnceAndLeavesForTheLevel) {
    runSteps(5);
    const Ref<Actor> d0 = doors()[0];
    standAt(d0);
    const double dx = d0->getX(), dy = d0->getY();
    game.harness.injectKeyDown(SDLK_e);
    std::int32_t closings = 0;
    runWatching(125, [&] { closings = std::max(closings, channelsHolding(kClosingSound)); });
    EXPECT_EQ(player()->getX(), dx + 16);
    EXPECT_EQ(player()->getY(), dy + 32);
    EXPECT_EQ(playerValue("Walking", "_onExit"), Dynamic(true));
    EXPECT_EQ(d0->getAnimation(), "closing");
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(linesEnding(": " + runtime::numberToString(dx + 16)), 1);
    EXPECT_EQ(linesEnding(": " + runtime::numberToString(dy + 32)), 1);
    ASSERT_TRUE(runUntil(100, [&] { return sceneID() == kLevel; }));
    game.harness.injectKeyUp(SDLK_e);
    EXPECT_TRUE(scripts::LevelFactory::getFactory()->hasLoadPoint("MainIos"));
}

TEST_F(Hub, ALockedDoorAnswersOncePerPress) {
    runSteps(5);
    standAt(doors()[1]);
    game.harness.injectKeyDown(SDLK_e);
    runSteps(10);
    EXPECT_EQ(channelsHolding(kLockedSound), 1);
    // Played every step it would take a channel a step while the first lasts.
    runSteps(15);
    EXPECT_EQ(channelsHolding(kLockedSound), 1);
    runSteps(100);
    EXPECT_LE(channelsHolding(kLockedSound), 1);
    game.harness.injectKeyUp(SDLK_e);
}

TEST_F(Hub, TheGainsOfTheLastRunFlyInOrderAndAreClearedAfter) {
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    f->deltaTime = 12.5;
    f->deltaStars = 1;
    f->deltaPoints = 350;
    runSteps(75);
    EXPECT_EQ(traced("label text"), 0);
    runSteps(10);
    EXPECT_EQ(traced("label text-12.5"), 1);
    EXPECT_EQ(traced("label text+1"), 0);
    runSteps(50);
    EXPECT_EQ(traced("label text+1"), 1);
    runSteps(50);
    EXPECT_EQ(traced("label text+350"), 1);
    EXPECT_EQ(f->deltaPoints, 0);
    std::vector<Ref<Actor>> labels = actorsOfType(kLabelType);
    ASSERT_EQ(labels.size(), 3u);
    const double startY = player()->getY();
    EXPECT_EQ(labels[0]->getValue("LabelBehavior", "_text"), Dynamic("-12.5"));
    runSteps(210);
    EXPECT_EQ(liveOfType(kLabelType), 0);
    (void)startY;
}

TEST_F(Hub, ALabelStepWithNoLivePlayerIsSkippedAndTheChainStillClears) {
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    f->deltaTime = 5;
    f->deltaPoints = 100;
    runSteps(2);
    Script::recycleActor(player());
    runSteps(200);
    EXPECT_EQ(traced("label text"), 0);
    EXPECT_EQ(traced("no live player for the label"), 2);
    EXPECT_EQ(f->deltaTime, 0);
    EXPECT_EQ(f->deltaPoints, 0);
}

TEST_F(Hub, ALabelWithNoFontRisesFadesAndIsRecycledWithoutText) {
    runSteps(2);
    Ref<Actor> label = Script::createRecycledActor(Script::getActorType(kLabelType), 100, 200, Script::FRONT);
    ASSERT_TRUE(label);
    label->setValue("LabelBehavior", "_type", Dynamic(5));
    label->setValue("LabelBehavior", "_time", Dynamic(0.5));
    label->say("LabelBehavior", "_customEvent_FlyLabel", nullptr);
    EXPECT_EQ(traced("no font for the label"), 1);
    runSteps(25);
    EXPECT_LT(label->getY(), 200);
    runSteps(30);
    EXPECT_TRUE(label->recycled);
}

TEST_F(Hub, ABlockersHintShowsOnlyInItsRegion) {
    runSteps(5);
    std::vector<Ref<Actor>> blockers = actorsOfType(kBlockerType);
    ASSERT_EQ(blockers.size(), 2u);
    const Ref<Actor> levelBlocker = blockers[0];
    EXPECT_EQ(levelBlocker->getValue("BlockItem", "_playerHere"), Dynamic(false));
    Ref<quarvel::Region> region = levelBlocker->getValue("BlockItem", "_region").as<quarvel::Region>();
    ASSERT_TRUE(region);
    EXPECT_EQ(region->getX(), levelBlocker->getX() - 4 * 32);
    // Walked in along the doors.
    game.harness.injectKeyDown(SDLK_RIGHT);
    EXPECT_TRUE(runUntil(1500, [&] { return levelBlocker->getValue("BlockItem", "_playerHere") == Dynamic(true); }));
    game.harness.injectKeyUp(SDLK_RIGHT);

    EXPECT_EQ(levelBlocker->getValue("BlockItem", "_playerHere"), Dynamic(true));
    EXPECT_EQ(levelBlocker->getValue("BlockItem", "_regionLabel"), Dynamic("pass #10 level to open"));
    EXPECT_EQ(levelBlocker->getValue("BlockItem", "_Y").toFloat(), 0);
    game.harness.injectKeyDown(SDLK_LEFT);
    EXPECT_TRUE(runUntil(300, [&] { return levelBlocker->getValue("BlockItem", "_playerHere") == Dynamic(false); }));
    game.harness.injectKeyUp(SDLK_LEFT);
    EXPECT_LT(player()->getX(), region->getX());
}

TEST_F(Hub, ABoardTracesItsTableOnceASecondWhileTheKeyIsHeld) {
    runSteps(5);
    player()->setX(32);
    runSteps(20);
    EXPECT_EQ(traced("Scores"), 0);
    game.harness.injectKeyDown(SDLK_e);
    runSteps(150);
    game.harness.injectKeyUp(SDLK_e);
    EXPECT_EQ(traced("Scores"), 2);
}

TEST_F(Hub, EscapeGoesToTheTitle) {
    // (after the hub's own fade-in)
    runSteps(100);
    tap(SDLK_ESCAPE, 150);
    EXPECT_EQ(sceneID(), 62);
}

}  // namespace e2e

namespace e2e {

namespace {

// A closed blocker with a hint region over the player's start and no font.
const char* const kFontlessBlockerRoom = R"(scene: 34
gravity: down
music: none
object: 1 = W; BlockItem.unlockLevel = 7; BlockItem.useRegion = true; BlockItem.region = 1,1,4,3
map:
SSSSSSS
S.....S
S.P..1S
S#####S
SSSSSSS
)";

}  // namespace

class FontlessBlockerRoom : public LevelPlay {
protected:
    FontlessBlockerRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kFontlessBlockerRoom);
        return level;
    }
};

TEST_F(FontlessBlockerRoom, AHintWithNoFontIsMeasuredInTheDefaultFont) {
    ASSERT_EQ(room().error(), "");
    runSteps(30);
    std::vector<Ref<Actor>> blockers = actorsOfType(kBlockerType);
    ASSERT_EQ(blockers.size(), 1u);
    const Ref<Actor> b = blockers[0];
    ASSERT_EQ(b->getValue("BlockItem", "_playerHere"), Dynamic(true));
    EXPECT_EQ(b->getValue("BlockItem", "_regionLabel"), Dynamic("pass #7 level to open"));
    // Centred by the default font's width: left of the blocker's middle, not the -8 it starts with.
    const double x = b->getValue("BlockItem", "_X").toFloat();
    EXPECT_LT(x, b->getWidth() / 2 - 20);
    EXPECT_NE(x, -8);
    runSteps(5);  // and drawn
}

}  // namespace e2e
