/*
 * Sends web requests on up to four worker threads through a libcurl opened at run time, and hands
 * the answers to their callbacks on the main thread. send() files the callback under a new id and
 * queues a job; a worker runs it in perform() and posts the response back through deliver(), which
 * looks the callback up by that id. Refused URLs and a missing library are answered by the same
 * path. At exit, running transfers are told to stop before the workers are joined, and libcurl is
 * cleaned up last.
 */
#include "platform/net/HttpClient.h"

// Only curl's types and constants: the library itself is opened at the first
// request (through Curl below), so a game that sends none never maps it.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/SharedLibrary.h"
#include "platform/net/URLRequest.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

// The functions of libcurl the client calls, looked up in the runtime library.
struct Curl {
    CURLcode (*globalInit)(long);
    void (*globalCleanup)();
    CURL* (*easyInit)();
    // Has to be declared variadic like the real function, and the values passed must have the
    // exact type curl reads: hence the 1L constants and the curl_off_t cast in perform().
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    const char* (*easyStrerror)(CURLcode);
    void (*easyCleanup)(CURL*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

std::string& libraryName() {
    static std::string name;  // empty: the usual names of libcurl 4
    return name;
}

std::string& loadError() {
    static std::string why;
    return why;
}

// Opened once, on the main thread (HttpClient::send); null when it cannot
// be, with the reason in loadError() and one trace line.
const Curl* curl() {
    // The outcome is kept for the whole run, failure included: after a failed load, later requests
    // get the same error without another try.
    static const Curl* api = []() -> const Curl* {
        std::vector<std::string> names{"libcurl.so.4", "libcurl-gnutls.so.4"};
        // A name that was set replaces the usual ones; there is no falling back to them.
        if (!libraryName().empty()) names = {libraryName()};
        std::string why;
        void* lib = openLibrary(names, why);
        static Curl c;
        const bool found =
            lib && findSymbol(lib, "curl_global_init", c.globalInit) &&
            findSymbol(lib, "curl_global_cleanup", c.globalCleanup) && findSymbol(lib, "curl_easy_init", c.easyInit) &&
            findSymbol(lib, "curl_easy_setopt", c.easySetopt) && findSymbol(lib, "curl_easy_perform", c.easyPerform) &&
            findSymbol(lib, "curl_easy_getinfo", c.easyGetinfo) &&
            findSymbol(lib, "curl_easy_strerror", c.easyStrerror) && findSymbol(lib, "curl_easy_cleanup", c.easyCleanup) &&
            findSymbol(lib, "curl_slist_append", c.slistAppend) &&
            findSymbol(lib, "curl_slist_free_all", c.slistFreeAll);
        if (!found) {
            // A library without one of them is left loaded: closing it gains nothing.
            if (lib) why = "a function is missing";
            loadError() = "cannot load the HTTP library (libcurl): " + why;
            QTRACE("HttpClient: " + loadError() + "; web requests fail");
            return nullptr;
        }
        return &c;
    }();
    return api;
}

struct Job {
    std::uint64_t id;
    HttpRequest request;
};

// Waiting callbacks by job id; main thread only.
std::unordered_map<std::uint64_t, std::function<void(HttpResponse&)>>& waiting() {
    static std::unordered_map<std::uint64_t, std::function<void(HttpResponse&)>> w;
    return w;
}

void deliver(std::uint64_t id, HttpResponse response) {
    MainThreadQueue::post([id, response = std::move(response)]() mutable {
        auto it = waiting().find(id);
        if (it == waiting().end()) return;
        // Taken out of the map before it is called, because the callback may send() again, and an
        // insertion can invalidate the iterator.
        auto done = std::move(it->second);
        waiting().erase(it);
        done(response);
    });
}

struct Transfer {
    std::string body;
    const std::atomic<bool>* stopping;
    bool tooLarge = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A body of exactly kMaxBodyBytes still passes. curl reports the abort as a plain write error,
    // so tooLarge records the real cause for perform().
    if (t->body.size() + n > HttpClient::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// A non-zero return makes curl abort the transfer, which is how a worker busy in perform() notices
// the exit.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

HttpResponse perform(const Curl& api, const HttpRequest& r, const std::atomic<bool>& stopping) {
    HttpResponse out;
    CURL* curl = api.easyInit();
    if (!curl) {
        out.error = "cannot start a request";
        return out;
    }
    Transfer t{{}, &stopping};
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    api.easySetopt(curl, CURLOPT_URL, r.url.c_str());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which is not sound in a process with several
    // threads.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, HttpClient::kConnectTimeoutMs);
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, HttpClient::kTotalTimeoutMs);
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, onData);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &t);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    // The progress callback is off by default; without this, exit would wait for running transfers
    // to finish or time out.
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    api.easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (r.method == "POST") {
        api.easySetopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes. curl does not copy the data given by
        // CURLOPT_POSTFIELDS, so the request must stay alive until easyPerform() returns.
        api.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        api.easySetopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
        if (!r.contentType.empty()) headers = api.slistAppend(headers, ("Content-Type: " + r.contentType).c_str());
    }
    if (headers) api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = api.easyPerform(curl);
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    if (rc != CURLE_OK) {
        // The most specific reason wins: our own size limit, then curl's detailed message, then
        // the general text for the code.
        out.error = t.tooLarge ? std::string("answer too large") : (errbuf[0] ? errbuf : api.easyStrerror(rc));
    } else if (out.status >= 400) {
        out.error = "HTTP status " + std::to_string(out.status);
    } else {
        out.ok = true;
    }
    out.body = std::move(t.body);
    if (headers) api.slistFreeAll(headers);
    api.easyCleanup(curl);
    return out;
}

// Workers start on first use and are joined at exit; a transfer in flight is
// aborted then.
class Pool {
public:
    static Pool& get() {
        static Pool p;
        return p;
    }

