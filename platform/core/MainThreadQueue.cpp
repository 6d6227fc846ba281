/*
 * Keeps one process-wide task list behind one mutex: post appends under the lock, and drain swaps
 * the list out and runs it on the caller's thread.
 */
#include "platform/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> g(lock());
    pending().push_back(std::move(task));
}

int MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> g(lock());
        batch.swap(pending());
    }
    // Runs with the lock released, so a task may itself call post without deadlock.
    for (auto& task : batch) task();
    return static_cast<int>(batch.size());
}

bool MainThreadQueue::empty() {
    std::lock_guard<std::mutex> g(lock());
    return pending().empty();
}

}  // namespace platform
