#pragma once
// A small HTTP server on 127.0.0.1 (an ephemeral port) for URL-request tests:
// it answers each connection with a canned response, chosen by the request's
// path, and keeps every request it was sent. One thread serves the
// connections one after another until the object goes.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalHttpServer {
public:
    // `fallback` answers every path that has no answer of its own (by
    // default an empty 200 answer).
    LocalHttpServer();
    explicit LocalHttpServer(std::string fallback);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The answer for requests of `path` (without the query).
    void answer(const std::string& path, std::string response);
    // Requests of `path` are answered only once `release` is called.
    void hold(const std::string& path);
    void release(const std::string& path);

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;

    // The requests read so far, whole (head and body), in the order they came.
    std::vector<std::string> requests() const;
    // The last request read, or empty while none has arrived.
    std::string lastRequest() const;

    // A port of 127.0.0.1 that was free a moment ago: nothing listens there.
    static int unusedPort();

    // A whole HTTP/1.1 answer that closes the connection.
    static std::string ok(const std::string& body, const std::string& status = "200 OK");

private:
    void serve();
    void serveOne(int connection);
    std::string pathOf(const std::string& request) const;

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::string fallback_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, bool> held_;
    std::condition_variable released_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace testsupport
