/*
 * Serves time and exit through a replaceable clock and handler held in process-wide variables,
 * with a steady clock and std::exit as fallbacks.
 */
#include "platform/system/System.h"

#include <cstdlib>

#include "platform/system/Clock.h"
#include "runtime/Number.h"

namespace platform {

namespace {
const Clock* installed = nullptr;
std::function<void(int)> exitHandler;

// Constructed on first use, so its milliseconds count from that call.
const RealClock& processClock() {
    static const RealClock c;
    return c;
}
}  // namespace

const Clock& System::clock() { return installed ? *installed : processClock(); }

void System::setClock(const Clock* c) { installed = c; }

double System::getTimerExact() { return clock().now(); }

std::int32_t System::getTimer() { return runtime::truncate(clock().now()); }

void System::setExitHandler(std::function<void(int)> handler) { exitHandler = std::move(handler); }

void System::exit(int code) {
    // With a handler this call returns to its caller.
    if (exitHandler) {
        exitHandler(code);
        return;
    }
    std::exit(code);
}

}  // namespace platform
