/*
 * Listens on a loopback socket and answers HTTP requests from a table of prepared responses, on a
 * background thread the constructor starts. That thread accepts a connection, reads the request,
 * records it, picks the response by path, waits while the path is held, then sends and closes. The
 * test's thread and the serving thread share the answers, the holds and the request log under one
 * mutex, and a condition variable wakes a held connection. Connections are served one at a time,
 * so a held path also delays those queued behind it.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

LocalHttpServer::LocalHttpServer() : LocalHttpServer(ok("")) {}

LocalHttpServer::LocalHttpServer(std::string fallback) : fallback_(std::move(fallback)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    // On failure port_ stays 0 and no thread starts; the destructor still closes a socket that was
    // opened.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0) return;
    socklen_t len = sizeof a;
    // Port 0 let the system choose, so the real number has to be read back before url() can be
    // used.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the mutex keeps the wake-up from falling between a held
        // connection's check of its condition and its sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (fd_ >= 0) {
        // Shutting the socket down makes a blocked accept fail, which ends serve(); without it the
        // join below could wait forever.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
    }
    if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::answer(const std::string& path, std::string response) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(response);
}

void LocalHttpServer::hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_[path] = true;
}

void LocalHttpServer::release(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        held_[path] = false;
    }
    released_.notify_all();
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string LocalHttpServer::lastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? std::string() : requests_.back();
}

std::string LocalHttpServer::ok(const std::string& body, const std::string& status) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

int LocalHttpServer::unusedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    close(probe);
    return ntohs(a.sin_port);
}

void LocalHttpServer::serve() {
    while (!stopping_) {
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        serveOne(c);
        close(c);
    }
}

void LocalHttpServer::serveOne(int c) {
    timeval tv{2, 0};
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string in;
    char buf[4096];
    // The head, then as much body as Content-Length says.
    for (;;) {
        const auto head = in.find("\r\n\r\n");
        if (head != std::string::npos) {
            std::size_t want = 0;
            // The header counts only if it starts before the blank line, so the same words in a
            // body are ignored. With head at 100 and a length of 20, reading goes on until 124
            // bytes are in.
            const auto cl = in.find("Content-Length: ");
            if (cl != std::string::npos && cl < head) want = std::stoul(in.substr(cl + 16));
            if (in.size() >= head + 4 + want) break;
        }
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        // A closed connection or two seconds of silence ends the reading; what did arrive is still
        // recorded and answered.
        if (n <= 0) break;
        in.append(buf, static_cast<std::size_t>(n));
    }
    const std::string path = pathOf(in);
    std::string response;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the wait below, so a test can see a held request in requests(). The
        // response is fixed here too: a later answer() does not change it.
        requests_.push_back(in);
        auto it = answers_.find(path);
        response = it == answers_.end() ? fallback_ : it->second;
    }
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return stopping_ || !held_[path]; });
    }
    send(c, response.data(), response.size(), MSG_NOSIGNAL);
}

std::string LocalHttpServer::pathOf(const std::string& request) const {
    // "GET /path?query HTTP/1.1": the path between the first space and the query or the next space.
    const auto start = request.find(' ');
    if (start == std::string::npos) return {};
    const auto end = request.find_first_of(" ?", start + 1);
    // For "GET /a?b=1 HTTP/1.1", start is 3 and end is 6, which gives the two characters "/a".
    return request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace testsupport
