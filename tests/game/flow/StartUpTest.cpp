// The start-up script creates the services in their order, once; the store's
// callback pump outlives scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "game/services/Gamepad.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/OnStartGame.h"
#include "game/GameClasses.h"
#include "game/services/Achieve.h"
#include "game/services/Analytics.h"
#include "game/services/Steam.h"
#include "platform/store/StoreService.h"
#include "runtime/Trace.h"
#include "tests/game/support/ServicesFixture.h"
#include "tests/support/GameBoot.h"

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Writes which services exist when the store starts; counts the pumps.
class WitnessStore : public platform::StoreService {
public:
    // Points to a counter owned by the test, which must outlive its use here; null means that
    // pumps are not counted.
    int* pumps = nullptr;
    void init(std::int32_t) override {
        // Each service that exists adds its word, so the one traced line is a snapshot of the
        // order of creation.
        QTRACE(std::string("at store start:") + (scripts::Achieve::instance ? " achievements" : "") +
               (scripts::LevelFactory::instance ? " table" : "") + (scripts::Analytics::instance ? " analytics" : "") +
               (scripts::Gamepad::instance ? " gamepad" : ""));
    }
    bool isSteamRunning() override { return false; }
    std::uint32_t getAccountID() override { return 0; }
    void downloadLeaderboardScore(const std::string&) override {}
    bool setAchievement(const std::string&) override { return false; }
    bool uploadLeaderboardScore(const Ref<platform::LeaderboardScore>&) override { return false; }
    void onEnterFrame() override {
        if (pumps) ++*pumps;
    }
    void shutdown() override {}
};

class StartUp : public gametest::ServicesFixture {};

}  // namespace

TEST_F(StartUp, TheServicesStartInOrderAndOnce) {
    // Installed before the script runs, so that this store is the one the script starts.
    platform::StoreService::install(std::make_unique<WitnessStore>());
    Ref<runtime::Object> script = runtime::ClassRegistry::create("scripts.OnStartGame", {});
    ASSERT_TRUE(script);
    runtime::reflect::callMethod(script, "init", {});
    // The store starts after the achievements, before the level table, the
    // analytics holder and the gamepad mapping exist.
    std::vector<std::string> atStart;
    for (const std::string& m : messages())
        if (m.rfind("at store start:", 0) == 0) atStart.push_back(m);
    // Comparing the whole list also proves that the store was started exactly once.
    EXPECT_EQ(atStart, std::vector<std::string>{"at store start: achievements"});
    EXPECT_TRUE(scripts::Analytics::instance);
    EXPECT_TRUE(scripts::Gamepad::instance);
    EXPECT_TRUE(traced("Load Gamepad"));
    // Holding this reference keeps the first instance alive, so a new one could not take its
    // address and pass the comparison at the end.
    auto first = scripts::Steam::instance;

    // Clears the first run's messages, so that "init Steam" could only come from the second
    // script.
    trace->clear();
    Ref<runtime::Object> again = runtime::ClassRegistry::create("scripts.OnStartGame", {});
    runtime::reflect::callMethod(again, "init", {});
    EXPECT_FALSE(traced("init Steam"));
    EXPECT_EQ(scripts::Steam::instance.get(), first.get());
}

TEST(StartUpOnTheGame, ThePumpSurvivesSceneChanges) {
    testsupport::GameBoot game;
    ASSERT_EQ(game.start(std::nullopt, false), "");
    // Drops the services that the game's own start created, so that Steam is built anew on the
    // counting store.
    scripts::resetGameServicesForTesting();
    int pumps = 0;
    auto store = std::make_unique<WitnessStore>();
    store->pumps = &pumps;
    platform::StoreService::install(std::move(store));
    scripts::Steam::getInstance();
    // Creating the service pumps once straight away, before any time has passed.
    EXPECT_EQ(pumps, 1);
    game.harness.run(2100);
    // The first pump plus at least two more during the run.
    EXPECT_GE(pumps, 3);

    std::vector<std::int32_t> others;
    // Collects scenes other than the current one, so that each switch below really changes the
    // scene; two are needed.
    for (const auto& [id, scene] : quarvel::GameModel::get()->scenes)
        if (id != quarvel::Engine::engine->scene->ID) others.push_back(id);
    ASSERT_GE(others.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        quarvel::Engine::engine->switchScene(others[i], nullptr, nullptr);
        game.harness.run(100);
        EXPECT_EQ(quarvel::Engine::engine->scene->ID, others[i]);
        // Counted from after the switch, so that the two further pumps must happen in the new
        // scene.
        int before = pumps;
        game.harness.run(2100);
        EXPECT_GE(pumps, before + 2) << "after switch " << i;
    }
    // Lets the services go while the game and the counter, both locals of this test, still exist.
    scripts::resetGameServicesForTesting();
}
