// The whole game as a player meets it, headless from boot on fresh storage:
// the logo and the title, the intro comic, the first tutorial played by its
// recorded keys, the hub's score, the walk to the next door and its entry, the
// second tutorial by its keys, back to the title and EXIT; a second start on
// the same storage reads both results and the hub point back and goes to the
// hub.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "engine/data/Scene.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "platform/storage/StorageRecord.h"
#include "tests/e2e/GameFixture.h"
#include "tests/support/TempDir.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kLogoScene = 63, kTitleScene = 62, kComicScene = 64, kFirstTutorial = 29,
                       kSecondTutorial = 30, kHubScene = 28;
constexpr std::int32_t kFlowPlayerType = 2, kFlowDoorType = 880;
// The title's EXIT, at its centre in window points.
constexpr int kExitX = 320, kExitY = 386;

// A key of a recorded route: pressed before step `press` and released before
// step `release`, counted from the level's first step.
struct RouteKey {
    SDL_Keycode key;
    std::int64_t press, release;
};

// The first tutorial: right over the bricks to the floor's star, up, left
// along the ceiling to its star, right wall, down past its star to the exit's
// row, left across the room into the exit.
const std::vector<RouteKey> kFirstTutorialRoute = {
    {SDLK_RIGHT, 20, 341}, {SDLK_w, 343, 346},  {SDLK_LEFT, 443, 553},
    {SDLK_d, 555, 558},    {SDLK_DOWN, 655, 816}, {SDLK_a, 818, 821},
};

// The second tutorial: right to the first star, up, along the ceiling over the
// wall past the second, down, right to the third and into the exit.
const std::vector<RouteKey> kSecondTutorialRoute = {
    {SDLK_RIGHT, 20, 261}, {SDLK_w, 262, 265}, {SDLK_RIGHT, 367, 555}, {SDLK_s, 556, 559}, {SDLK_RIGHT, 661, 833},
};

}  // namespace

class GameFlow : public GameFixture {
protected:
    void SetUp() override {
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder(store.path());
        scripts::resetGameServicesForTesting();
        trace = std::make_unique<testsupport::TraceCapture>();
    }
    void TearDown() override {
        GameFixture::TearDown();
        scripts::resetGameServicesForTesting();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }

    // A start of the game from its first scene on the storage folder.
    bool boot() {
        game.stop();
        scripts::resetGameServicesForTesting();
        platform::LocalStorage::forgetOpenRecords();
        return start(std::nullopt, false, testsupport::EngineHarness::gameData());
    }

    std::int64_t now() const { return game.harness.steps(); }
    void steps(std::int64_t n) { game.harness.runSteps(n); }
    std::int32_t sceneID() {
        auto s = runtime::cast<quarvel::Scene>(engine().scene);
        return s ? s->ID : -1;
    }
    bool openAndStill(std::int32_t scene) { return sceneID() == scene && !engine().isTransitioning(); }
    void tap(SDL_Keycode key, std::int64_t after = 40) {
        game.harness.injectKey(key, now(), now() + 3);
        steps(std::max<std::int64_t>(after, 4));
    }
    Ref<Actor> live(std::int32_t type, std::size_t index = 0) {
        std::vector<Ref<Actor>> found;
        engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
            if (a && a->typeID == type && !a->dead && !a->recycled) found.push_back(a);
        });
        std::sort(found.begin(), found.end(), [](const Ref<Actor>& a, const Ref<Actor>& b) { return a->ID < b->ID; });
        return index < found.size() ? found[index] : nullptr;
    }
    Ref<Actor> player() { return live(kFlowPlayerType); }
    double levelValue(const char* field) { return quarvel::Script::getValueForScene("Level", field).toFloat(); }

    // Plays a recorded route from this step, the level's first; true once
    // the level is complete with its three stars.
    bool playRoute(const std::vector<RouteKey>& route) {
        const std::int64_t first = now();
        std::int64_t last = 0;
        for (const RouteKey& k : route) {
            game.harness.injectKey(k.key, first + k.press, first + k.release);
            last = std::max(last, k.release);
        }
        const bool done = runUntil(last + 400, [&] { return quarvel::Script::getValueForScene("Level", "_isLevelComplete") == Dynamic(true); });
        if (!done) {
            const Ref<Actor> p = player();
            ADD_FAILURE() << "the route did not complete scene " << sceneID() << " by step " << now() - first
                          << "; the player at " << (p ? p->getX(true) / 32 : -1) << ", " << (p ? p->getY(true) / 32 : -1);
        }
        return done && levelValue("_stars") == 3;
    }

    Ref<runtime::Map> storedRecord(const std::string& name) const {
        std::ifstream in(store.path() / platform::LocalStorage::fileNameFor(name), std::ios::binary);
        if (!in) return nullptr;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return platform::decodeRecordData(text);
    }

    testsupport::TempDir store;
    std::unique_ptr<testsupport::TraceCapture> trace;
};

