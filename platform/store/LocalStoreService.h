#pragma once
// The store service's local stand-in. It keeps the achievements set and the best
// score per leaderboard in a storage record of its own ("localStore", not
// prefixed by account); boards whose name begins with "TIME" keep the lowest
// score, the others the highest. Callbacks wait in a queue until onEnterFrame; a
// download is answered only when the board has a stored entry; after shutdown
// nothing happens. It is off unless switched on: not running, account id 0, and
// every operation does nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace platform {

class LocalStoreService : public StoreService {
public:
    static constexpr const char* kRecordName = "localStore";

    // Whether the next init starts the stand-in, and the account it reports.
    static void switchOn(std::uint32_t accountId);
    static void switchOff();

    void init(std::int32_t appId) override;
    bool isSteamRunning() override;
    std::uint32_t getAccountID() override;
    void downloadLeaderboardScore(const std::string& leaderboardId) override;
    bool setAchievement(const std::string& name) override;
    bool uploadLeaderboardScore(const runtime::Ref<LeaderboardScore>& score) override;
    void onEnterFrame() override;
    void shutdown() override;

    // Back to a new, not started stand-in (tests); the switch stays.
    void reset();

private:
    bool active() const { return running_ && !shutDown_; }
    void save();

    bool running_ = false;
    bool shutDown_ = false;
    std::uint32_t account_ = 0;
    std::vector<std::function<void()>> queue_;
};

}  // namespace platform
