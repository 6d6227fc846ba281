/*
 * Holds an ARGB image whose pixels may not be in memory yet, and the pixel operations on it. Three
 * flags say what is owed: `unfilled_` a plain fill, `unmade_` a run of the image's source,
 * `cpuStale_` a read-back of a newer texture. syncCpu settles them, so code that touches `pixels_`
 * calls it first, and code that writes ends with markChanged. Display objects are drawn through
 * hooks set by the renderer, with a bitmaps-only path on the CPU as the last resort. Process-wide
 * lists hold raw pointers to stale and made images, which dispose and the destructor take out
 * again.
 */
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include "platform/assets/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayTrace.h"

namespace platform {

namespace {

// Atomic, so images built on different threads still get different ids; counting starts at 1.
std::atomic<std::uint64_t> nextId{1};
BitmapData::DisplayDrawer& drawerSlot() {
    static BitmapData::DisplayDrawer d;
    return d;
}
BitmapData::TextureDrawer& textureDrawerSlot() {
    static BitmapData::TextureDrawer d;
    return d;
}
BitmapData::TextureReader& textureReaderSlot() {
    static BitmapData::TextureReader r;
    return r;
}

// Images can outlive every other static (a cache destroyed at exit), so these
// lists are never destroyed.
std::vector<BitmapData*>& staleImages() {
    static auto* list = new std::vector<BitmapData*>();
    return *list;
}
// Images holding pixels their sources made (releaseMadePixels).
std::vector<BitmapData*>& madeImages() {
    static auto* list = new std::vector<BitmapData*>();
    return *list;
}
// Removes the pointer wherever it stands in the list; a pointer that is not there changes nothing.
void forget(std::vector<BitmapData*>& list, const BitmapData* bd) {
    list.erase(std::remove(list.begin(), list.end(), bd), list.end());
}
void forgetMade(const BitmapData* bd) { forget(madeImages(), bd); }
void forgetStale(const BitmapData* bd) { forget(staleImages(), bd); }

struct IRect {
    std::int32_t x0, y0, x1, y1;  // half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Rounds a rectangle to whole pixels (toward its inside for the far edges).
IRect toPixels(const Rectangle& r) {
    // Clamping comes before the cast because a double outside the int32 range has no defined
    // conversion. Both edges are floored: x 1.5 with width 2 gives 1 and floor(3.5) = 3, so
    // columns 1 and 2. A NaN x gives two equal edges, hence an empty rectangle.
    auto f = [](double v) {
        if (!std::isfinite(v)) return v > 0 ? 1 << 30 : -(1 << 30);
        return static_cast<std::int32_t>(std::clamp(std::floor(v), -1e9, 1e9));
    };
    return IRect{f(r.x), f(r.y), f(r.x + r.width), f(r.y + r.height)};
}

// Mixes the four bytes separately and rounds to nearest: 100 towards 200 at t 0.25 gives 125. With
// t in 0..1 a result stays within its byte and cannot spill into the next.
std::uint32_t lerpPixel(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        double x = (a >> s) & 0xFF, y = (b >> s) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(x + (y - x) * t)) << s;
    }
    return out;
}

}  // namespace

// A size out of range is traced and clamped rather than refused: 0 x 20000 becomes 1 x 16384.
BitmapData::BitmapData(std::int32_t width, std::int32_t height, bool transparent, std::uint32_t fill)
    : transparent_(transparent), id_(nextId++) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        PTRACE("BitmapData: size " << width << "x" << height << " out of range 1..16384");
        width = std::clamp(width, 1, 16384);
        height = std::clamp(height, 1, 16384);
    }
    width_ = width;
    height_ = height;
    if (!transparent_) fill |= 0xFF000000u;
    fill_ = fill;
    // No pixels are allocated here. A 1024 x 1024 image takes its 4 MiB when syncCpu first calls
    // fillNow.
    unfilled_ = true;
}

void BitmapData::fillNow() const {
    unfilled_ = false;
    const_cast<BitmapData*>(this)->pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                                                  fill_);
}

// Takes over the vector without checking its length against the size; fromImage does that before
// it comes here.
BitmapData::BitmapData(std::int32_t width, std::int32_t height, std::vector<std::uint32_t>&& pixels, bool transparent)
    : width_(width), height_(height), transparent_(transparent), pixels_(std::move(pixels)), id_(nextId++) {
    if (!transparent_)
        for (auto& p : pixels_) p |= 0xFF000000u;
}

// The lists hold raw pointers, so a destroyed image must leave them. The texture is not deleted
// here: it is queued together with its context for code that can do so.
BitmapData::~BitmapData() {
    if (cpuStale_) forgetStale(this);
    if (listed_) forgetMade(this);
    if (gpu_.texture) releasedTextures().emplace_back(gpu_.context, gpu_.texture);
}

