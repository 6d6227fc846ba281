// The store connection: its start-up order and traces, the prefix of the
// stored records online and offline, achievements and uploads, and the
// callback pump on the engine's per-frame list.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Analytics.h"
#include "game/services/Steam.h"
#include "platform/store/LocalStoreService.h"
#include "platform/store/StoreService.h"
#include "runtime/Trace.h"
#include "tests/game/support/ServicesFixture.h"

using platform::LeaderboardScore;
using platform::LocalStoreService;
using runtime::Dynamic;
using runtime::Ref;
using scripts::LevelFactory;
using scripts::Steam;

namespace {

// A store that writes every call it gets as a trace line.
class TracingStore : public platform::StoreService {
public:
    // `running` and `account` are the answers a test wants the store to give, while `pumps` and
    // `shut` record what was called.
    bool running = false;
    std::uint32_t account = 0;
    int pumps = 0;
    bool shut = false;

    void init(std::int32_t appId) override { QTRACE("store init " + std::to_string(appId)); }
    bool isSteamRunning() override { return running; }
    std::uint32_t getAccountID() override { return account; }
    void downloadLeaderboardScore(const std::string& id) override { QTRACE("store download " + id); }
    bool setAchievement(const std::string& name) override {
        QTRACE("store achievement " + name);
        return true;
    }
    bool uploadLeaderboardScore(const Ref<LeaderboardScore>& s) override {
        QTRACE("store upload " + s->toString());
        return true;
    }
    void onEnterFrame() override { ++pumps; }
    void shutdown() override { shut = true; }
};

class SteamService : public gametest::ServicesFixture {
protected:
    // Must run before Steam::getInstance(), so that start-up already meets this store. The
    // reference is taken before the move because install() takes over the pointer; it is good only
    // while this store stays installed.
    TracingStore& tracingStore() {
        auto s = std::make_unique<TracingStore>();
        TracingStore& ref = *s;
        platform::StoreService::install(std::move(s));
        return ref;
    }
    // A frame of the engine's per-frame list.
    void frame(double ms) {
        // The elapsed time is passed in as an argument, so tests of the pump's timing do not
        // depend on a clock.
        quarvel::Engine::invokeListeners2(Dynamic(quarvel::Engine::engine->frameListeners), Dynamic(ms));
    }
    // The position of each message in the trace (-1 when absent).
    std::vector<int> order(const std::vector<std::string>& wanted) {
        std::vector<int> at;
        auto m = messages();
        for (const std::string& w : wanted) {
            // Finds the first occurrence, so a message that is repeated counts at its earliest
            // position.
            auto it = std::find(m.begin(), m.end(), w);
            at.push_back(it == m.end() ? -1 : static_cast<int>(it - m.begin()));
        }
        return at;
    }
};

}  // namespace

TEST_F(SteamService, StartsInOrderWithTheServiceOff) {
    Steam::getInstance();
    // The user prefix has to be settled before the level table is set up, because the table's
    // records are named after it. The downloads come last.
    std::vector<int> at = order({"init Steam", "steam is off", "prefix user = user", "getFactory.init",
                                 "download SCORE_SCOREBOARD", "download TIME_SCOREBOARD"});
    for (std::size_t i = 0; i < at.size(); ++i) {
        // A missing message has position -1 and is caught here, apart from the comparison of order
        // below.
        EXPECT_GE(at[i], 0) << i;
        if (i > 0) {
            EXPECT_GT(at[i], at[i - 1]) << i;
        }
    }
    EXPECT_EQ(Steam::getInstance().get(), Steam::instance.get());
    // getInstance() has been called more than once by now, yet start-up ran a single time.
    EXPECT_EQ(count("init Steam"), 1);
    EXPECT_EQ(quarvel::Engine::engine->frameListeners->length(), 1);
}

// Each start leaves something for the next. With nothing stored, an offline start uses "user";
// after account 42 an offline start still uses "42". An online start with account 0 counts as
// having no account and also keeps "42", and account 7 then replaces it.
TEST_F(SteamService, TheAccountNamesTheRecordsAndIsRememberedForOfflineStarts) {
    struct Start {
        bool online;
        std::uint32_t account;
        const char* prefix;
    };
    // One start after another on the same records.
    const Start starts[] = {{false, 0, "user"}, {true, 42, "42"}, {false, 0, "42"}, {true, 0, "42"}, {true, 7, "7"},
                            {false, 0, "7"}};
    for (const Start& s : starts) {
        // Drops the running services but not the record files, which are what carries the last
        // account over.
        restart();
        if (s.online) LocalStoreService::switchOn(s.account);
        else LocalStoreService::switchOff();
        Steam::getInstance();
        EXPECT_EQ(LevelFactory::getFactory()->userPrefix, s.prefix) << s.online << " " << s.account;
        EXPECT_TRUE(traced(s.online ? "steam is running now" : "steam is off"));
    }
    // The last start left the prefix "7", so the files written now must end in it.
    LevelFactory::getFactory()->levelComplete("easy", 50, 1, false);
    EXPECT_TRUE(std::filesystem::exists(recordFile("datax7")));
    EXPECT_TRUE(std::filesystem::exists(recordFile("loadPoints7")));
    Ref<runtime::Map> last = storedRecord(Steam::kLastAccountRecord);
    ASSERT_TRUE(last);
    // The account is stored as text, not as a number.
    EXPECT_EQ(last->get("accountId"), Dynamic("7"));
}

