// The hub with fresh services and keys as the machine sends them: its doors
// open by their rules and stay locked without a scene, one entry per door and
// one locked answer per press, the gains of the last run flying as labels,
// the blockers' hints, the boards and the way back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/ActorType.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Region.h"
#include "engine/data/Font.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "game/GameClasses.h"
#include "engine/data/Scene.h"
#include "game/flow/LevelFactory.h"
#include "game/support/SceneSwitch.h"
#include "platform/storage/StorageRecord.h"
#include "tests/support/TempDir.h"
#include "runtime/Number.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"
#include "tools/datagen/Levels.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kHub = 28, kDoorType = 880, kBlockerType = 882, kLabelType = 272, kDigitType = 72;
constexpr std::int32_t kLockedSound = 101, kClosingSound = 105;

// Counts the plays of one sound as they start. Each play puts a new playback
// on a channel, while a channel keeps its last clip after the sound ends; the
// playbacks seen are held so that none is mistaken for a later one.
class PlayCounter {
public:
    explicit PlayCounter(std::int32_t soundID) : id_(soundID) {}
    void look() {
        Ref<runtime::Array> channels = quarvel::Engine::engine->channels;
        for (std::int32_t i = 0; channels && i < channels->length(); ++i) {
            Ref<quarvel::SoundChannel> c = channels->get(i).as<quarvel::SoundChannel>();
            if (!c || !c->currentClip || c->currentClip->ID != id_ || !c->currentSound) continue;
            if (std::find(seen_.begin(), seen_.end(), c->currentSound) == seen_.end()) seen_.push_back(c->currentSound);
        }
    }
    std::size_t plays() const { return seen_.size(); }

private:
    std::int32_t id_;
    std::vector<Ref<platform::SoundChannel>> seen_;
};

}  // namespace

class Hub : public LevelPlay {
protected:
    explicit Hub(std::filesystem::path data = {}) : LevelPlay(kHub, std::move(data)) {}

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
    // Writes results through the level table, as finished runs do, and comes
    // back to the hub with them: {level id, stars}.
    void finishLevelsAndReload(const std::vector<std::pair<std::int32_t, double>>& results) {
        runSteps(100);
        Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
        for (const auto& [id, stars] : results) f->levelComplete(f->getNameByID(id), 60, stars, false);
        Script::reloadCurrentScene(nullptr, nullptr);
        runSteps(1);
        ASSERT_TRUE(runUntil(300, [&] { return !Script::isTransitioning() && doors().size() == 50; }));
        runSteps(2);
    }
    // The hub started again drawing with GL, past its fade-in: its frame then,
    // empty where the machine has no GL.
    std::vector<std::uint32_t> restartDrawn() {
        game.stop();
        scripts::resetGameServicesForTesting();
        if (!start(kHub, true)) return {};
        runSteps(100);
        return snapshot();
    }
    // A blocker by what opens it.
    Ref<Actor> blockerNeeding(const char* field, double value) {
        for (const Ref<Actor>& b : actorsOfType(kBlockerType))
            if (b->getValue("BlockItem", field).toFloat() == value) return b;
        return nullptr;
    }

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

// The hub of the game data with the second tutorial's scene left out.
class HubWithoutLevelOne : public Hub {
protected:
    HubWithoutLevelOne() : Hub(data().folder()) {}
    static const TestLevel& data() {
        static const TestLevel level(quarvel::datagen::builtInLevels().at("hub.level"), {30});
        return level;
    }
};

TEST_F(HubWithoutLevelOne, AnOpenDoorWhoseLevelHasNoSceneStaysLockedAndIsTracedOnce) {
    ASSERT_EQ(data().error(), "");
    // Completing the tutorial opens door 1 by its rule, but there is nothing to enter.
    constexpr std::int32_t k = 1;
    ASSERT_FALSE(scripts::sceneNamed(scripts::LevelFactory::levelName(k)));
    const std::string name = scripts::LevelFactory::levelName(k);
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    f->levelComplete(scripts::LevelFactory::levelName(0), 30, 3, true);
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

TEST_F(Hub, WithTwentyFiveStarsTheStarBlockerIsGoneAtStart) {
    // Levels 0..7 with three stars and level 8 with one: 25 stars.
    std::vector<std::pair<std::int32_t, double>> results;
    for (std::int32_t id = 0; id < 8; ++id) results.push_back({id, 3});
    results.push_back({8, 1});
    finishLevelsAndReload(results);
    EXPECT_EQ(scripts::LevelFactory::getFactory()->getStars("MainIos"), 25);
    EXPECT_EQ(sceneValue("MainLevel", "_stars").toFloat(), 25);
    EXPECT_FALSE(blockerNeeding("_unlockStars", 20));
    // The level blocker still walls the corridor (level 10 not passed).
    ASSERT_EQ(liveOfType(kBlockerType), 1);
    EXPECT_TRUE(blockerNeeding("_unlockLevel", 10));
}

TEST_F(Hub, WithFifteenStarsTheStarBlockersHintIsCentredOverItOnlyInItsRegion) {
    // Levels 0..4 with three stars, and level 10 passed, which opens the level blocker.
    std::vector<std::pair<std::int32_t, double>> results;
    for (std::int32_t id = 0; id < 5; ++id) results.push_back({id, 3});
    results.push_back({10, 0});
    finishLevelsAndReload(results);
    EXPECT_EQ(sceneValue("MainLevel", "_stars").toFloat(), 15);
    EXPECT_FALSE(blockerNeeding("_unlockLevel", 10));
    ASSERT_EQ(liveOfType(kBlockerType), 1);
    const Ref<Actor> blocker = blockerNeeding("_unlockStars", 20);
    ASSERT_TRUE(blocker);
    EXPECT_EQ(blocker->getAnimation(), "idle");
    Ref<quarvel::Region> region = blocker->getValue("BlockItem", "_region").as<quarvel::Region>();
    ASSERT_TRUE(region);

    // Walked in from the start along the corridor, past the opened level blocker's place.
    EXPECT_EQ(blocker->getValue("BlockItem", "_playerHere"), Dynamic(false));
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 6000, [&] {
        return blocker->getValue("BlockItem", "_playerHere") == Dynamic(true);
    }));
    EXPECT_GE(player()->getX() + player()->getWidth(), region->getX());
    EXPECT_LE(player()->getX() + player()->getWidth(), region->getX() + 32);
    const std::string hint = " 20 stars to open";
    EXPECT_EQ(blocker->getValue("BlockItem", "_regionLabel"), Dynamic(hint));
    // Centred over the blocker in its own font.
    Ref<quarvel::Font> font = Script::getFont(271);
    ASSERT_TRUE(font && font->font);
    const double scale = quarvel::Engine::SCALE > 0 ? quarvel::Engine::SCALE : 1;
    const double width = font->font->getTextWidth(hint) / scale;
    EXPECT_DOUBLE_EQ(blocker->getValue("BlockItem", "_X").toFloat() + width / 2, blocker->getWidth() / 2);
    EXPECT_EQ(blocker->getValue("BlockItem", "_Y").toFloat(), 0);

