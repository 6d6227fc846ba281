#pragma once
// Loads a URL on a worker thread. The outcome reaches listeners on the main
// thread, from MainThreadQueue::drain: "complete" with `data` holding the
// received text, or "ioError" (an IOErrorEvent with the reason) when the URL
// is refused, the connection fails, the time runs out (10 s to connect, 30 s
// in all) or the server answers with a status of 400 or more. Only http and
// https are spoken; other URLs fail without a request. The loader stays alive
// until its outcome has been delivered.

#include <cstdint>
#include <string>

#include "platform/events/EventDispatcher.h"
#include "platform/net/URLRequest.h"

namespace platform {

class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    explicit IOErrorEvent(std::string text) : Event(IO_ERROR), text(std::move(text)) {}
    std::string text;
};

class URLLoader : public EventDispatcher {
public:
    // With a request, loading starts at once.
    explicit URLLoader(const runtime::Ref<URLRequest>& request = nullptr);
    void load(const runtime::Ref<URLRequest>& request);
    // Does not cancel a load in flight: its outcome is still delivered.
    void close() {}

    std::string data;        // the received text
    std::int32_t status = 0; // HTTP status of the last answer, 0 before one

private:
    std::uint64_t pending_ = 0;  // the load whose outcome counts
};

}  // namespace platform
