#pragma once
// Loads an image from a URL: the bytes come as for URLLoader, are decoded
// (PNG) and "complete" is dispatched on the main thread
// with `image` set. Failures to load or decode dispatch "ioError".

#include "platform/assets/Assets.h"
#include "platform/net/URLLoader.h"

namespace platform {

class ImageLoader : public EventDispatcher {
public:
    void load(const runtime::Ref<URLRequest>& request);
    Image image;
private:
    std::uint64_t pending_ = 0;
};

}  // namespace platform