    ASSERT_TRUE(walkHeldUntil(SDLK_LEFT, 300, [&] {
        return blocker->getValue("BlockItem", "_playerHere") == Dynamic(false);
    }));
    EXPECT_LT(player()->getX() + player()->getWidth(), region->getX() + 8);
}

TEST_F(Hub, ALockedDoorPlaysItsSoundOncePerPressAndOnceMoreAfterARelease) {
    runSteps(100);
    standAt(doors()[1]);
    PlayCounter locked(kLockedSound);
    const auto watch = [&](std::int64_t n) { runWatching(n, [&] { locked.look(); }); };
    game.harness.injectKeyDown(SDLK_e);
    watch(200);
    EXPECT_EQ(locked.plays(), 1u);
    game.harness.injectKeyUp(SDLK_e);
    watch(20);
    EXPECT_EQ(locked.plays(), 1u);
    game.harness.injectKeyDown(SDLK_e);
    watch(200);
    game.harness.injectKeyUp(SDLK_e);
    watch(20);
    EXPECT_EQ(locked.plays(), 2u);
    EXPECT_EQ(sceneID(), kHub);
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

TEST_F(Hub, PausedByPNoControlActsUntilPAgain) {
    runSteps(100);
    const Ref<Actor> d0 = doors()[0];
    standAt(d0);
    tap(SDLK_p, 5);
    ASSERT_TRUE(quarvel::Engine::isPaused());
    const double x = player()->getX();
    hold(SDLK_RIGHT, 60);
    EXPECT_EQ(player()->getX(), x);
    tap(SDLK_w, 20);
    EXPECT_EQ(gravityDirection(), 0);
    hold(SDLK_e, 200);
    EXPECT_EQ(playerValue("Walking", "_onExit"), Dynamic(false));
    EXPECT_EQ(channelsHolding(kClosingSound), 0);
    // Escape goes on, and only that: the hub stays.
    tap(SDLK_ESCAPE, 150);
    EXPECT_EQ(sceneID(), kHub);
    EXPECT_FALSE(Script::isTransitioning());
    EXPECT_FALSE(quarvel::Engine::isPaused());

    tap(SDLK_p, 5);
    ASSERT_TRUE(quarvel::Engine::isPaused());
    tap(SDLK_p, 5);
    EXPECT_FALSE(quarvel::Engine::isPaused());
    EXPECT_TRUE(turn(SDLK_w));
    EXPECT_EQ(gravityDirection(), 1);
}

TEST_F(Hub, AFocusLossPausesAndTheBracketResumes) {
    runSteps(100);
    const double x = player()->getX();
    engine().onFocusLost(Dynamic());
    EXPECT_TRUE(quarvel::Engine::isPaused());
    hold(SDLK_RIGHT, 60);
    EXPECT_EQ(player()->getX(), x);
    // Focus back: still paused, until "hidePause".
    engine().onFocus(Dynamic());
    runSteps(5);
    EXPECT_TRUE(quarvel::Engine::isPaused());
    tap(SDLK_LEFTBRACKET, 5);
    EXPECT_FALSE(quarvel::Engine::isPaused());
    hold(SDLK_RIGHT, 60);
    EXPECT_GT(player()->getX(), x);
    // "hidePause" does not pause.
    tap(SDLK_LEFTBRACKET, 5);
    EXPECT_FALSE(quarvel::Engine::isPaused());
}

TEST_F(Hub, APauseAskedForDuringTheFadeInWaitsForItsEnd) {
    // The hub's own fade-in is running at its first steps.
    runSteps(1);
    ASSERT_TRUE(Script::isTransitioning());
    engine().onFocusLost(Dynamic());
    ASSERT_TRUE(runUntil(200, [&] { return !Script::isTransitioning(); }));
    runSteps(2);
    EXPECT_TRUE(quarvel::Engine::isPaused());
    EXPECT_TRUE(player()->isPaused());
}

TEST_F(Hub, PausedTheScreenIsDimmedUnderPaused) {
    const std::vector<std::uint32_t> before = restartDrawn();
    if (before.empty()) GTEST_SKIP() << "no GL";
    tap(SDLK_p, 5);
    const std::vector<std::uint32_t> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    const auto brightness = [](const std::vector<std::uint32_t>& f, std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += ((f[i] >> 16) & 0xFF) + ((f[i] >> 8) & 0xFF) + (f[i] & 0xFF);
        return sum;
    };
    const std::size_t w = static_cast<std::size_t>(engine().stage->stageWidth);
    // The top rows (the score line) darker; the middle row carries the text.
    EXPECT_LT(brightness(after, 0, 20 * w), brightness(before, 0, 20 * w) * 0.6);
    const std::size_t mid = after.size() / w / 2;
    std::size_t lit = 0;
    for (std::size_t i = (mid - 10) * w; i < (mid + 10) * w; ++i)
        if (brightness(after, i, i + 1) > 0.4 * brightness(before, i, i + 1) + 90) ++lit;
    EXPECT_GT(lit, 20u);
}

TEST_F(Hub, TheScoreLineSitsAtTheTopCornersOfTheStage) {
    const std::vector<std::uint32_t> with = restartDrawn();
    if (with.empty()) GTEST_SKIP() << "no GL";
    // The same frame without the score line: what differs is its text.
    Script::disableBehaviorForScene("MainLevel");
    runSteps(2);
    const std::vector<std::uint32_t> without = snapshot();
    ASSERT_EQ(with.size(), without.size());
    const int w = engine().stage->stageWidth;
    const double s = quarvel::Engine::SCALE > 0 ? quarvel::Engine::SCALE : 1;
    struct Ink {
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
        void add(int x, int y) {
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    };
    // The score and the time on the first line, the stars from y 20 on.
    Ink score, time, stars;
    const int band = static_cast<int>(40 * s);
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (with[i] == without[i]) continue;
            if (x >= w / 2) time.add(x, y);
            else if (y < 20 * s) score.add(x, y);
            else stars.add(x, y);
        }
    ASSERT_GE(score.right, 0);
    ASSERT_GE(time.right, 0);
    ASSERT_GE(stars.right, 0);
    EXPECT_EQ(Script::getGameAttribute("TimeScore").toFloat(), 6000);
    EXPECT_EQ(sceneValue("MainLevel", "_stars").toFloat(), 0);
    // A glyph's ink starts at most a few pixels after its pen position, and
    // each text is about as wide as its font measures it.
    const auto widthOf = [](std::int32_t font, const std::string& text) {
        return Script::getFont(font)->font->getTextWidth(text);
    };
    const int slack = static_cast<int>(3 * s) + 1;
    const int outline = 1;  // the HUD fonts' dark rim around each glyph
    const double pad = 3 * s;  // the dark band under each text reaches past it on both sides
    EXPECT_GE(score.left, 6 * s - outline - pad);
    EXPECT_LE(score.left, 6 * s + slack);
    EXPECT_GE(score.top, 2 * s - outline);
    EXPECT_LE(score.top, 2 * s + 4 * slack);
    EXPECT_NEAR(score.right - score.left + 1, widthOf(270, "SCORE:0") + 2 * pad, 2 * slack);
    EXPECT_GE(stars.left, 6 * s - outline - pad);
    EXPECT_LE(stars.left, 6 * s + slack);
    EXPECT_GE(stars.top, 20 * s - outline);
    EXPECT_NEAR(stars.right - stars.left + 1, widthOf(271, "STARS:0") + 2 * pad, 2 * slack);
    // "TOTAL TIME:6000" ends at the stage's right edge, whatever its width,
    // as far from it as the score is from the left.
    EXPECT_LE(time.right, w - 1);
    EXPECT_GE(time.right, w - 1 - 6 * s - slack);
    // Its band stops short of the edge by the score band's gap to the left
    // edge, within a pixel or two of rounding.
    EXPECT_NEAR(w - 1 - time.right, score.left, 2) << "the time's band ends at " << time.right << " of " << w;
    EXPECT_GE(time.top, 2 * s - outline);
    EXPECT_NEAR(time.right - time.left + 1, widthOf(269, "TOTAL TIME:6000") + 2 * pad, 2 * slack);
}

class LevelPause : public LevelPlay {};

TEST_F(LevelPause, PausedTheLevelsClockRestartAndEscapeStand) {
    runSteps(150);
    const Ref<Actor> first = player();
    const double t = sceneValue("Level", "_timer").toFloat();
    tap(SDLK_p, 5);
    ASSERT_TRUE(quarvel::Engine::isPaused());
    runSteps(300);
    EXPECT_EQ(sceneValue("Level", "_timer").toFloat(), t);
    tap(SDLK_r, 150);
    tap(SDLK_ESCAPE, 150);
    EXPECT_EQ(sceneID(), kLevel);
    EXPECT_EQ(player().get(), first.get());
    tap(SDLK_p, 5);
    runSteps(110);
    EXPECT_GE(sceneValue("Level", "_timer").toFloat(), t + 1);
}

TEST_F(Hub, FromDoorZeroThroughTheTutorialBackToTheDoorWithTheGainsFlying) {
    runSteps(100);
    standAt(doors()[0]);
    game.harness.injectKeyDown(SDLK_e);
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kLevel; }));
    // Where the door parked the player: the door + (16, 32).
    const double px = Script::getGameAttribute("LevelLastX").toFloat(), py = Script::getGameAttribute("LevelLastY").toFloat();
    game.harness.injectKeyUp(SDLK_e);
    ASSERT_TRUE(playTutorialToItsExit());
    ASSERT_TRUE(runUntil(300, [&] { return sceneValue("Level", "_isLevelComplete") == Dynamic(true); }));
    const double t = sceneValue("Level", "_timer").toFloat();
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == kHub; }));
    const std::int64_t back = game.harness.steps();

    EXPECT_EQ(player()->getX(), px);
    EXPECT_EQ(player()->getY(), py);
    EXPECT_EQ(px, doors()[0]->getX() + 16);
    Ref<Actor> camera = Script::getCamera();
    ASSERT_TRUE(camera);
    // Put there by the hub, then kept on the player's centre by its follower.
    EXPECT_EQ(camera->getX(), px + player()->getWidth() / 2);
    EXPECT_EQ(camera->getY(), py + player()->getHeight() / 2);
    const double points = 700 + (120 - t) * 10;
    EXPECT_EQ(Script::getGameAttribute("CurrentScore").toFloat(), points);
    EXPECT_EQ(traced("save leaderboards to Steam"), 1);
    EXPECT_EQ(traced("SCORE_SCOREBOARD val:" + runtime::numberToString(static_cast<std::int32_t>(points))), 1);
    EXPECT_EQ(traced("TIME_SCOREBOARD val:" + runtime::numberToString(static_cast<std::int32_t>(
                                                     Script::getGameAttribute("TimeScore").toFloat()))),
              1);
    runSteps(3);
    EXPECT_EQ(sceneValue("MainLevel", "_stars").toFloat(), 3);
    EXPECT_EQ(Script::getGameAttribute("achive").toString(), "0");
    EXPECT_TRUE(std::filesystem::exists(store_.path() / "r-mySave.json"));

    // The gains: the time saved, the stars, the points, half a second apart from 0.8 s.
    const std::string timeLabel = "-" + runtime::numberToString(120 - t);
    struct Gain {
        std::string text;
        std::int64_t at;
        double type;
    };
    const Gain gains[] = {{timeLabel, 80, 1}, {"+3", 130, 2}, {"+" + runtime::numberToString(points), 180, 0}};
    std::vector<Ref<Actor>> labels;
    std::vector<double> startYs;
    for (const Gain& g : gains) {
        runSteps(g.at - 4 - (game.harness.steps() - back));
        EXPECT_EQ(traced("label text" + g.text), 0) << g.text;
        runSteps(8);
        EXPECT_EQ(traced("label text" + g.text), 1) << g.text;
        std::vector<Ref<Actor>> now = actorsOfType(kLabelType);
        ASSERT_EQ(now.size(), labels.size() + 1) << g.text;
        const Ref<Actor> label = now.back();
        EXPECT_EQ(label->getValue("LabelBehavior", "_text"), Dynamic(g.text));
        EXPECT_EQ(label->getValue("LabelBehavior", "_type").toFloat(), g.type);
        labels.push_back(label);
        startYs.push_back(label->getY());
    }
    // The first label, 1.9 s old: nearly 100 px higher.
    runSteps(2 * 100 - 100 - 10);
    EXPECT_LE(labels[0]->getY(), startYs[0] - 90);
    runSteps(220);
    EXPECT_EQ(liveOfType(kLabelType), 0);
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    EXPECT_EQ(f->deltaPoints, 0);
    EXPECT_EQ(f->deltaTime, 0);
    EXPECT_EQ(f->deltaStars, 0);
    EXPECT_EQ(door(0, "_number1Actor").as<Actor>()->getAnimation(), "e0");
    EXPECT_EQ(door(0, "_number2Actor").as<Actor>()->getAnimation(), "e0");
    EXPECT_EQ(door(0, "_stars").toFloat(), 3);
    // Door 1 opens with the level before it, now passed.
    EXPECT_EQ(door(1, "_isUnlocked"), Dynamic(true));

    // The next visit flies nothing.
    const std::int64_t before = traced("label text");
    Script::reloadCurrentScene(nullptr, nullptr);
    runSteps(300);
    EXPECT_EQ(traced("label text"), before);
    EXPECT_EQ(liveOfType(kLabelType), 0);
}

