// PNG encoding through SDL_image, opened at the first encoding: the game
// rarely encodes, and the library brings the decoders of a dozen formats.
#include <SDL.h>

#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/SharedLibrary.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

using SavePng = int (*)(SDL_Surface*, SDL_RWops*, int);

// IMG_SavePNG_RW; null, traced once, when the library cannot be opened.
SavePng savePng() {
    // The lambda runs at the first call and its result is kept, null included, so a failed load is
    // not tried again. The library handle is not closed, because the returned pointer leads into
    // it.
    static const SavePng save = [] {
        const std::string names[] = {"libSDL2_image-2.0.so.0"};
        std::string why;
        SavePng f = nullptr;
        if (void* lib = openLibrary(names, why); lib && !findSymbol(lib, "IMG_SavePNG_RW", f)) why = "no IMG_SavePNG_RW";
        if (!f) QTRACE("encodePng: cannot load SDL_image: " + why + "; images are not encoded");
        return f;
    }();
    return save;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    const SavePng save = savePng();
    if (!save) return std::nullopt;
    // The surface borrows the image's pixels rather than copying them, so `image` must outlive it.
    // The pitch is in bytes: a width of 10 gives 40.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return std::nullopt;
    std::vector<std::uint8_t> out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return std::nullopt;
    }
    // The write callback takes no captures, so it finds the output vector through this pointer.
    rw->hidden.unknown.data1 = &out;
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* buf = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(ptr);
        buf->insert(buf->end(), p, p + size * num);
        // SDL expects the number of objects written, not bytes; the insert above cannot come up
        // short.
        return num;
    };
    // The stream can be appended to and nothing else: size and seek answer -1, read gives 0.
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    // The 1 asks the library to close the stream, which runs the close callback and frees `rw`.
    int rc = save(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) return std::nullopt;
    return out;
}

}  // namespace platform
