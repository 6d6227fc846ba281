#pragma once
// Process-wide services: the millisecond timer and exit.

#include <cstdint>
#include <functional>

namespace platform {

class Clock;

class System {
public:
    // Milliseconds since start, from the current clock (the application's; a real
    // clock started with the process when none was installed).
    static std::int32_t getTimer();
    static double getTimerExact();

    // The clock behind getTimer; null restores the process clock. The caller keeps
    // the clock alive while installed.
    static void setClock(const Clock* clock);
    static const Clock& clock();

    // Asks the application to stop after the current frame; without a handler
    // (no application running) the process exits at once.
    static void exit(int code = 0);
    static void setExitHandler(std::function<void(int)> handler);
};

}  // namespace platform
