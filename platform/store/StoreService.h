#pragma once
// The store service (achievements, leaderboards, the player's account) as the
// game uses it: start, running test, account id, achievement set, leaderboard
// upload and download, a callback pump and shutdown, with four callback slots
// that the pump calls. Back ends sit beside it; the local stand-in
// (LocalStoreService) is the one in use unless another is installed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace platform {

// One leaderboard entry: uploaded by the game, delivered to the callbacks.
class LeaderboardScore : public runtime::Object {
    RUNTIME_CLASS()
public:
    LeaderboardScore() = default;
    LeaderboardScore(std::string leaderboardId, std::int32_t score, std::int32_t detail, std::int32_t rank = -1)
        : leaderboardId(std::move(leaderboardId)), score(score), detail(detail), rank(rank) {}

    std::string leaderboardId;
    std::int32_t score = 0;
    std::int32_t detail = 0;
    std::int32_t rank = -1;  // -1: not given

    // "id,score,detail,rank".
    std::string toString() const override;
};

class StoreService {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using ScoreCallback = std::function<void(const runtime::Ref<LeaderboardScore>&)>;

    virtual ~StoreService();

    // Starts the service when it can.
    virtual void init(std::int32_t appId) = 0;
    virtual bool isSteamRunning() = 0;
    // 0 when there is no account (the service is not running).
    virtual std::uint32_t getAccountID() = 0;
    // Asks for the player's entry; the answer comes through the downloaded slot.
    virtual void downloadLeaderboardScore(const std::string& leaderboardId) = 0;
    virtual bool setAchievement(const std::string& name) = 0;
    // The answer comes through the uploaded slot.
    virtual bool uploadLeaderboardScore(const runtime::Ref<LeaderboardScore>& score) = 0;
    // Runs the pending callbacks.
    virtual void onEnterFrame() = 0;
    virtual void shutdown() = 0;

    // Callback slots, called only from inside onEnterFrame.
    TextCallback whenTrace;
    TextCallback whenAchievementStored;
    ScoreCallback whenLeaderboardScoreDownloaded;
    ScoreCallback whenLeaderboardScoreUploaded;

    // The back end in use: the local stand-in unless one was installed.
    static StoreService& current();
    // Installs a back end (null: the local stand-in again).
    static void install(std::unique_ptr<StoreService> service);
};

// Registers LeaderboardScore by name.
void registerStoreClasses();

}  // namespace platform