    void submit(Job job) {
        {
            std::lock_guard<std::mutex> g(m_);
            jobs_.push_back(std::move(job));
            // A thread is added only when none is waiting: the first job starts one, and a fifth
            // job with four busy workers stays queued until one is free.
            if (threads_.size() < kThreads && idle_ == 0) threads_.emplace_back([this] { run(); });
        }
        cv_.notify_one();
    }

    ~Pool() {
        {
            std::lock_guard<std::mutex> g(m_);
            // Set under the lock, so a worker that has just tested the condition cannot miss the
            // wake-up. Jobs still queued are dropped, their callbacks never called.
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
        // Comes after the joins, since no transfer may be running while libcurl is cleaned up.
        curl()->globalCleanup();
    }

private:
    static constexpr std::size_t kThreads = 4;

    // Runs before the first worker exists, as curl's global set-up should not race with other
    // threads using it.
    Pool() { curl()->globalInit(CURL_GLOBAL_DEFAULT); }  // made after curl() succeeded

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> l(m_);
                ++idle_;
                cv_.wait(l, [this] { return stopping_ || !jobs_.empty(); });
                --idle_;
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Done without the lock; holding it would run transfers one at a time and block
            // submit() on the main thread.
            HttpResponse r = perform(*curl(), job.request, stopFlag_);
            if (stopFlag_.load()) return;
            deliver(job.id, std::move(r));
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    // Separate from stopping_, which is guarded by m_ and wakes idle workers: this one is polled
    // from inside a transfer, without the lock.
    std::atomic<bool> stopFlag_{false};

public:
    void markStopping() { stopFlag_.store(true); }
};

// Set before the pool's destructor joins, so transfers in flight end at once.
struct StopOnExit {
    ~StopOnExit() { Pool::get().markStopping(); }
};

}  // namespace

// Takes effect only before the first request with a web URL, because curl() picks its library
// once.
void HttpClient::setLibrary(std::string file) { libraryName() = std::move(file); }

void HttpClient::send(HttpRequest request, std::function<void(HttpResponse&)> done) {
    static std::uint64_t nextId = 0;
    const std::uint64_t id = ++nextId;
    // Filed before anything can be delivered, since deliver() drops a response whose id it does
    // not find.
    waiting().emplace(id, std::move(done));
    if (!isWebUrl(request.url)) {
        HttpResponse r;
        r.error = "refused URL: only http and https are supported";
        deliver(id, std::move(r));
        return;
    }
    if (!curl()) {
        HttpResponse r;
        r.error = loadError();
        deliver(id, std::move(r));
        return;
    }
    (void)MainThreadQueue::empty();  // the queue must outlive the workers
    Pool& pool = Pool::get();
    static StopOnExit stopOnExit;  // constructed after the pool, so destroyed first
    pool.submit({id, std::move(request)});
}

}  // namespace platform
