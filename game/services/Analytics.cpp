#include "game/services/Analytics.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;


namespace {

// The service account's keys: settings left empty, as no client is ever made.
constexpr const char* kAnalyticsGameKey = "";
constexpr const char* kAnalyticsSecretKey = "";
constexpr const char* kAnalyticsDataApiKey = "";

}  // namespace

Analytics::Analytics() : gameKey(kAnalyticsGameKey), secretKey(kAnalyticsSecretKey), dataAPIKey(kAnalyticsDataApiKey) {}

Dynamic Analytics::getGA() { return getInstance()->ga; }

void Analytics::init() {}
void Analytics::finish() {}
void Analytics::onSuccess() {}
void Analytics::onFail(const std::string& message) { QTRACE("Game Analytics failed: " + message); }

void Scoreboards::testHTTP() {}

}  // namespace scripts
