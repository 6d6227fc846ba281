// "LevelDoor" and the statistics board in a room of their own, with no saved
// progress but what a test writes: the open rule and the door's digits, a
// completed level shown on its door and opening the next, the door key at an
// open door entering its level once, at a locked one the locked sound once a
// press; the board traces its table while the key is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "game/flow/LevelFactory.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/Number.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/NotingPen.h"
#include "tests/e2e/TestLevel.h"
#include "tests/support/TempDir.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kDoorType = 880, kBoardType = 884, kFirstTutorial = 29;
constexpr std::int32_t kLockedSound = 101, kBadgeType = 70, kTimeFont = 269;

// The hub rebuilt as door 0 (always open) under the player, door 1 (opened by level 0) to its
// right, a board of play times beyond.
const char* const kDoorRoom = R"(scene: 28
kind: hub
gravity: down
music: none
object: a = @; LevelDoor.LevelNumber = 0; LevelDoor.unlockLevel = -1
object: c = @; LevelDoor.LevelNumber = 1; LevelDoor.unlockLevel = 0
object: t = ?; statisticBehavior.isTimeRecord = true
map:
SSSSSSSSSSSSSSSSS
S...............S
S...............S
S...............S
S...P...........S
S...a.....c...t.S
S###############S
SSSSSSSSSSSSSSSSS
)";

// Doors whose data numbers no level id can be: a number that is not one
// (written into the scene as "not a number"), and numbers beyond any id.
const char* const kOddDoorRoom = R"(scene: 28
kind: hub
gravity: down
music: none
object: n = @; LevelDoor.LevelNumber = 7777777; LevelDoor.unlockLevel = -1
object: h = @; LevelDoor.LevelNumber = 1e300; LevelDoor.unlockLevel = -1
object: u = @; LevelDoor.LevelNumber = 1; LevelDoor.unlockLevel = 7777777
object: v = @; LevelDoor.LevelNumber = 2; LevelDoor.unlockLevel = 1e300
object: w = @; LevelDoor.LevelNumber = 3; LevelDoor.unlockLevel = -1e300
map:
SSSSSSSSSSSSSSSSSSSS
S..................S
S..................S
S..................S
S.P................S
S..n..h..u..v..w...S
S##################S
SSSSSSSSSSSSSSSSSSSS
)";

// The room with its placeholder number turned into a text that reads as no number.
TestLevel* oddDoorRoom() {
    auto* level = new TestLevel(kOddDoorRoom);
    if (!level->error().empty()) return level;
    const std::filesystem::path scene = level->folder() / "assets/data/scene-28.xml";
    std::ifstream in(scene);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (std::size_t at; (at = xml.find("7777777")) != std::string::npos;) xml.replace(at, 7, "not a number");
    std::ofstream(scene, std::ios::trunc) << xml;
    return level;
}

}  // namespace

