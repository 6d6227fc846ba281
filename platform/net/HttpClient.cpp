#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/URLRequest.h"

namespace platform {

namespace {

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
    if (t->body.size() + n > HttpClient::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

HttpResponse perform(const HttpRequest& r, const std::atomic<bool>& stopping) {
    HttpResponse out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "cannot start a request";
        return out;
    }
    Transfer t{{}, &stopping};
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, HttpClient::kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, HttpClient::kTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (r.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
        if (!r.contentType.empty()) headers = curl_slist_append(headers, ("Content-Type: " + r.contentType).c_str());
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    if (rc != CURLE_OK) {
        out.error = t.tooLarge ? std::string("answer too large") : (errbuf[0] ? errbuf : curl_easy_strerror(rc));
    } else if (out.status >= 400) {
        out.error = "HTTP status " + std::to_string(out.status);
    } else {
        out.ok = true;
    }
    out.body = std::move(t.body);
    if (headers) curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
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
            if (threads_.size() < kThreads && idle_ == 0) threads_.emplace_back([this] { run(); });
        }
        cv_.notify_one();
    }

    ~Pool() {
        {
            std::lock_guard<std::mutex> g(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
        curl_global_cleanup();
    }

private:
    static constexpr std::size_t kThreads = 4;

    Pool() { curl_global_init(CURL_GLOBAL_DEFAULT); }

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
            HttpResponse r = perform(job.request, stopFlag_);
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
    std::atomic<bool> stopFlag_{false};

public:
    void markStopping() { stopFlag_.store(true); }
};

// Set before the pool's destructor joins, so transfers in flight end at once.
struct StopOnExit {
    ~StopOnExit() { Pool::get().markStopping(); }
};

}  // namespace

void HttpClient::send(HttpRequest request, std::function<void(HttpResponse&)> done) {
    static std::uint64_t nextId = 0;
    const std::uint64_t id = ++nextId;
    waiting().emplace(id, std::move(done));
    if (!isWebUrl(request.url)) {
        HttpResponse r;
        r.error = "refused URL: only http and https are supported";
        deliver(id, std::move(r));
        return;
    }
    (void)MainThreadQueue::empty();  // the queue must outlive the workers
    Pool& pool = Pool::get();
    static StopOnExit stopOnExit;  // constructed after the pool, so destroyed first
    pool.submit({id, std::move(request)});
}

}  // namespace platform
