/*
 * Decides which back end the game talks to and describes LeaderboardScore to the runtime. An
 * owning pointer holds the installed service; while it is null, calls go to one LocalStoreService
 * shared by the whole process.
 */
#include "platform/store/StoreService.h"

#include "platform/store/LocalStoreService.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace platform {

namespace {

std::unique_ptr<StoreService>& installedStore() {
    static std::unique_ptr<StoreService> service;
    return service;
}

LocalStoreService& localStandIn() {
    static LocalStoreService local;
    return local;
}

}  // namespace

std::string LeaderboardScore::toString() const {
    return leaderboardId + "," + runtime::numberToString(score) + "," + runtime::numberToString(detail) + "," +
           runtime::numberToString(rank);
}

const runtime::ClassInfo& LeaderboardScore::staticClass() {
    using B = runtime::ClassBuilder<LeaderboardScore>;
    // The static is initialised once, so the class is defined on the first call and later calls
    // return the same description.
    static const runtime::ClassInfo& info = runtime::define<LeaderboardScore>(
        "platform.store.LeaderboardScore", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("leaderboardId", &LeaderboardScore::leaderboardId)
                .field("score", &LeaderboardScore::score)
                .field("detail", &LeaderboardScore::detail)
                .field("rank", &LeaderboardScore::rank);
        });
    return info;
}

StoreService::~StoreService() = default;

StoreService& StoreService::current() {
    if (installedStore()) return *installedStore();
    return localStandIn();
}

// Assigning destroys the previous back end, so a reference obtained earlier from current() must
// not be used after this.
void StoreService::install(std::unique_ptr<StoreService> service) {
    installedStore() = std::move(service);
    if (!installedStore()) localStandIn().reset();
}

void registerStoreClasses() { LeaderboardScore::staticClass(); }

}  // namespace platform
