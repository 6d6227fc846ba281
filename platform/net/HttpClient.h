#pragma once
// The worker side of URL loading: a small pool of threads running libcurl,
// which is loaded when the first request is sent (when it cannot be, every
// request fails with the reason, traced once).
// Callers on the main thread hand over plain data; the answer comes back as a
// task on MainThreadQueue, so `done` always runs on the main thread, and never
// before the next drain (not even for a refused URL).

#include <functional>
#include <string>

namespace platform {

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::string body;
    std::string contentType;
};

struct HttpResponse {
    bool ok = false;      // a status below 400 arrived
    long status = 0;      // 0 when no answer came
    std::string body;
    std::string error;    // why it failed
};

class HttpClient {
public:
    static void send(HttpRequest request, std::function<void(HttpResponse&)> done);
    // The file of libcurl to load instead of the usual names; only before
    // the first request.
    static void setLibrary(std::string file);
    // Limits applied to every request.
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 30000;
    static constexpr std::size_t kMaxBodyBytes = 64u << 20;
};

}  // namespace platform
