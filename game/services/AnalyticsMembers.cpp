// The by-name tables of the analytics and scoreboard services.
#include "game/services/Analytics.h"

#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

// By-name access to the analytics holder. The description is made on the first call and shared by
// later ones.
const runtime::ClassInfo& Analytics::staticClass() {
    using B = runtime::ClassBuilder<Analytics>;
    static const runtime::ClassInfo& info =
        runtime::define<Analytics>("scripts.Analytics", &Object::staticClass(), [](B& b) {
            // The client slot and the three keys are registered as read-only, unlike the fields of
            // Achieve, so by-name code is offered them for reading while C++ code can still assign
            // them.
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

// Follows the same build-once pattern for the scoreboard stub.
const runtime::ClassInfo& Scoreboards::staticClass() {
    using B = runtime::ClassBuilder<Scoreboards>;
    static const runtime::ClassInfo& info =
        runtime::define<Scoreboards>("scripts.Scoreboards", &Object::staticClass(), [](B& b) {
            // playerId goes through a getter and setter to keep its rule of text or null: null is
            // stored as null, and anything else is turned into text first, so a number ends up as
            // its digits.
            b.constructor<>()
                .computedField(
                    "playerId", [](Scoreboards& s) { return s.playerId; },
                    [](Scoreboards& s, const Dynamic& v) { s.playerId = v.isNull() ? Dynamic() : Dynamic(v.toString()); })
                .staticFunction("testHTTP", &Scoreboards::testHTTP);
        });
    return info;
}

}  // namespace scripts
