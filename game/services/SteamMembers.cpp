// The store connection's by-name table.
#include "game/services/Steam.h"

#include "platform/store/StoreService.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

// Maps script-visible names to the store connection's members. The callback handlers are listed as
// static functions because they take no object, while isShutDown and the private pump methods have
// no row.
const runtime::ClassInfo& Steam::staticClass() {
    using B = runtime::ClassBuilder<Steam>;
    // Defined on the first call and reused from then on. The "instance" closure reads the current
    // pointer each time it runs, so the table itself holds no copy of it.
    static const runtime::ClassInfo& info = runtime::define<Steam>("scripts.Steam", &Object::staticClass(), [](B& b) {
        b.constructor<>()
            .field("leaderboardIds", &Steam::leaderboardIds)
            .method("init", &Steam::init)
            .method("Achieve", &Steam::Achieve)
            .method("Shutdown", &Steam::Shutdown)
            .method("test", &Steam::test)
            .method("setScore", &Steam::setScore)
            .method("update", &Steam::update)
            .staticValue("instance", [] { return Dynamic(instance); })
            .staticFunction("getInstance", &Steam::getInstance)
            .staticFunction("steamWrap_onTrace", &Steam::steamWrap_onTrace)
            .staticFunction("steamWrap_onAchievementStored", &Steam::steamWrap_onAchievementStored)
            .staticFunction("steamWrap_onLeaderboardScoreDownloaded", &Steam::steamWrap_onLeaderboardScoreDownloaded)
            .staticFunction("steamWrap_LeaderboardScoreUploaded", &Steam::steamWrap_LeaderboardScoreUploaded);
    });
    return info;
}

}  // namespace scripts
