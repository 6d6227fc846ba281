// The store service's local stand-in: off unless switched on, callbacks held
// until the pump, best scores per board (lower for times), downloads of stored
// entries only, silence after shutdown.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/storage/StorageRecord.h"
#include "platform/store/LocalStoreService.h"
#include "platform/store/StoreService.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TempDir.h"

using platform::LeaderboardScore;
using platform::LocalStoreService;
using platform::StoreService;
using runtime::Ref;

namespace {

// Fixture that keeps local storage in a temporary folder and turns each callback into a line of
// text in got, so a test can compare what arrived and in which order.
class LocalStore : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::registerRuntimeClasses();
        platform::LocalStorage::setFolder(folder.path());
        platform::LocalStorage::forgetOpenRecords();
        StoreService::install(nullptr);
        LocalStoreService::switchOff();
        listen();
    }
    void TearDown() override {
        // Service, switch and storage folder are process-wide, so they are put back here. The
        // folder member is destroyed after TearDown has run, when storage no longer points at it.
        StoreService::install(nullptr);
        LocalStoreService::switchOff();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    // A new run of the stand-in on the same record.
    void restart(std::uint32_t account) {
        StoreService::install(nullptr);
        // Without this the new run could go on with a record the previous run still had open.
        platform::LocalStorage::forgetOpenRecords();
        LocalStoreService::switchOn(account);
        store().init(0);
        // The callbacks are fields of the service object, so they are set again once that object
        // may have been replaced. got is not cleared and keeps whatever arrived earlier.
        listen();
    }
    void listen() {
        StoreService& s = store();
        s.whenAchievementStored = [this](const std::string& id) { got.push_back("stored " + id); };
        s.whenLeaderboardScoreUploaded = [this](const Ref<LeaderboardScore>& l) { got.push_back("up " + l->toString()); };
        s.whenLeaderboardScoreDownloaded = [this](const Ref<LeaderboardScore>& l) {
            got.push_back("down " + l->toString());
        };
    }
    StoreService& store() { return StoreService::current(); }
    Ref<LeaderboardScore> score(const char* board, std::int32_t value) {
        // toString() prints these four values in order: 1400 on SCORE_SCOREBOARD reads
        // "SCORE_SCOREBOARD,1400,0,-1".
        return runtime::make<LeaderboardScore>(board, value, 0, -1);
    }

    testsupport::TempDir folder;
    std::vector<std::string> got;
};

}  // namespace

TEST_F(LocalStore, OffItDoesNothing) {
    store().init(0);
    EXPECT_FALSE(store().isSteamRunning());
    EXPECT_EQ(store().getAccountID(), 0u);
    EXPECT_FALSE(store().setAchievement("ACH_ABOUT"));
    EXPECT_FALSE(store().uploadLeaderboardScore(score("SCORE_SCOREBOARD", 5)));
    store().downloadLeaderboardScore("SCORE_SCOREBOARD");
    store().onEnterFrame();
    EXPECT_TRUE(got.empty());
    // While switched off, the calls above must not even leave a record file in the folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / platform::LocalStorage::fileNameFor("localStore")));
}

TEST_F(LocalStore, CallbacksWaitForThePump) {
    restart(42);
    EXPECT_TRUE(store().isSteamRunning());
    EXPECT_EQ(store().getAccountID(), 42u);
    EXPECT_TRUE(store().setAchievement("ACH_ABOUT"));
    EXPECT_TRUE(store().uploadLeaderboardScore(score("SCORE_SCOREBOARD", 1400)));
    // Both requests were accepted with true, yet their callbacks are held until onEnterFrame()
    // delivers them in request order. The second pump below adds nothing, so a callback is
    // delivered once.
    EXPECT_TRUE(got.empty());
    store().onEnterFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"stored ACH_ABOUT", "up SCORE_SCOREBOARD,1400,0,-1"}));
    store().onEnterFrame();
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(LocalStore, TheBestScorePerBoardIsKept) {
    struct Upload {
        const char* board;
        std::int32_t value;
    };
    // The second upload for each board is worse than the first and must not replace it. The
    // highest value, 1900, stays for the score board and the lowest, 5800, for the time board.
    const Upload uploads[] = {{"SCORE_SCOREBOARD", 1400}, {"SCORE_SCOREBOARD", 1200}, {"SCORE_SCOREBOARD", 1900},
                              {"TIME_SCOREBOARD", 5900},  {"TIME_SCOREBOARD", 5950},  {"TIME_SCOREBOARD", 5800}};
    restart(42);
    for (const Upload& u : uploads) store().uploadLeaderboardScore(score(u.board, u.value));
    // Restarting before any pump drops the six pending upload callbacks, so got holds no "up"
    // lines. The scores downloaded next have to come from the saved record.
    restart(42);
    store().downloadLeaderboardScore("SCORE_SCOREBOARD");
    store().downloadLeaderboardScore("TIME_SCOREBOARD");
    // Nothing is stored for this board, so it gets no callback at all rather than an empty score.
    store().downloadLeaderboardScore("OTHER_BOARD");
    store().onEnterFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"down SCORE_SCOREBOARD,1900,0,1", "down TIME_SCOREBOARD,5800,0,1"}));
}

TEST_F(LocalStore, NothingHappensAfterShutdown) {
    restart(42);
    // This request is accepted but still waiting when shutdown() comes, and the pump after it must
    // not deliver it.
    store().setAchievement("ACH_ABOUT");
    store().shutdown();
    store().onEnterFrame();
    EXPECT_FALSE(store().setAchievement("ACH_DEATH_10"));
    EXPECT_FALSE(store().isSteamRunning());
    store().onEnterFrame();
    EXPECT_TRUE(got.empty());
}

TEST_F(LocalStore, TheScoreRecordReadsByName) {
    // Asking for the class first makes sure it is defined before the registry looks it up by name.
    LeaderboardScore::staticClass();
    Ref<runtime::Object> s = runtime::ClassRegistry::create("platform.store.LeaderboardScore", {});
    ASSERT_TRUE(s);
    runtime::reflect::setField(s, "leaderboardId", runtime::Dynamic("TIME_SCOREBOARD"));
    // The score is an integer field, so 345.7 is stored as 345. The two values not written keep
    // their defaults, 0 and -1.
    runtime::reflect::setField(s, "score", runtime::Dynamic(345.7));
    EXPECT_EQ(s->toString(), "TIME_SCOREBOARD,345,0,-1");
}