// Pairs of context and texture. The list is allocated once and not destroyed, since an image
// destroyed late at exit may still add to it.
std::vector<std::pair<std::uint64_t, std::uint32_t>>& BitmapData::releasedTextures() {
    static auto* list = new std::vector<std::pair<std::uint64_t, std::uint32_t>>();
    return *list;
}

runtime::Ref<BitmapData> BitmapData::create(std::int32_t w, std::int32_t h, bool transparent, std::uint32_t fill) {
    return runtime::make<BitmapData>(w, h, transparent, fill);
}

runtime::Ref<BitmapData> BitmapData::fromImage(const Image& image, bool transparent) {
    return fromImage(Image(image), transparent);
}

// Unlike the sizing constructor, this refuses a bad size with null. The pixel count must match
// exactly, 16 for a 4 x 4 image, because later indexing trusts the width and height.
runtime::Ref<BitmapData> BitmapData::fromImage(Image&& image, bool transparent) {
    if (image.width < 1 || image.height < 1 || image.width > 16384 || image.height > 16384 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        PTRACE("BitmapData.fromImage: bad image " << image.width << "x" << image.height);
        return nullptr;
    }
    return runtime::make<BitmapData>(image.width, image.height, std::move(image.pixels), transparent);
}

runtime::Ref<BitmapData> BitmapData::fromAsset(std::string_view path) {
    auto img = Assets::getImage(path);
    if (!img) return nullptr;
    return fromImage(std::move(*img));
}

// Fetches the encoded bytes and the size alone. Decoding waits for the first syncCpu, so a damaged
// picture shows up then and not as null here.
runtime::Ref<BitmapData> BitmapData::fromAssetOnDemand(std::string_view path) {
    auto encoded = Assets::getEncodedImage(path);
    if (!encoded) return nullptr;
    return fromEncoded(std::move(encoded->bytes), encoded->width, encoded->height, std::string(path));
}

runtime::Ref<BitmapData> BitmapData::fromEncoded(std::vector<std::uint8_t>&& bytes, std::int32_t width,
                                                 std::int32_t height, std::string name) {
    // The encoded bytes move into the function and stay there, so the pixels can be decoded again
    // after releaseMadePixels has dropped them, and clones can share them.
    auto decode = [bytes = std::move(bytes), width, height](std::vector<std::uint32_t>& out, std::string& why) {
        std::optional<Image> image = decodeImage(bytes, &why);
        if (!image) return false;
        // makeNow compares just the pixel count: a 2 x 8 picture announced as 4 x 4 would pass
        // there with its rows scrambled, so the sides are compared here.
        if (image->width != width || image->height != height) {
            why = "not the size its header claims";
            return false;
        }
        out = std::move(image->pixels);
        return true;
    };
    return fromSource(width, height, std::make_shared<const PixelSource>(std::move(decode)), std::move(name));
}

// Starts as a clear transparent image and swaps the pending fill for a pending make. Without a
// source the clear image is returned as it is.
runtime::Ref<BitmapData> BitmapData::fromSource(std::int32_t width, std::int32_t height,
                                                std::shared_ptr<const PixelSource> source, std::string name) {
    auto bd = create(width, height, true, 0);
    if (!source) return bd;
    bd->unfilled_ = false;
    bd->unmade_ = true;
    bd->source_ = std::move(source);
    bd->sourceName_ = std::move(name);
    return bd;
}

// Gives the source while it can still stand for the pixels. Not so when a texture is newer, or
// when the version has moved on since makeNow recorded it.
std::shared_ptr<const BitmapData::PixelSource> BitmapData::unchangedSource() const {
    if (!source_ || cpuStale_ || (!unmade_ && version_ != madeVersion_)) return nullptr;
    return source_;
}

