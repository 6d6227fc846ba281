#pragma once
// The holder of the analytics service's keys and a slot for its client. The
// client is never made and nothing is ever sent; the keys are empty settings.

#include <string>

#include "game/support/RunSingleton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace scripts {

class Analytics : public runtime::Object, public RunSingleton<Analytics> {
    RUNTIME_CLASS()
public:
    Analytics();

    runtime::Dynamic ga;  // the client: never set
    std::string gameKey;
    std::string secretKey;
    std::string dataAPIKey;

    static runtime::Dynamic getGA();

    void init();
    void finish();
    void onSuccess();
    void onFail(const std::string& message);
};

// A stub nothing creates or calls.
class Scoreboards : public runtime::Object {
    RUNTIME_CLASS()
public:
    runtime::Dynamic playerId;  // text or null
    static void testHTTP();
};

}  // namespace scripts