TEST_F(SteamService, Account42GetsItsOwnRecords) {
    LocalStoreService::switchOn(42);
    Steam::getInstance();
    Ref<LevelFactory> f = LevelFactory::getFactory();
    f->levelComplete("easy", 50, 1, false);
    f->saveParams();
    EXPECT_TRUE(std::filesystem::exists(recordFile("datax42")));
    EXPECT_TRUE(std::filesystem::exists(recordFile("params42")));
    // Nothing may have been written under the default prefix before the account was known.
    EXPECT_FALSE(std::filesystem::exists(recordFile("dataxuser")));
}

TEST_F(SteamService, AnEarlierTableKeepsItsPrefix) {
    // Creates the level table before Steam starts, so it already has the prefix "user". Steam must
    // then leave it alone although account 42 is online, or one session would use records of two
    // names.
    LevelFactory::getFactory();
    LocalStoreService::switchOn(42);
    Steam::getInstance();
    EXPECT_EQ(LevelFactory::getFactory()->userPrefix, "user");
}

TEST_F(SteamService, AchievementsAndScoresGoToTheStore) {
    // Set before getInstance(), because start-up asks whether the store is running.
    tracingStore().running = true;
    Steam::getInstance()->Achieve("ACH_ABOUT");
    auto at = order({"STEAM Achieve: ACH_ABOUT", "store achievement ACH_ABOUT"});
    EXPECT_GE(at[0], 0);
    // Steam writes its own trace line first and calls the store afterwards.
    EXPECT_GT(at[1], at[0]);
    // By name, as the hub calls it: the value is truncated.
    Ref<runtime::Object> steam(Steam::getInstance());
    // 345.9 has to arrive as 345; rounding would make it 346.
    runtime::reflect::callMethod(steam, "setScore", std::vector<Dynamic>{Dynamic("TIME_SCOREBOARD"), Dynamic(345.9)});
    EXPECT_TRUE(traced("STEAM SteamWrap.uploadLeaderboardScore: TIME_SCOREBOARD val:345"));
    EXPECT_TRUE(traced("store upload TIME_SCOREBOARD,345,0,-1"));
    EXPECT_TRUE(traced("store init 0"));
}

TEST_F(SteamService, ThePumpRunsEverySecondUntilShutdown) {
    TracingStore& store = tracingStore();
    Steam::getInstance();
    // Start-up pumps once itself, before any frame has passed.
    EXPECT_EQ(store.pumps, 1);
    frame(400);
    frame(400);
    // Two frames make 800 ms, still short of a second; the third brings 1200 ms and the second
    // pump.
    EXPECT_EQ(store.pumps, 1);
    frame(400);
    EXPECT_EQ(store.pumps, 2);
    frame(2000);
    // One long frame of 2000 ms makes up for both seconds, so the count rises by two and not by
    // one.
    EXPECT_EQ(store.pumps, 4);
    Steam::getInstance()->Shutdown();
    EXPECT_TRUE(store.shut);
    frame(5000);
    // Called directly, since the listener is gone and frame() no longer reaches it. After
    // Shutdown() the update itself must not pump either.
    Steam::getInstance()->update();
    EXPECT_EQ(store.pumps, 4);
    EXPECT_EQ(quarvel::Engine::engine->frameListeners->length(), 0);
}

TEST_F(SteamService, TheLocalStandInAnswersThroughThePump) {
    LocalStoreService::switchOn(42);
    Steam::getInstance()->Achieve("ACH_ABOUT");
    Steam::getInstance()->setScore("SCORE_SCOREBOARD", 1400);
    Steam::getInstance()->setScore("TIME_SCOREBOARD", 5900);
    // The answer is not given inside the call: it waits for a pump, which the frame of a full
    // second brings.
    EXPECT_FALSE(traced("Achievement stored: ACH_ABOUT"));
    frame(1000);
    EXPECT_TRUE(traced("Achievement stored: ACH_ABOUT"));
    EXPECT_TRUE(traced("Leaderboard score uploaded: SCORE_SCOREBOARD,1400,0,-1"));
    EXPECT_TRUE(traced("Leaderboard score uploaded: TIME_SCOREBOARD,5900,0,-1"));
    // A worse time is not kept; a next start downloads the best entries.
    Steam::getInstance()->setScore("TIME_SCOREBOARD", 5950);
    // The two boards rank in opposite directions. 1200 loses to 1400 because the higher score is
    // better, while 5950 loses to 5900 because the lower time is.
    Steam::getInstance()->setScore("SCORE_SCOREBOARD", 1200);
    restart();
    // No frame() is needed here: the pump made during start-up already delivers the downloaded
    // entries.
    Steam::getInstance();
    EXPECT_TRUE(traced("Leaderboard score downloaded: SCORE_SCOREBOARD,1400,0,1"));
    EXPECT_TRUE(traced("Leaderboard score downloaded: TIME_SCOREBOARD,5900,0,1"));
}

TEST_F(SteamService, TheAnalyticsHolderSendsNothing) {
    EXPECT_TRUE(scripts::Analytics::getGA().isNull());
    Ref<scripts::Analytics> a = scripts::Analytics::getInstance();
    // finish() has to work while `ga` is null, and must not create one.
    a->finish();
    EXPECT_TRUE(a->ga.isNull());
    EXPECT_EQ(a->gameKey, "");
    // A failure is only traced, with its reason; it too has to work without a `ga`.
    a->onFail("offline");
    EXPECT_TRUE(traced("Game Analytics failed: offline"));
}