// A hub room with no saved progress but what a test writes.
class HubDoors : public LevelPlay {
protected:
    explicit HubDoors(const TestLevel& room) : LevelPlay(room.scene(), room.folder()), room_(room) {}
    void SetUp() override {
        ASSERT_EQ(room_.error(), "");
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder(store_.path());
        LevelPlay::SetUp();
        runSteps(30);
    }
    void TearDown() override {
        LevelPlay::TearDown();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    // The doors left to right.
    Ref<Actor> door(std::size_t i) {
        std::vector<Ref<Actor>> all = actorsOfType(kDoorType);
        std::sort(all.begin(), all.end(), [](const Ref<Actor>& a, const Ref<Actor>& b) { return a->getX() < b->getX(); });
        return i < all.size() ? all[i] : nullptr;
    }
    static Dynamic value(const Ref<Actor>& d, const char* field) { return d->getValue("LevelDoor", field); }
    static std::string digits(const Ref<Actor>& d) {
        Ref<Actor> tens = value(d, "_number1Actor").as<Actor>(), units = value(d, "_number2Actor").as<Actor>();
        return tens && units ? tens->getAnimation() + units->getAnimation() : std::string();
    }
    // Puts the player on the floor in front of an actor.
    void standAt(const Ref<Actor>& a) {
        player()->setX(a->getX() + a->getWidth() / 2 - 16);
        runSteps(5);
    }

    // Completes level 0 and enters the room again.
    void completeLevel0AndReload() {
        scripts::LevelFactory::getFactory()->levelComplete(scripts::LevelFactory::levelName(0), 42, 2, false);
        runSteps(100);
        Script::reloadCurrentScene(nullptr, nullptr);
        runSteps(1);
    }

    const TestLevel& room_;
    testsupport::TempDir store_;
};

class DoorRoom : public HubDoors {
protected:
    DoorRoom() : HubDoors(room()) {}
    static const TestLevel& room() {
        static const TestLevel level(kDoorRoom);
        return level;
    }
};

TEST_F(DoorRoom, WithNoProgressTheRuleOpensOnlyTheAlwaysOpenDoor) {
    const Ref<Actor> d0 = door(0), d1 = door(1);
    ASSERT_TRUE(d0 && d1);
    struct Case {
        const Ref<Actor>& door;
        bool open;
        const char* animation;
        const char* digits;
    };
    const Case cases[] = {{d0, true, "opened", "d0d0"}, {d1, false, "locked", "d0d1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(value(c.door, "_isUnlocked"), Dynamic(c.open));
        EXPECT_EQ(c.door->getAnimation(), c.animation);
        EXPECT_EQ(digits(c.door), c.digits);
    }
    // The player stands at the open door: it knows; nobody stands at the other.
    EXPECT_EQ(value(d0, "_playerHere"), Dynamic(true));
    EXPECT_EQ(value(d1, "_playerHere"), Dynamic(false));
}

TEST_F(DoorRoom, ItsBadgeDigitsAndBestTimeSitOverTheDoor) {
    const Ref<Actor> d0 = door(0);
    ASSERT_TRUE(d0);
    const double x = d0->getX(), y = d0->getY();
    std::vector<Ref<Actor>> badges = actorsOfType(kBadgeType);
    const auto badge = std::find_if(badges.begin(), badges.end(), [&](const Ref<Actor>& b) {
        return std::fabs(b->getX() - x) < 40 && std::fabs(b->getY() - y) < 40;
    });
    ASSERT_NE(badge, badges.end());
    EXPECT_EQ((*badge)->getX(), x + 16);
    EXPECT_EQ((*badge)->getY(), y - 14);
    const Ref<Actor> tens = value(d0, "_number1Actor").as<Actor>(), units = value(d0, "_number2Actor").as<Actor>();
    ASSERT_TRUE(tens && units);
    EXPECT_EQ(tens->getX(), x + 20);
    EXPECT_EQ(units->getX(), x + 32);
    EXPECT_EQ(tens->getY(), y + 4);
    EXPECT_EQ(units->getY(), y + 4);
    // The player stands at it: its best time, above the badge.
    ASSERT_EQ(value(d0, "_playerHere"), Dynamic(true));
    const std::vector<NotingPen::Text> texts = textsDrawnBy(d0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "TIME:120");
    EXPECT_EQ(texts[0].x, -16);
    EXPECT_EQ(texts[0].y, -34);
    EXPECT_EQ(texts[0].font, kTimeFont);
}

TEST_F(DoorRoom, ACompletedLevelShowsOnItsDoorAndOpensTheNext) {
    completeLevel0AndReload();
    ASSERT_TRUE(runUntil(300, [&] { return !Script::isTransitioning() && door(1) && value(door(0), "_stars").toFloat() == 2; }));
    runSteps(5);
    EXPECT_EQ(value(door(0), "_stars").toFloat(), 2);
    EXPECT_EQ(value(door(0), "_recordTime").toFloat(), 42);
    EXPECT_EQ(digits(door(0)), "e0e0");
    EXPECT_EQ(value(door(1), "_isUnlocked"), Dynamic(true));
    EXPECT_EQ(door(1)->getAnimation(), "opened");
    EXPECT_EQ(digits(door(1)), "d0d1") << "open but not yet completed";
}

TEST_F(DoorRoom, TheKeyAtAnOpenDoorParksThePlayerAndEntersTheLevelOnce) {
    const Ref<Actor> d0 = door(0);
    ASSERT_TRUE(d0);
    const double x = d0->getX(), y = d0->getY();
    game.harness.injectKeyDown(SDLK_e);
    runSteps(60);
    EXPECT_EQ(player()->getX(), x + 16);
    EXPECT_EQ(player()->getY(), y + 32);
    EXPECT_EQ(playerValue("Walking", "_onExit"), Dynamic(true));
    EXPECT_EQ(Script::getGameAttribute("LevelLastX").toFloat(), x + 16);
    EXPECT_EQ(Script::getGameAttribute("LevelLastY").toFloat(), y + 32);
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == kFirstTutorial; }));
    game.harness.injectKeyUp(SDLK_e);
    // One entry: the spot was traced once.
    EXPECT_EQ(traced(": " + runtime::numberToString(x + 16)), 1);
}