void BitmapData::makeNow() const {
    auto* self = const_cast<BitmapData*>(this);
    unmade_ = false;
    std::string why;
    std::vector<std::uint32_t> out;
    bool made = false;
    // An exception from the source becomes the reason for a failed make, so reading a pixel of a
    // bad picture ends in a trace and clear pixels.
    try {
        made = (*source_)(out, why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (made && out.size() == size) {
        // The opaque pass has to follow the move, since the source knows nothing of this image's
        // transparency.
        self->pixels_ = std::move(out);
        if (!transparent_)
            for (auto& p : self->pixels_) p |= 0xFF000000u;
        // The count stops at 255 instead of wrapping; releaseMadePixels asks no more than whether
        // it is above 1.
        if (makes_ < 255) ++makes_;
        // Marks which version the source produced. A later write moves `version_` away from it,
        // and the pixels then count as changed.
        self->madeVersion_ = version_;
        if (!listed_) {
            madeImages().push_back(self);
            listed_ = true;
        }
        return;
    }
    if (why.empty()) why = made ? "pixels of another size" : "no pixels";
    PTRACE("BitmapData: " << sourceName_ << " could not be made (" << why << "); it stays transparent");
    // A failed make still leaves a full-size pixel array, so indexing holds. keepPixels then drops
    // the source, and the failure is not repeated at the next access.
    self->pixels_.assign(size, transparent_ ? 0u : 0xFF000000u);
    self->keepPixels();
}

// Makes the present pixels permanent: with no source and no entry in the list, releaseMadePixels
// cannot take them away.
void BitmapData::keepPixels() {
    source_.reset();
    if (listed_) forgetMade(this);
    listed_ = false;
}

// Frees pixels that a source can make again and returns the bytes given back; the next syncCpu
// remakes them. Pixels that had to be made a second time are kept, so an image in steady use is
// not decoded over and over.
std::size_t BitmapData::releaseMadePixels() {
    std::size_t freed = 0;
    // Returning true takes the image off the list. The flags are set by hand because keepPixels
    // would erase from this same list while erase_if is walking it.
    std::erase_if(madeImages(), [&freed](BitmapData* bd) {
        // Written since, or made twice: the pixels stay.
        if (bd->version_ != bd->madeVersion_ || bd->makes_ > 1 || bd->cpuStale_) {
            bd->source_.reset();
            bd->listed_ = false;
            return true;
        }
        if (bd->unmade_) return false;
        freed += bd->pixels_.capacity() * sizeof(std::uint32_t);
        // Assigning a new vector gives the memory back; clear() would keep the capacity.
        bd->pixels_ = std::vector<std::uint32_t>();
        bd->unmade_ = true;
        bd->listed_ = false;
        return true;
    });
    return freed;
}

// Decodes at once, so bad bytes give null here, whereas fromEncoded finds out at first use.
runtime::Ref<BitmapData> BitmapData::fromBytes(const std::vector<std::uint8_t>& bytes) {
    std::string why;
    auto img = decodeImage(bytes, &why);
    if (!img) {
        PTRACE("BitmapData.fromBytes: " << why);
        return nullptr;
    }
    return fromImage(std::move(*img));
}

// Operations that would work on `pixels_` ask this first: a disposed image is traced under the
// operation's name and left alone.
bool BitmapData::usable(const char* op) const {
    if (disposed_) {
        PTRACE("BitmapData." << op << ": the image was disposed");
        return false;
    }
    return true;
}

runtime::Ref<BitmapData> BitmapData::clone() const {
    // Made by the same source, when first needed.
    if (auto source = unchangedSource(); source && transparent_) return fromSource(width_, height_, source, sourceName_);
    // From here the copy takes real pixels, so whatever the original still owes has to be settled
    // first.
    syncCpu();
    auto c = create(width_, height_, transparent_, 0);
    // The copied pixels replace the pending fill. Were the flag left set, the clone's first
    // syncCpu would wipe them with transparent black.
    c->unfilled_ = false;
    c->pixels_ = pixels_;
    c->disposed_ = disposed_;
    return c;
}

// Every pending flag is cleared, so a later syncCpu neither allocates nor decodes nor reads back.
// The zero size then makes the bounds checks in the pixel accessors turn down each coordinate.
void BitmapData::dispose() {
    if (cpuStale_) forgetStale(this);
    cpuStale_ = false;
    disposed_ = true;
    unfilled_ = false;
    unmade_ = false;
    keepPixels();
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    markChanged();
}

// Outside the image the answer is 0, the same as a clear black pixel. copyPixels relies on this
// for its alpha image.
std::uint32_t BitmapData::getPixel32(std::int32_t x, std::int32_t y) const {
    syncCpu();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Alpha is kept and the top byte of `rgb` ignored: 0xFF0000 on a clear pixel stores 0x00FF0000,
// which stays invisible.
void BitmapData::setPixel(std::int32_t x, std::int32_t y, std::uint32_t rgb) {
    syncCpu();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    markChanged();
}

// Writes alpha too, except that an opaque image forces it to 255. Coordinates outside are ignored.
void BitmapData::setPixel32(std::int32_t x, std::int32_t y, std::uint32_t argb) {
    syncCpu();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = transparent_ ? argb : (argb | 0xFF000000u);
    markChanged();
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    // Covering everything: what the texture holds does not matter.
    if (cpuStale_ && r.x <= 0 && r.y <= 0 && r.right() >= width_ && r.bottom() >= height_) {
        // Clearing the flag before syncCpu saves a read-back from the GPU whose pixels would be
        // overwritten at once.
        cpuStale_ = false;
        forgetStale(this);
    }
    syncCpu();
    if (!usable("fillRect")) return;
    IRect ir = toPixels(r);
    // Clipping to the image keeps the row fills below inside `pixels_`; a rectangle wholly outside
    // comes out empty.
    ir = IRect{std::max(ir.x0, 0), std::max(ir.y0, 0), std::min(ir.x1, width_), std::min(ir.y1, height_)};
    if (ir.empty()) return;
    if (!transparent_) argb |= 0xFF000000u;
    for (std::int32_t y = ir.y0; y < ir.y1; ++y)
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + ir.x0, ir.x1 - ir.x0, argb);
    markChanged();
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point* alphaPoint, bool mergeAlpha) {
    // The three images are brought up to date before the disposed checks and before pixels are
    // read directly.
    syncCpu();
    source.syncCpu();
    if (alphaBitmap) alphaBitmap->syncCpu();
    if (!usable("copyPixels") || !source.usable("copyPixels")) return;
    IRect s = toPixels(sourceRect);
    std::int32_t dx = static_cast<std::int32_t>(std::floor(destPoint.x));
    std::int32_t dy = static_cast<std::int32_t>(std::floor(destPoint.y));
    std::int32_t ax = alphaPoint ? static_cast<std::int32_t>(std::floor(alphaPoint->x)) : 0;
    std::int32_t ay = alphaPoint ? static_cast<std::int32_t>(std::floor(alphaPoint->y)) : 0;
    // Clip the source rect to the source, then the destination, moving together.
    if (s.x0 < 0) dx -= s.x0, ax -= s.x0, s.x0 = 0;
    // A source row of -3 with destination row 5 starts at source 0 and destination 8, and the
    // alpha row moves on by 3, so the three stay aligned.
    if (s.y0 < 0) dy -= s.y0, ay -= s.y0, s.y0 = 0;
    s.x1 = std::min(s.x1, source.width_);
    s.y1 = std::min(s.y1, source.height_);
    // A destination of -2 skips two source columns and starts at 0. The far edges are cut
    // afterwards because they depend on the moved near edges.
    if (dx < 0) s.x0 -= dx, ax -= dx, dx = 0;
    if (dy < 0) s.y0 -= dy, ay -= dy, dy = 0;
    s.x1 = std::min(s.x1, s.x0 + (width_ - dx));
    s.y1 = std::min(s.y1, s.y0 + (height_ - dy));
    if (s.empty()) return;
    // A plain copy from another image: whole rows.
    if (!alphaBitmap && !mergeAlpha && &source != this) {
        const std::size_t w = static_cast<std::size_t>(s.x1 - s.x0);
        // If either image is opaque the result has alpha 255; otherwise the row is copied
        // untouched.
        const bool opaque = !source.transparent_ || !transparent_;
        for (std::int32_t y = 0; y < s.y1 - s.y0; ++y) {
            const std::uint32_t* from =
                source.pixels_.data() + static_cast<std::size_t>(s.y0 + y) * source.width_ + s.x0;
            std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(dy + y) * width_ + dx;
            if (opaque)
                for (std::size_t x = 0; x < w; ++x) to[x] = from[x] | 0xFF000000u;
            else
                std::copy(from, from + w, to);
        }
        markChanged();
        return;
    }
    // The source may be this image: copy the rows first.
    std::vector<std::uint32_t> rows;
    // Taking the block out first lets an image be copied onto itself with overlap, without reading
    // pixels already overwritten.
    rows.reserve(static_cast<std::size_t>(s.x1 - s.x0) * (s.y1 - s.y0));
    for (std::int32_t y = s.y0; y < s.y1; ++y)
        for (std::int32_t x = s.x0; x < s.x1; ++x) rows.push_back(source.pixels_[static_cast<std::size_t>(y) * source.width_ + x]);
    std::size_t i = 0;
    for (std::int32_t y = 0; y < s.y1 - s.y0; ++y) {
        for (std::int32_t x = 0; x < s.x1 - s.x0; ++x, ++i) {
            std::uint32_t p = rows[i];
            if (!source.transparent_) p |= 0xFF000000u;
            if (alphaBitmap) {
                // Beyond the alpha image getPixel32 gives 0, so the copied pixel becomes clear
                // there.
                std::uint32_t am = alphaBitmap->getPixel32(ax + x, ay + y) >> 24;
                // Multiplies two alphas back into 0..255 with rounding: 128 and 128 give (16384 +
                // 127) / 255 = 64, and 255 with 255 stays 255.
                std::uint32_t a = ((p >> 24) * am + 127) / 255;
                p = (a << 24) | (p & 0xFFFFFF);
            }
            auto& d = pixels_[static_cast<std::size_t>(dy + y) * width_ + dx + x];
            // An opaque destination cannot store the masked alpha, so a masked pixel is blended
            // into it even without `mergeAlpha`. In the remaining cases the pixel replaces what
            // was there.
            if (mergeAlpha || (alphaBitmap && !transparent_))
                d = blendPixel(p, d, BlendMode::NORMAL);
            else
                d = p;
            if (!transparent_) d |= 0xFF000000u;
        }
    }
    markChanged();
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             std::uint32_t sourceChannel, std::uint32_t destChannel) {
    syncCpu();
    source.syncCpu();
    if (!usable("copyChannel") || !source.usable("copyChannel")) return;
    auto shiftOf = [](std::uint32_t ch) -> int {
        switch (ch) {
            case RED: return 16;
            case GREEN: return 8;
            case BLUE: return 0;
            case ALPHA: return 24;
            default: return -1;
        }
    };
    // Takes one channel constant on each side. A combination of channels matches no case, gives -1
    // and is refused.
    int ss = shiftOf(sourceChannel), ds = shiftOf(destChannel);
    if (ss < 0 || ds < 0) {
        PTRACE("copyChannel: bad channel " << sourceChannel << " or " << destChannel);
        return;
    }
    // An opaque image keeps alpha 255, so there is nothing to write.
    if (ds == 24 && !transparent_) return;
    IRect s = toPixels(sourceRect);
    // The offset from source to destination coordinates, so the loops can walk the source and skip
    // pixels that land outside.
    std::int32_t dx = static_cast<std::int32_t>(std::floor(destPoint.x)) - s.x0;
    std::int32_t dy = static_cast<std::int32_t>(std::floor(destPoint.y)) - s.y0;
    // A whole copy, because the source may be this image and would otherwise be read after being
    // written.
    std::vector<std::uint32_t> copy = source.pixels_;
    for (std::int32_t y = std::max(s.y0, 0); y < std::min(s.y1, source.height_); ++y) {
        for (std::int32_t x = std::max(s.x0, 0); x < std::min(s.x1, source.width_); ++x) {
            std::int32_t tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            std::uint32_t sp = copy[static_cast<std::size_t>(y) * source.width_ + x];
            if (!source.transparent_) sp |= 0xFF000000u;
            std::uint32_t v = (sp >> ss) & 0xFF;
            auto& d = pixels_[static_cast<std::size_t>(ty) * width_ + tx];
            // Clears one byte and puts the new one in: 0x11223344 with value 0xAA at shift 8
            // becomes 0x1122AA44.
            d = (d & ~(0xFFu << ds)) | (v << ds);
        }
    }
    markChanged();
}

// Gives the rectangle, cut to the image, row by row as A, R, G, B bytes whatever the machine's
// byte order; two pixels make 8 bytes. Outside parts add no padding, so the length follows the cut
// rectangle.
std::vector<std::uint8_t> BitmapData::getPixels(const Rectangle& r) const {
    syncCpu();
    std::vector<std::uint8_t> out;
    if (!usable("getPixels")) return out;
    IRect ir = toPixels(r);
    ir = IRect{std::max(ir.x0, 0), std::max(ir.y0, 0), std::min(ir.x1, width_), std::min(ir.y1, height_)};
    if (ir.empty()) return out;
    out.reserve(static_cast<std::size_t>(ir.x1 - ir.x0) * (ir.y1 - ir.y0) * 4);
    for (std::int32_t y = ir.y0; y < ir.y1; ++y)
        for (std::int32_t x = ir.x0; x < ir.x1; ++x) {
            std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            out.push_back(static_cast<std::uint8_t>(p >> 24));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p));
        }
    return out;
}

