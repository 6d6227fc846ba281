/*
 * Fetches bytes through HttpClient, decodes them into an image and reports the outcome as an
 * event, ignoring an answer that a later load has superseded.
 */
#include "platform/net/ImageLoader.h"

#include "platform/net/HttpClient.h"

namespace platform {

void ImageLoader::load(const runtime::Ref<URLRequest>& request) {
    if (!request) return;
    static std::uint64_t n = 0;
    // The callback compares this id with pending_, so when load runs twice on one loader only the
    // second answer counts.
    const std::uint64_t id = pending_ = ++n;
    HttpRequest h;
    h.url = request->url;
    runtime::Ref<ImageLoader> self(this);
    HttpClient::send(std::move(h), [self, id](HttpResponse& r) {
        if (self->pending_ != id) return;
        if (!r.ok) {
            IOErrorEvent e(r.error);
            self->dispatchEvent(e);
            return;
        }
        auto image = decodeImage(std::vector<std::uint8_t>(r.body.begin(), r.body.end()));
        if (!image) {
            IOErrorEvent e("not an image");
            self->dispatchEvent(e);
            return;
        }
        self->image = std::move(*image);
        Event e(Event::COMPLETE);
        self->dispatchEvent(e);
    });
}

}  // namespace platform