TEST_F(DoorRoom, TheKeyAtALockedDoorPlaysTheLockedSoundOnceAPress) {
    standAt(door(1));
    const std::int32_t scene = sceneID();
    // Each play puts a new playback on a channel.
    std::vector<Ref<platform::SoundChannel>> plays;
    const auto look = [&] {
        Ref<runtime::Array> channels = engine().channels;
        for (std::int32_t i = 0; channels && i < channels->length(); ++i) {
            Ref<quarvel::SoundChannel> c = channels->get(i).as<quarvel::SoundChannel>();
            if (c && c->currentClip && c->currentClip->ID == kLockedSound && c->currentSound &&
                std::find(plays.begin(), plays.end(), c->currentSound) == plays.end())
                plays.push_back(c->currentSound);
        }
    };
    for (std::size_t press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        game.harness.injectKeyDown(SDLK_e);
        runWatching(130, look);
        EXPECT_EQ(plays.size(), press) << "one answer however long the key is held";
        game.harness.injectKeyUp(SDLK_e);
        runWatching(5, look);
    }
    EXPECT_EQ(sceneID(), scene);
    EXPECT_FALSE(Script::isTransitioning());
    EXPECT_EQ(playerValue("Walking", "_onExit"), Dynamic(false));
}

TEST_F(DoorRoom, TheBoardTracesItsTableOnceASecondWhileTheKeyIsHeld) {
    const std::vector<Ref<Actor>> boards = actorsOfType(kBoardType);
    ASSERT_EQ(boards.size(), 1u);
    standAt(boards[0]);
    EXPECT_EQ(traced("Play Time"), 0);
    game.harness.injectKeyDown(SDLK_e);
    runSteps(150);
    game.harness.injectKeyUp(SDLK_e);
    EXPECT_EQ(traced("Play Time"), 2);
    EXPECT_EQ(traced("Scores"), 0);
}

// The board of play times shows its clock ("time"), a board of scores its
// chart ("idle").
TEST_F(DoorRoom, ATimeBoardShowsItsClockAndAScoreBoardItsChart) {
    const std::vector<Ref<Actor>> boards = actorsOfType(kBoardType);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0]->getAnimation(), "time");
    const Ref<Actor> scores = Script::createActor(Script::getActorType(kBoardType), 64, 64, Script::FRONT);
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->getValue("statisticBehavior", "_isTimeRecord"), Dynamic(false));
    EXPECT_EQ(scores->getAnimation(), "idle");
}

class OddDoorRoom : public HubDoors {
protected:
    OddDoorRoom() : HubDoors(room()) {}
    static const TestLevel& room() {
        static const TestLevel* level = oddDoorRoom();
        return *level;
    }
};

TEST_F(OddDoorRoom, DataNumbersThatAreNoLevelIdGoThroughTheCheckedConversion) {
    completeLevel0AndReload();
    ASSERT_TRUE(runUntil(300, [&] { return !Script::isTransitioning() && door(4); }));
    runSteps(5);
    // No number counts as 0, a number beyond the ids as the largest integer.
    struct Case {
        std::size_t door;
        const char* levelName;
        bool open;
        const char* digits;
    };
    const Case cases[] = {
        {0, "first tutorial", true, "e0e0"},   // its level: not a number
        {1, "", false, "d4d7"},                // its level: 1e300, no level has that id
        {2, "second tutorial", true, "d0d1"},  // opened by level "not a number": level 0, completed
        {3, "easy", false, "d0d2"},            // opened by level 1e300: none
        {4, "just level", true, "d0d3"},       // opened by level -1e300: always open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        const Ref<Actor> d = door(c.door);
        ASSERT_TRUE(d);
        EXPECT_EQ(value(d, "_LevelName"), Dynamic(c.levelName));
        EXPECT_EQ(value(d, "_isUnlocked"), Dynamic(c.open));
        EXPECT_EQ(digits(d), c.digits);
    }
}

}  // namespace e2e
