#pragma once
// An image held on the CPU as straight-alpha 0xAARRGGBB pixels, rows from the
// top. Every pixel operation is exact on those pixels; the renderer uploads a
// texture when the image is drawn after a change (see version()).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/DrawChanges.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Object.h"

namespace platform {

class AlphaCells;
class DisplayObject;
class ByteArrayView;

// Channel bits for copyChannel.
enum BitmapDataChannel : std::uint32_t { RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8 };

class BitmapData : public runtime::Object {
    RUNTIME_CLASS()
public:
    // A size below 1 or above 16384 is traced and clamped.
    BitmapData(std::int32_t width, std::int32_t height, bool transparent = true, std::uint32_t fill = 0xFFFFFFFF);
    // Takes over the pixels of a width x height image whose size is in range.
    BitmapData(std::int32_t width, std::int32_t height, std::vector<std::uint32_t>&& pixels, bool transparent);
    ~BitmapData() override;

    static runtime::Ref<BitmapData> create(std::int32_t width, std::int32_t height, bool transparent = true,
                                           std::uint32_t fill = 0xFFFFFFFF);
    // From an image asset by relative path; null (and a trace line) when it cannot be read.
    static runtime::Ref<BitmapData> fromAsset(std::string_view path);
    static runtime::Ref<BitmapData> fromImage(const struct Image& image, bool transparent = true);
    // The same, taking the image's pixels over. An image of a bad size (pixels
    // that do not match it, a side below 1 or above 16384) gives null and a trace.
    static runtime::Ref<BitmapData> fromImage(struct Image&& image, bool transparent = true);
    // From PNG (or other image) bytes.
    static runtime::Ref<BitmapData> fromBytes(const std::vector<std::uint8_t>& bytes);
    // Makes an image's pixels (width x height, straight 0xAARRGGBB, rows from
    // the top), the same each time; false, with why, when it cannot.
    using PixelSource = std::function<bool(std::vector<std::uint32_t>& out, std::string& why)>;
    // A transparent image whose pixels are made by the source when first
    // needed (drawn, read or written). A source that fails gives a transparent
    // image and a trace line naming it.
    static runtime::Ref<BitmapData> fromSource(std::int32_t width, std::int32_t height,
                                               std::shared_ptr<const PixelSource> source, std::string name);
    // From an image asset whose pixels are decoded when first needed; the file
    // is read and its header and chunk list checked now. Null, with the trace
    // fromAsset gives, when that fails.
    static runtime::Ref<BitmapData> fromAssetOnDemand(std::string_view path);
    // The same from encoded bytes already checked by checkImage (width x height).
    static runtime::Ref<BitmapData> fromEncoded(std::vector<std::uint8_t>&& bytes, std::int32_t width,
                                                std::int32_t height, std::string name);
    // The source of an image made by one whose pixels are still as it made
    // them; null otherwise.
    std::shared_ptr<const PixelSource> unchangedSource() const;

    // Frees the pixels of images made by a source, made once and unchanged
    // since (any texture then holds them); they are made again when next
    // needed, and an image made a second time keeps its pixels from then on.
    // Returns the bytes freed. The application calls it as each frame starts.
    static std::size_t releaseMadePixels();
    // Whether the pixels are held on the CPU now (not waiting to be made).
    bool pixelsHeld() const { return !unmade_ && !unfilled_; }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return Rectangle(0, 0, width_, height_); }
    bool disposed() const { return disposed_; }

    runtime::Ref<BitmapData> clone() const;
    // Frees the pixels; later operations are traced and do nothing.
    void dispose();

    std::uint32_t getPixel(std::int32_t x, std::int32_t y) const { return getPixel32(x, y) & 0xFFFFFF; }
    // 0 outside the image.
    std::uint32_t getPixel32(std::int32_t x, std::int32_t y) const;
    // Keeps the alpha; ignored outside the image.
    void setPixel(std::int32_t x, std::int32_t y, std::uint32_t rgb);
    // An opaque image keeps alpha 0xFF. Ignored outside the image.
    void setPixel32(std::int32_t x, std::int32_t y, std::uint32_t argb);

    void fillRect(const Rectangle& r, std::uint32_t argb);
    // Copies a rectangle of source to destPoint; parts outside either image are
    // cut off. With alphaBitmap the copied alpha is multiplied by its alpha at the
    // matching point (alphaPoint in the alpha image matches the rect's corner).
    // mergeAlpha composites over the destination instead of replacing it.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    // Copies one channel (RED, GREEN, BLUE or ALPHA) of source into one of this image.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     std::uint32_t sourceChannel, std::uint32_t destChannel);
    // Bytes A, R, G, B per pixel, rows from the top, of the part of r inside the image.
    std::vector<std::uint8_t> getPixels(const Rectangle& r) const;
    // Writes bytes in the same order; stops when the bytes run out (traced).
    void setPixels(const Rectangle& r, const std::vector<std::uint8_t>& bytes);
    // Tests (pixel & mask) op (threshold & mask) over source's rect; matching
    // pixels at destPoint become color, others take the source pixel when
    // copySource. op is "<", "<=", ">", ">=", "==" or "!=". Returns the match count.
    std::int32_t threshold(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                           const std::string& op, std::uint32_t threshold, std::uint32_t color = 0,
                           std::uint32_t mask = 0xFFFFFFFF, bool copySource = false);

