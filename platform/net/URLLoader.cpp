/*
 * Turns a URLRequest into an HttpRequest, hands it to HttpClient and publishes the answer as
 * fields plus an event. Each accepted load takes a fresh number, kept in pending_ and captured by
 * the callback. An answer whose number no longer matches is dropped without touching the loader.
 */
#include "platform/net/URLLoader.h"

#include "platform/net/HttpClient.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

HttpRequest toHttp(const URLRequest& r) {
    HttpRequest h;
    h.url = r.url;
    h.method = r.method == "POST" ? "POST" : "GET";
    if (r.method != "GET" && r.method != "POST") QTRACE("URLLoader: unknown method " + r.method + ", using GET");
    std::string data;
    if (auto vars = r.data.as<URLVariables>())
        data = vars->toString();
    else if (!r.data.isNull())
        data = r.data.toString();
    if (h.method == "POST") {
        h.body = std::move(data);
        h.contentType = r.contentType;
    } else if (!data.empty()) {
        // Variables are already encoded here, while plain text is appended as it is: data "a=1"
        // turns "/x?b=2" into "/x?b=2&a=1".
        h.url += (h.url.find('?') == std::string::npos ? "?" : "&") + data;
    }
    return h;
}

std::uint64_t nextLoad() {
    static std::uint64_t n = 0;
    return ++n;
}

}  // namespace

URLLoader::URLLoader(const runtime::Ref<URLRequest>& request) {
    // The pending load holds a reference from here on (create with make<>).
    load(request);
}

void URLLoader::load(const runtime::Ref<URLRequest>& request) {
    if (!request) return;
    const std::uint64_t id = pending_ = nextLoad();
    runtime::Ref<URLLoader> self(this);
    HttpClient::send(toHttp(*request), [self, id](HttpResponse& r) {
        if (self->pending_ != id) return;  // a later load replaced this one
        // Stored before either event is dispatched, so listeners can read it; a failure leaves
        // `data` as it was.
        self->status = static_cast<std::int32_t>(r.status);
        if (r.ok) {
            self->data = std::move(r.body);
            Event e(Event::COMPLETE);
            self->dispatchEvent(e);
        } else {
            IOErrorEvent e(r.error);
            self->dispatchEvent(e);
        }
    });
}

}  // namespace platform