// Reads the layout getPixels writes. The bytes are matched to the cut rectangle, so they must not
// include pixels for parts outside the image.
void BitmapData::setPixels(const Rectangle& r, const std::vector<std::uint8_t>& bytes) {
    syncCpu();
    if (!usable("setPixels")) return;
    IRect ir = toPixels(r);
    ir = IRect{std::max(ir.x0, 0), std::max(ir.y0, 0), std::min(ir.x1, width_), std::min(ir.y1, height_)};
    if (ir.empty()) return;
    std::size_t at = 0;
    for (std::int32_t y = ir.y0; y < ir.y1; ++y)
        for (std::int32_t x = ir.x0; x < ir.x1; ++x) {
            // Ten bytes write two pixels and stop at the third, because 8 + 4 > 10. What was
            // written stays, hence markChanged before returning.
            if (at + 4 > bytes.size()) {
                PTRACE("setPixels: the bytes ended after " << at / 4 << " pixel(s)");
                markChanged();
                return;
            }
            std::uint32_t p = (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
                              (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
            at += 4;
            pixels_[static_cast<std::size_t>(y) * width_ + x] = transparent_ ? p : (p | 0xFF000000u);
        }
    markChanged();
}

std::int32_t BitmapData::threshold(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                                   const std::string& op, std::uint32_t thresholdValue, std::uint32_t color,
                                   std::uint32_t mask, bool copySource) {
    syncCpu();
    source.syncCpu();
    if (!usable("threshold") || !source.usable("threshold")) return 0;
    // Both sides are masked and compared as unsigned numbers: mask 0xFF000000 and threshold
    // 0x80000000 with "<" pick pixels whose alpha is below 128.
    auto test = [&](std::uint32_t v) {
        std::uint32_t t = thresholdValue & mask;
        if (op == "<") return v < t;
        if (op == "<=") return v <= t;
        if (op == ">") return v > t;
        if (op == ">=") return v >= t;
        if (op == "==") return v == t;
        if (op == "!=") return v != t;
        return false;
    };
    // Checked before the loop, so an unknown operation changes no pixel, even with `copySource`
    // set.
    if (op != "<" && op != "<=" && op != ">" && op != ">=" && op != "==" && op != "!=") {
        PTRACE("threshold: unknown operation \"" << op << "\"");
        return 0;
    }
    IRect s = toPixels(sourceRect);
    std::int32_t dx = static_cast<std::int32_t>(std::floor(destPoint.x)) - s.x0;
    std::int32_t dy = static_cast<std::int32_t>(std::floor(destPoint.y)) - s.y0;
    std::vector<std::uint32_t> copy = source.pixels_;
    std::int32_t count = 0;
    for (std::int32_t y = std::max(s.y0, 0); y < std::min(s.y1, source.height_); ++y)
        for (std::int32_t x = std::max(s.x0, 0); x < std::min(s.x1, source.width_); ++x) {
            std::int32_t tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            std::uint32_t sp = copy[static_cast<std::size_t>(y) * source.width_ + x];
            auto& d = pixels_[static_cast<std::size_t>(ty) * width_ + tx];
            // Counts pixels that pass and land inside this image. A pixel that fails is copied
            // with `copySource` and otherwise leaves the destination as it was.
            if (test(sp & mask)) {
                d = transparent_ ? color : (color | 0xFF000000u);
                ++count;
            } else if (copySource) {
                d = transparent_ ? sp : (sp | 0xFF000000u);
            }
        }
    markChanged();
    return count;
}

void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* ct, BlendMode blend,
                      const Rectangle* clipRect, bool smoothing) {
    syncCpu();
    source.syncCpu();
    if (!usable("draw") || !source.usable("draw")) return;
    Matrix m = matrix ? *matrix : Matrix();
    // The transformed source's bounding box, cut to this image and the clip, limits the loop. With
    // rotation it also holds pixels outside the source, which the loop skips.
    Rectangle area = m.transformRect(source.rect()).intersection(rect());
    if (clipRect) area = area.intersection(*clipRect);
    if (area.isEmpty()) return;
    IRect ir{static_cast<std::int32_t>(std::floor(area.x)), static_cast<std::int32_t>(std::floor(area.y)),
             static_cast<std::int32_t>(std::ceil(area.right())), static_cast<std::int32_t>(std::ceil(area.bottom()))};
    ir = IRect{std::max(ir.x0, 0), std::max(ir.y0, 0), std::min(ir.x1, width_), std::min(ir.y1, height_)};
    // Walks destination pixels and asks where each comes from, so enlarging leaves no holes as
    // pushing source pixels forward would.
    Matrix inv = m.inverted();
    std::vector<std::uint32_t> srcCopy = source.pixels_;
    const std::int32_t sw = source.width_, sh = source.height_;
    auto at = [&](std::int32_t x, std::int32_t y) {
        // Smoothing reads neighbours one texel past the border; clamping repeats the edge texel
        // there.
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        std::uint32_t p = srcCopy[static_cast<std::size_t>(y) * sw + x];
        return source.transparent_ ? p : (p | 0xFF000000u);
    };
    bool identityColor = !ct || ct->isIdentity();
    for (std::int32_t y = ir.y0; y < ir.y1; ++y) {
        for (std::int32_t x = ir.x0; x < ir.x1; ++x) {
            // Pixels are tested and mapped at their centres, hence the 0.5, so one half covered by
            // the clip is either drawn in full or not at all.
            if (clipRect && !clipRect->contains(x + 0.5, y + 0.5)) continue;
            Point p = inv.transformPoint(x + 0.5, y + 0.5);
            if (p.x < 0 || p.y < 0 || p.x >= sw || p.y >= sh) continue;
            std::uint32_t s;
            if (smoothing) {
                // Texel centres lie at .5, so the half is taken off first: p.x 2.75 gives fx 2.25,
                // texel 2 and tx 0.25, a mix of three quarters texel 2 and one quarter texel 3.
                double fx = p.x - 0.5, fy = p.y - 0.5;
                // Needs floor, as a cast rounds towards zero: p.x 0.2 gives fx -0.3, which must
                // become texel -1 with tx 0.7.
                std::int32_t x0 = static_cast<std::int32_t>(std::floor(fx)), y0 = static_cast<std::int32_t>(std::floor(fy));
                double tx = fx - x0, ty = fy - y0;
                s = lerpPixel(lerpPixel(at(x0, y0), at(x0 + 1, y0), tx), lerpPixel(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
            } else {
                // p.x and p.y are not negative here, so the cast rounds down.
                s = at(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
            }
            // The colour transform acts on the source pixel before blending, not on the mixed
            // result.
            if (!identityColor) s = ct->apply(s);
            auto& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
            d = blendPixel(s, d, blend);
            if (!transparent_) d |= 0xFF000000u;
        }
    }
    markChanged();
}

// The layer must have this image's width and height, since one index serves both; draw checks its
// length before calling.
void BitmapData::compositeLayer(const std::vector<std::uint32_t>& layer, BlendMode blend, const Rectangle* clip) {
    syncCpu();
    IRect ir{0, 0, width_, height_};
    if (clip) {
        IRect c = toPixels(*clip);
        ir = IRect{std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, width_), std::min(c.y1, height_)};
    }
    for (std::int32_t y = ir.y0; y < ir.y1; ++y)
        for (std::int32_t x = ir.x0; x < ir.x1; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * width_ + x;
            std::uint32_t s = layer[i];
            // A clear layer pixel leaves the destination as it is, except under ALPHA, where it
            // has to reach blendPixel.
            if (s == 0 && blend != BlendMode::ALPHA) continue;
            pixels_[i] = blendPixel(s, pixels_[i], blend);
            if (!transparent_) pixels_[i] |= 0xFF000000u;
        }
    markChanged();
}

// Walks a display tree depth first and draws its bitmaps, carrying matrix and colour transform
// down. `skipped` is set, and not reset, when something could not be drawn, so one trace at the
// end covers the tree.
void BitmapData::drawBitmapsOnCpu(DisplayObject& node, const Matrix& parentM, const ColorTransform& parentCt,
                                  BlendMode blend, const Rectangle* clip, bool smoothing, bool& skipped) {
    // A hidden or fully transparent node hides its children too, so the whole branch is left out.
    if (!node.visible() || node.alpha() <= 0) return;
    Matrix m = parentM.multiplied(node.transformMatrix());
    ColorTransform ct = node.colorTransform();
    ct.alphaMultiplier *= node.alpha();
    // The node's own transform, with its alpha worked in, is joined with the parent's, so fading a
    // container fades the bitmaps inside.
    ct.concat(parentCt);
    if (node.scrollRect()) skipped = true;
    if (node.displayKind() == DisplayKind::Bitmap) {
        auto& b = static_cast<Bitmap&>(node);
        // A bitmap's own blend mode wins unless it is NORMAL; then the mode given to the whole
        // draw applies.
        if (b.bitmapData) draw(*b.bitmapData, &m, &ct, node.blendMode() != BlendMode::NORMAL ? node.blendMode() : blend,
                               clip, smoothing || b.smoothing);
        return;
    }
    if (node.displayKind() == DisplayKind::Shape || node.displayKind() == DisplayKind::Sprite ||
        node.displayKind() == DisplayKind::GLView) {
        if (!node.localBounds().isEmpty() || node.displayKind() == DisplayKind::GLView) skipped = true;
    }
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        Matrix inner = m;
        // A scroll rectangle moves the content the other way: x 10 shifts the children 10 to the
        // left. Its clipping is not done here, which is why it was reported as skipped above.
        if (node.scrollRect()) inner = m.multiplied(Matrix(1, 0, 0, 1, -node.scrollRect()->x, -node.scrollRect()->y));
        for (auto& child : c->children()) drawBitmapsOnCpu(*child, inner, ct, blend, clip, smoothing, skipped);
    }
}

// Tries three ways in turn: into the texture, through the renderer into a layer that is composited
// here, and last the bitmaps alone on the CPU. The texture way comes before syncCpu, so pending
// pixel work is not forced on the caller.
void BitmapData::draw(DisplayObject& source, const Matrix* matrix, const ColorTransform* ct, BlendMode blend,
                      const Rectangle* clipRect, bool smoothing) {
    if (!usable("draw")) return;
    // The source's own transform is not applied: the matrix replaces it.
    Matrix m = matrix ? *matrix : Matrix();
    // Normal blending: straight into the texture, read back only when needed.
    if (blend == BlendMode::NORMAL || blend == BlendMode::LAYER) {
        if (auto& into = textureDrawerSlot(); into && into(*this, source, m, ct, clipRect)) return;
    }
    if (auto& drawer = drawerSlot()) {
        std::vector<std::uint32_t> layer;
        // The layer is used if the drawer succeeds and its length fits; otherwise a trace is left
        // and the CPU path below takes over.
        if (drawer(source, width_, height_, m, ct, clipRect, smoothing, layer) &&
            layer.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
            compositeLayer(layer, blend, clipRect);
            return;
        }
        PTRACE("BitmapData.draw: the renderer could not draw the display object; drawing bitmaps only");
    }
    bool skipped = false;
    ColorTransform rootCt = ct ? *ct : ColorTransform();
    // Root alpha and colour transform belong to the source and are not applied.
    Matrix rootM = m;
    // The root is handled apart from drawBitmapsOnCpu because that function would apply the node's
    // own transform and alpha and leave out a hidden node.
    if (source.displayKind() == DisplayKind::Bitmap) {
        auto& b = static_cast<Bitmap&>(source);
        if (b.bitmapData) draw(*b.bitmapData, &rootM, &rootCt, blend, clipRect, smoothing || b.smoothing);
    } else if (auto* c = dynamic_cast<DisplayObjectContainer*>(&source)) {
        // A sprite with bounds of its own has graphics this path cannot draw.
        if (!source.localBounds().isEmpty() && source.displayKind() == DisplayKind::Sprite) skipped = true;
        for (auto& child : c->children()) drawBitmapsOnCpu(*child, rootM, rootCt, blend, clipRect, smoothing, skipped);
    } else {
        skipped = true;
    }
    if (skipped) PTRACE("BitmapData.draw: no GL renderer; vector graphics and scroll rectangles were not drawn");
}

std::optional<std::vector<std::uint8_t>> BitmapData::encodePng() const {
    syncCpu();
    if (!usable("encode")) return std::nullopt;
    Image img;
    img.width = width_;
    img.height = height_;
    img.pixels = pixels_;
    // The qualifier is needed: inside the class the plain name finds this method, not the encoder.
    return platform::encodePng(img);
}

// Encoding comes before the file is opened, so a failed encoding leaves an existing file
// untouched. A file that cannot be opened makes the write fail, and the stream then reads as
// false.
bool BitmapData::savePng(const std::string& file) const {
    auto bytes = encodePng();
    if (!bytes) return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return static_cast<bool>(out);
}

// Replaces the drawer for every image; an empty one sends draw to its bitmaps-only path.
void BitmapData::setDisplayDrawer(DisplayDrawer drawer) { drawerSlot() = std::move(drawer); }

// Drawer and reader are set together, since what one draws into a texture comes back to `pixels_`
// through the other.
void BitmapData::setTextureDrawer(TextureDrawer drawer, TextureReader reader) {
    textureDrawerSlot() = std::move(drawer);
    textureReaderSlot() = std::move(reader);
}

// Tells the image that its texture was drawn into and now holds the newest content. The texture
// gets the new version number, and the pixels in memory count as old until syncCpu.
void BitmapData::markTextureNewer() {
    ++version_;
    DrawChanges::noteImage();
    gpu_.version = version_;
    gpu_.opaque = false;
    gpu_.transparent = false;
    // Listed before the flag is set, so drawing several times in a row gives a single entry.
    if (!cpuStale_) staleImages().push_back(this);
    cpuStale_ = true;
}

// Returns a copy, so a caller can sync the images while walking it, although syncCpu takes each
// off the list itself.
std::vector<BitmapData*> BitmapData::textureNewerImages() { return staleImages(); }

// Brings `pixels_` up to date; with nothing pending it costs three tests. The fill or make comes
// before the read-back because the size check below compares against a full pixel array.
void BitmapData::syncCpu() const {
    if (unfilled_) fillNow();
    if (unmade_) makeNow();
    if (!cpuStale_) return;
    // Cleared before the reader runs, so the read-back is tried once. If it fails, the older
    // pixels stay and later calls do not ask again.
    cpuStale_ = false;
    forgetStale(this);
    auto& reader = textureReaderSlot();
    std::vector<std::uint32_t> out;
    if (!reader || !reader(*this, out) || out.size() != pixels_.size()) {
        PTRACE("BitmapData: the drawn pixels could not be read back from the GPU");
        return;
    }
    const_cast<BitmapData*>(this)->pixels_ = std::move(out);
    if (!transparent_)
        for (auto& p : const_cast<BitmapData*>(this)->pixels_) p |= 0xFF000000u;
}
bool BitmapData::hasDisplayDrawer() { return static_cast<bool>(drawerSlot()); }

}  // namespace platform