TEST_F(GameFlow, FromTheLogoThroughTwoLevelsToExitAndBackIntoTheHub) {
    ASSERT_TRUE(boot());
    EXPECT_EQ(sceneID(), kLogoScene);
    // The title at 5 s.
    ASSERT_TRUE(runUntil(700, [&] { return sceneID() == kTitleScene; }));
    EXPECT_NEAR(static_cast<double>(now()), 500, 30);
    ASSERT_TRUE(runUntil(200, [&] { return openAndStill(kTitleScene); }));
    steps(5);

    // Enter: NEW GAME, the intro comic; Escape shows its page, Enter goes on.
    tap(SDLK_RETURN);
    ASSERT_TRUE(runUntil(400, [&] { return openAndStill(kComicScene); }));
    tap(SDLK_ESCAPE);
    tap(SDLK_RETURN, 4);
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kFirstTutorial; }));

    ASSERT_TRUE(playRoute(kFirstTutorialRoute));
    const double tFirst = levelValue("_timer");

    // The hub, and a second later its score line with the run's gains.
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kHubScene; }));
    steps(100);
    EXPECT_EQ(quarvel::Script::getGameAttribute("CurrentScore").toFloat(), 700 + (120 - tFirst) * 10);
    const Ref<Actor> door0 = live(kFlowDoorType, 0), door1 = live(kFlowDoorType, 1);
    ASSERT_TRUE(door0 && door1);
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->getX(), door0->getX() + 16);
    EXPECT_EQ(player()->getY(), door0->getY() + 32);

    // Right to the next door, and E held: the door closes 600 ms on, the
    // screen shakes 400 ms later and 300 ms after that the level fades in.
    game.harness.injectKeyDown(SDLK_RIGHT);
    ASSERT_TRUE(runUntil(300, [&] { return player()->getX() >= door1->getX() + 12; }));
    game.harness.injectKeyUp(SDLK_RIGHT);
    steps(40);
    const std::int64_t pressed = now();
    game.harness.injectKeyDown(SDLK_e);
    ASSERT_TRUE(runUntil(100, [&] { return door1->getAnimation() == "closing"; }));
    EXPECT_NEAR(static_cast<double>(now() - pressed), 60, 3);
    EXPECT_EQ(player()->getX(), door1->getX() + 16);
    ASSERT_TRUE(runUntil(200, [&] { return sceneID() == kSecondTutorial; }));
    EXPECT_NEAR(static_cast<double>(now() - pressed), 60 + 40 + 30 + 10, 6);
    game.harness.injectKeyUp(SDLK_e);

    ASSERT_TRUE(playRoute(kSecondTutorialRoute));
    const double tSecond = levelValue("_timer");
    ASSERT_TRUE(runUntil(400, [&] { return openAndStill(kHubScene); }));

    // Escape: the title; EXIT ends the run with status 0.
    tap(SDLK_ESCAPE, 150);
    ASSERT_TRUE(runUntil(300, [&] { return openAndStill(kTitleScene); }));
    steps(5);
    game.harness.injectClick(kExitX, kExitY, now(), 2);
    ASSERT_TRUE(runUntil(100, [&] { return game.app().exiting(); }));
    EXPECT_EQ(game.app().exitCode(), 0);

    // A second run on the same storage.
    const std::string prefix = scripts::LevelFactory::getFactory()->userPrefix;
    ASSERT_TRUE(boot());
    const Ref<runtime::Map> progress = storedRecord("datax" + prefix);
    ASSERT_TRUE(progress);
    for (const auto& [name, time] : {std::pair{"first tutorial", tFirst}, {"second tutorial", tSecond}}) {
        SCOPED_TRACE(name);
        const Ref<scripts::LevelParams> p = progress->get(name).as<scripts::LevelParams>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->stars, 3);
        EXPECT_TRUE(p->completed);
        EXPECT_EQ(p->tm, time);
    }
    const Ref<runtime::Map> points = storedRecord("loadPoints" + prefix);
    ASSERT_TRUE(points);
    const Ref<runtime::Array> hubPoint = points->get("MainIos").asArray();
    ASSERT_TRUE(hubPoint);
    ASSERT_EQ(hubPoint->length(), 2);
    ASSERT_TRUE(runUntil(700, [&] { return openAndStill(kTitleScene); }));
    steps(5);
    tap(SDLK_RETURN);
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kHubScene; }));
    // the point in front of door 1
    const Ref<Actor> d1 = live(kFlowDoorType, 1);
    ASSERT_TRUE(d1);
    EXPECT_EQ(hubPoint->get(0).toFloat(), d1->getX() + 16);
    EXPECT_EQ(hubPoint->get(1).toFloat(), d1->getY() + 32);
}

}  // namespace e2e
