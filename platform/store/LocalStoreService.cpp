/*
 * Answers store calls from a record on disk: an operation reads or changes the record's maps at
 * once and queues a closure that reports the outcome, which onEnterFrame runs later. A callback
 * therefore does not run inside the call that queued it. The on/off switch is shared by the whole
 * process and is read only in init, so switchOn takes effect at the next init.
 */
#include "platform/store/LocalStoreService.h"

#include <utility>

#include "platform/storage/StorageRecord.h"
#include "runtime/Trace.h"

namespace platform {

using runtime::Dynamic;
using runtime::Map;
using runtime::Ref;

namespace {

struct LocalStoreSwitch {
    bool on = false;
    std::uint32_t account = 0;
};

LocalStoreSwitch& localStoreSwitch() {
    static LocalStoreSwitch s;
    return s;
}

// A search that may start only at index 0 is a prefix test: "TIME_1" matches, "BESTTIME" does not.
bool lowerIsBetter(const std::string& board) { return board.rfind("TIME", 0) == 0; }

// The record's map field of that name, made when missing or of another kind.
Ref<Map> localStoreMapField(const Ref<Map>& data, const char* name) {
    Ref<Map> m = data->get(name).asMap();
    if (!m) {
        m = runtime::make<Map>();
        // The new map is attached before it is returned, so what the caller puts in it belongs to
        // the record at the next flush.
        data->set(name, Dynamic(m));
    }
    return m;
}

}  // namespace

void LocalStoreService::switchOn(std::uint32_t accountId) { localStoreSwitch() = {true, accountId}; }

void LocalStoreService::switchOff() { localStoreSwitch() = {}; }

void LocalStoreService::init(std::int32_t) {
    running_ = localStoreSwitch().on;
    account_ = running_ ? localStoreSwitch().account : 0;
    shutDown_ = false;
    queue_.clear();
}

bool LocalStoreService::isSteamRunning() { return active(); }

std::uint32_t LocalStoreService::getAccountID() { return active() ? account_ : 0; }

void LocalStoreService::downloadLeaderboardScore(const std::string& leaderboardId) {
    if (!active()) return;
    Ref<Map> boards = StorageRecord::open(kRecordName)->data()->get("boards").asMap();
    Ref<Map> entry = boards ? boards->get(leaderboardId).asMap() : Ref<Map>();
    if (!entry || !entry->get("score").isNumber()) return;
    // The rank is reported as 1, because the record holds a single entry per board.
    auto found = runtime::make<LeaderboardScore>(leaderboardId, entry->get("score").toInt(),
                                                 entry->get("detail").toInt(), 1);
    queue_.push_back([this, found] {
        if (whenLeaderboardScoreDownloaded) whenLeaderboardScoreDownloaded(found);
    });
}

bool LocalStoreService::setAchievement(const std::string& name) {
    if (!active()) return false;
    Ref<Map> achievements = localStoreMapField(StorageRecord::open(kRecordName)->data(), "achievements");
    // Setting an achievement again skips the disk write, but still queues the callback and returns
    // true.
    if (!achievements->exists(name)) {
        achievements->set(name, Dynamic(true));
        save();
    }
    queue_.push_back([this, name] {
        if (whenAchievementStored) whenAchievementStored(name);
    });
    return true;
}

bool LocalStoreService::uploadLeaderboardScore(const Ref<LeaderboardScore>& score) {
    if (!active() || !score) return false;
    Ref<Map> boards = localStoreMapField(StorageRecord::open(kRecordName)->data(), "boards");
    Ref<Map> entry = boards->get(score->leaderboardId).asMap();
    bool better = !entry || !entry->get("score").isNumber();
    if (!better) {
        std::int32_t best = entry->get("score").toInt();
        // Equal scores do not replace the entry. With 50 stored, 40 wins on a "TIME" board and 60
        // wins on another one.
        better = lowerIsBetter(score->leaderboardId) ? score->score < best : score->score > best;
    }
    if (better) {
        entry = runtime::make<Map>();
        entry->set("score", Dynamic(score->score));
        entry->set("detail", Dynamic(score->detail));
        boards->set(score->leaderboardId, Dynamic(entry));
        save();
    }
    // The answer is a copy of what was submitted, not of the stored best: uploading 40 over a
    // better 50 reports 40. Later changes to the caller's object do not reach the callback.
    auto answer = runtime::make<LeaderboardScore>(score->leaderboardId, score->score, score->detail, score->rank);
    queue_.push_back([this, answer] {
        if (whenLeaderboardScoreUploaded) whenLeaderboardScoreUploaded(answer);
    });
    return true;
}

void LocalStoreService::onEnterFrame() {
    if (!active()) return;
    // Callbacks queued by a callback wait for the next pump.
    std::vector<std::function<void()>> due = std::move(queue_);
    // A moved-from vector has no specified content, so it is emptied before callbacks can add to
    // it.
    queue_.clear();
    for (auto& call : due) {
        // A callback may call shutdown or reset; the rest of this batch is then dropped.
        if (!active()) break;
        call();
    }
}

void LocalStoreService::shutdown() {
    shutDown_ = true;
    queue_.clear();
}

void LocalStoreService::reset() {
    running_ = false;
    shutDown_ = false;
    account_ = 0;
    queue_.clear();
    whenTrace = nullptr;
    whenAchievementStored = nullptr;
    whenLeaderboardScoreDownloaded = nullptr;
    whenLeaderboardScoreUploaded = nullptr;
}

// A failed flush is only traced. The change stays in the open record, and the next flush that
// succeeds writes it.
void LocalStoreService::save() {
    FlushResult r = StorageRecord::open(kRecordName)->flush();
    if (!r.ok) QTRACE("Local store: record \"" + std::string(kRecordName) + "\" not saved - " + r.error);
}

}  // namespace platform
