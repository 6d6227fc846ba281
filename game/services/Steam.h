#pragma once
// The game's connection to the store service: starts it, names the stored
// records by the player's account, downloads the player's leaderboard entries,
// sets achievements, uploads scores and pumps the service's callbacks once a
// second from the engine's per-frame list (which outlives scenes) until
// Shutdown.
//
// Offline (the service not running, or no account), the records are named by
// the account of the last online start, kept in the record "lastAccount", or by
// the level table's default prefix when there was none.

#include <cstdint>
#include <string>

#include "game/support/RunSingleton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace platform {
class LeaderboardScore;
}

namespace scripts {

class Steam : public runtime::Object, public RunSingleton<Steam> {
    RUNTIME_CLASS()
public:
    static constexpr double kPumpInterval = 1000;  // ms
    static constexpr const char* kLastAccountRecord = "lastAccount";

    Steam();
    ~Steam() override;

    runtime::Ref<runtime::Array> leaderboardIds;


    void init();
    // A reset stops the callback pump first.
    void onReset() { stopPump(); }
    void Achieve(const std::string& id);
    void Shutdown();
    void test();
    void setScore(const std::string& leaderboard, std::int32_t value);
    void update();

    static void steamWrap_onTrace(const std::string& text);
    static void steamWrap_onAchievementStored(const std::string& id);
    static void steamWrap_onLeaderboardScoreDownloaded(const runtime::Ref<platform::LeaderboardScore>& score);
    static void steamWrap_LeaderboardScoreUploaded(const runtime::Ref<platform::LeaderboardScore>& score);

    bool isShutDown() const { return shutDown_; }

private:
    std::string recordPrefix(bool running);
    void startPump();
    void stopPump();

    bool shutDown_ = false;
    double sincePump_ = 0;
    runtime::Dynamic pump_;  // the closure in the engine's frame list
};

}  // namespace scripts
