/*
 * Connects the game to the store service and keeps its callbacks running. init starts the service,
 * picks the account prefix under which the level table is opened, sets the callbacks, requests the
 * leaderboard scores and then starts the pump. The pump is a closure in the engine's frame list
 * that adds up elapsed time and calls update once per interval. pump_ tells whether it is
 * installed, and shutDown_ blocks both update and a restart of the pump after Shutdown.
 */
#include "game/services/Steam.h"

#include "game/StoreSettings.h"
#include "game/services/Progress.h"
#include "game/support/BehaviorSupport.h"
#include "platform/storage/StorageRecord.h"
#include "platform/store/StoreService.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using platform::LeaderboardScore;
using platform::StoreService;
using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;


namespace {

// Accepts one to ten decimal digits other than "0"; ten digits are enough for the largest unsigned
// 32-bit number, 4294967295. A minus sign or a space fails the digit test.
bool isAccountText(const std::string& s) {
    if (s.empty() || s.size() > 10 || s == "0") return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

Steam::Steam()
    : leaderboardIds(runtime::make<Array>(std::vector<Dynamic>{Dynamic("SCORE_SCOREBOARD"), Dynamic("TIME_SCOREBOARD")})) {}

Steam::~Steam() { stopPump(); }

// Online, a usable account id is returned and remembered; otherwise the remembered one is used,
// and last the default prefix. For example, an online start as 1234567 stores that text, and a
// later offline start returns "1234567" again.
std::string Steam::recordPrefix(bool running) {
    StoreService& store = StoreService::current();
    Ref<platform::StorageRecord> last = platform::StorageRecord::open(kLastAccountRecord);
    std::string account = running ? std::to_string(store.getAccountID()) : std::string();
    if (isAccountText(account)) {
        // The record is written only when the account changes, and the old account's entries are
        // cleared first. A failed flush is only traced: the prefix is still returned for this run.
        if (last->data()->get("accountId") != Dynamic(account)) {
            last->data()->entries.clear();
            last->data()->set("accountId", Dynamic(account));
            platform::FlushResult r = last->flush();
            if (!r.ok) QTRACE("Error: Failed to save - " + std::string(kLastAccountRecord) + " - " + r.error);
        }
        return account;
    }
    // Reached offline, and also when the service runs but gives an id such as 0. The stored value
    // is checked again, so a missing or malformed one falls through to the default.
    Dynamic stored = last->data()->get("accountId");
    if (stored.isString() && isAccountText(stored.stringValue())) return stored.stringValue();
    return Progress::kDefaultPrefix;
}

void Steam::init() {
    QTRACE("init Steam");
    StoreService& store = StoreService::current();
    store.init(kStoreAppId);
    bool running = store.isSteamRunning();
    QTRACE(running ? "steam is running now" : "steam is off");
    // openAs leaves an already open table as it is, so the prefix must be passed before anything
    // opens the table under the default one.
    if (const Progress& p = Progress::link(); p.openAs) p.openAs(recordPrefix(running));
    // The handlers are set before the downloads are requested, so that a result finds its handler
    // in place.
    store.whenAchievementStored = &Steam::steamWrap_onAchievementStored;
    store.whenLeaderboardScoreDownloaded = &Steam::steamWrap_onLeaderboardScoreDownloaded;
    store.whenLeaderboardScoreUploaded = &Steam::steamWrap_LeaderboardScoreUploaded;
    store.whenTrace = &Steam::steamWrap_onTrace;
    for (const Dynamic& name : leaderboardIds->items) {
        QTRACE("download " + name.toString());
        store.downloadLeaderboardScore(name.toString());
    }
    update();
    startPump();
}

void Steam::Achieve(const std::string& id) {
    QTRACE("STEAM Achieve: " + id);
    StoreService::current().setAchievement(id);
}

void Steam::Shutdown() {
    StoreService::current().shutdown();
    // Nothing in this class clears the flag, so a later init does not start the pump again.
    shutDown_ = true;
    stopPump();
}

void Steam::test() {}

void Steam::setScore(const std::string& leaderboard, std::int32_t value) {
    QTRACE("STEAM SteamWrap.uploadLeaderboardScore: " + leaderboard + " val:" + runtime::numberToString(value));
    StoreService::current().uploadLeaderboardScore(runtime::make<LeaderboardScore>(leaderboard, value, 0, -1));
}

void Steam::update() {
    if (shutDown_) return;
    StoreService::current().onEnterFrame();
}

void Steam::startPump() {
    if (pump_.isFunction() || shutDown_) return;
    // The raw pointer does not keep the object alive, which is why the destructor takes the
    // closure off the frame list.
    Steam* self = this;
    pump_ = Dynamic(runtime::fn([self](runtime::Args a) {
        self->sincePump_ += runtime::arg(a, 0).toFloat();
        // The remainder is carried over: with 950 ms gathered, a frame of 2100 ms makes 3050,
        // which gives three updates and leaves 50.
        while (self->sincePump_ >= kPumpInterval && !self->shutDown_) {
            self->sincePump_ -= kPumpInterval;
            self->update();
        }
        return Dynamic();
    }));
    if (!addEngineFrameListener(pump_)) {
        // Emptied again so that a later startPump is not turned away by the isFunction test.
        pump_ = Dynamic();
        QTRACE("Steam: no engine, the callbacks are not pumped");
        return;
    }
    sincePump_ = 0;
}

void Steam::stopPump() {
    if (!pump_.isFunction()) return;
    // The removal needs the very value that was added, so pump_ is cleared only afterwards.
    removeEngineFrameListener(pump_);
    pump_ = Dynamic();
}

void Steam::steamWrap_onTrace(const std::string& text) { QTRACE("STEAM: " + text); }

void Steam::steamWrap_onAchievementStored(const std::string& id) { QTRACE("Achievement stored: " + id); }

void Steam::steamWrap_onLeaderboardScoreDownloaded(const Ref<LeaderboardScore>& score) {
    QTRACE("Leaderboard score downloaded: " + (score ? score->toString() : std::string("null")));
}

void Steam::steamWrap_LeaderboardScoreUploaded(const Ref<LeaderboardScore>& score) {
    QTRACE("Leaderboard score uploaded: " + (score ? score->toString() : std::string("null")));
}

}  // namespace scripts