TEST_F(Hub, DoorOneIsAShortWalkFromDoorZeroAndAnswersLocked) {
    runSteps(100);
    standAt(doors()[0]);
    const Ref<Actor> d1 = doors()[1];
    // From door 0 to door 1 on foot.
    game.harness.injectKeyDown(SDLK_RIGHT);
    ASSERT_TRUE(runUntil(200, [&] { return player()->getX() >= d1->getX() + 8; }));
    game.harness.injectKeyUp(SDLK_RIGHT);
    runSteps(20);
    game.harness.injectKeyDown(SDLK_e);
    runSteps(40);
    game.harness.injectKeyUp(SDLK_e);
    EXPECT_EQ(channelsHolding(kLockedSound), 1);
    EXPECT_EQ(sceneID(), kHub);
}

TEST_F(Hub, EscapeGoesToTheTitle) {
    // (after the hub's own fade-in)
    runSteps(100);
    tap(SDLK_ESCAPE, 1);
    ASSERT_TRUE(engine().leave && engine().enter);
    EXPECT_DOUBLE_EQ(engine().leave->duration, 0.1);
    EXPECT_DOUBLE_EQ(engine().enter->duration, 0.01);
    runSteps(150);
    EXPECT_EQ(sceneID(), 62);
}

TEST_F(Hub, TheDoorsBestTimeShowsOnlyWhileThePlayerTouchesIt) {
    runSteps(100);
    const Ref<Actor> d0 = doors()[0];
    standAt(d0);
    runSteps(5);
    EXPECT_EQ(door(0, "_playerHere"), Dynamic(true));
    EXPECT_EQ(door(0, "_recordTime").toFloat(), 120);
    const double stood = player()->getX();
    game.harness.injectKeyDown(SDLK_RIGHT);
    EXPECT_TRUE(runUntil(200, [&] { return door(0, "_playerHere") == Dynamic(false); }));
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_GT(player()->getX(), stood);
    runSteps(5);
    EXPECT_EQ(door(0, "_playerHere"), Dynamic(false));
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
