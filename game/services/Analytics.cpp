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

const runtime::ClassInfo& Analytics::staticClass() {
    using B = runtime::ClassBuilder<Analytics>;
    static const runtime::ClassInfo& info =
        runtime::define<Analytics>("scripts.Analytics", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .readOnlyField("ga", &Analytics::ga)
                .readOnlyField("gameKey", &Analytics::gameKey)
                .readOnlyField("secretKey", &Analytics::secretKey)
                .readOnlyField("dataAPIKey", &Analytics::dataAPIKey)
                .method("init", &Analytics::init)
                .method("finish", &Analytics::finish)
                .method("onSuccess", &Analytics::onSuccess)
                .method("onFail", &Analytics::onFail)
                .staticValue("instance", [] { return Dynamic(instance); })
                .staticFunction("getInstance", &Analytics::getInstance)
                .staticFunction("getGA", &Analytics::getGA);
        });
    return info;
}

const runtime::ClassInfo& Scoreboards::staticClass() {
    using B = runtime::ClassBuilder<Scoreboards>;
    static const runtime::ClassInfo& info =
        runtime::define<Scoreboards>("scripts.Scoreboards", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .computedField(
                    "playerId", [](Scoreboards& s) { return s.playerId; },
                    [](Scoreboards& s, const Dynamic& v) { s.playerId = v.isNull() ? Dynamic() : Dynamic(v.toString()); })
                .staticFunction("testHTTP", &Scoreboards::testHTTP);
        });
    return info;
}

}  // namespace scripts