    // Draws a bitmap or display object into this image. A display object is
    // rendered by the GL renderer when one exists (see setDisplayDrawer); without
    // one only Bitmap nodes are drawn on the CPU, and the rest is traced.
    void draw(const BitmapData& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blend = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(DisplayObject& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blend = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);

    // PNG bytes of the image; nothing when encoding fails.
    std::optional<std::vector<std::uint8_t>> encodePng() const;
    bool savePng(const std::string& file) const;

    // Raw access; call markChanged() after writing through pixelsMutable().
    const std::vector<std::uint32_t>& pixels() const {
        syncCpu();
        return pixels_;
    }
    std::vector<std::uint32_t>& pixelsMutable() {
        syncCpu();
        keepPixels();
        return pixels_;
    }
    void markChanged() {
        ++version_;
        DrawChanges::noteImage();
    }
    // Grows with every change of the pixels.
    std::uint64_t version() const { return version_; }
    // Unique for the life of the process.
    std::uint64_t id() const { return id_; }

    // Renders a display object into a transparent layer of width x height with
    // the given root matrix, colour transform and clip, returning straight-alpha
    // pixels (rows from the top); false when it cannot. Installed by the renderer.
    using DisplayDrawer = std::function<bool(DisplayObject& source, std::int32_t width, std::int32_t height,
                                             const Matrix& matrix, const ColorTransform* colorTransform,
                                             const Rectangle* clip, bool smoothing, std::vector<std::uint32_t>& out)>;
    static void setDisplayDrawer(DisplayDrawer drawer);
    static bool hasDisplayDrawer();

    // Draws a display object straight into this image's texture (normal blending);
    // the CPU pixels are read back from it when next needed. Installed by the renderer.
    using TextureDrawer = std::function<bool(BitmapData& target, DisplayObject& source, const Matrix& matrix,
                                             const ColorTransform* colorTransform, const Rectangle* clip)>;
    // Reads the image's texture into out (straight 0xAARRGGBB, rows from the top).
    using TextureReader = std::function<bool(const BitmapData& image, std::vector<std::uint32_t>& out)>;
    static void setTextureDrawer(TextureDrawer drawer, TextureReader reader);

    // For the renderer: the texture now holds newer contents than the CPU pixels.
    void markTextureNewer();
    bool textureNewer() const { return cpuStale_; }
    // Images whose texture is newer than their pixels.
    static std::vector<BitmapData*> textureNewerImages();
    // Brings the CPU pixels up to date with the texture.
    void syncCpu() const;

    // Texture bookkeeping for the renderer.
    struct GpuSlot {
        std::uint32_t texture = 0;
        std::uint64_t version = ~0ull;
        std::uint64_t context = 0;
        std::int32_t filter = -1;
        std::int32_t wrap = -1;
        // Every pixel of the uploaded version has alpha 255.
        bool opaque = false;
        // Every pixel of the uploaded version has alpha 0.
        bool transparent = false;
        // Where the pixels of version cellsVersion are clear or opaque.
        std::shared_ptr<const AlphaCells> cells;
        std::uint64_t cellsVersion = ~0ull;
    };
    GpuSlot& gpu() const { return gpu_; }
    // Textures whose images were freed, for the renderer to delete on its context.
    static std::vector<std::pair<std::uint64_t, std::uint32_t>>& releasedTextures();

private:
    bool usable(const char* op) const;
    // Composites a layer of the same size onto this image, inside clip.
    void compositeLayer(const std::vector<std::uint32_t>& layer, BlendMode blend, const Rectangle* clip);
    void drawBitmapsOnCpu(DisplayObject& node, const Matrix& m, const ColorTransform& ct, BlendMode blend,
                          const Rectangle* clip, bool smoothing, bool& skipped);

    std::int32_t width_;
    std::int32_t height_;
    bool transparent_;
    bool disposed_ = false;
    // An image made of one colour keeps no pixels until one is read or
    // written (syncCpu fills them in): many are made and never touched.
    void fillNow() const;
    mutable bool unfilled_ = false;
    std::uint32_t fill_ = 0;
    // What makes the pixels when first needed, and again after
    // releaseMadePixels freed them.
    void makeNow() const;
    // The pixels may be written outside the image's operations: never freed.
    void keepPixels();
    std::shared_ptr<const PixelSource> source_;
    std::string sourceName_;
    mutable bool unmade_ = false;
    mutable std::uint8_t makes_ = 0;
    mutable bool listed_ = false;
    std::uint64_t madeVersion_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t version_ = 0;
    std::uint64_t id_;
    mutable GpuSlot gpu_;
    mutable bool cpuStale_ = false;
};

}  // namespace platform
