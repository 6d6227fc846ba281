#pragma once
// Work handed from the platform's worker threads (audio, URL requests) to the
// main thread. Workers post; the application drains the queue once per frame
// on the main thread, so results reach the engine only there.

#include <functional>

namespace platform {

class MainThreadQueue {
public:
    // Any thread.
    static void post(std::function<void()> task);
    // Main thread: runs every task posted so far, in posting order. Tasks posted
    // while draining wait for the next drain. Returns how many ran.
    static int drain();
    static bool empty();
};

}  // namespace platform
