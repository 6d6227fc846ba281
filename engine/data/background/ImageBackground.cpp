/*
 * Loads the frame images of a background and, if it repeats, tiles them until they cover the
 * scaled screen. loadGraphics() fetches the images from the resource store, passes them one at a
 * time through drawRepeated() by way of img, and leaves img on the first frame. Tiling is either
 * deferred, when the picture's unchanged source is at hand, or done at once from its pixels; both
 * end in tile(). unloadGraphics() swaps in a placeholder and removes the store's entries under the
 * same keys.
 */
#include "engine/data/background/ImageBackground.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/RunValues.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/GameModel.h"
#include "platform/assets/Assets.h"
#include "runtime/IntList.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

ImageBackground::ImageBackground(std::int32_t ID, std::int32_t atlasID, std::string name,
                                 std::vector<std::int32_t> durations, double parallaxX, double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID),
      durations(std::move(durations)),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      repeats(repeats) {
    // Runs in the body, once durations and repeats are set, as loading reads both. During
    // construction the call reaches this class's loadGraphics(), even when a subclass is being
    // built.
    if (isAtlasActive()) loadGraphics();
    repeated = false;
}

// The engine's logical screen; the game's stage size before the engine has set it.
std::int32_t ImageBackground::screenWidth() {
    if (RunValues::screenWidth > 0) return RunValues::screenWidth;
    // A missing model or a width that is not positive falls back to 640.
    GameModel* model = GameModel::instance.get();
    return model && model->width > 0 ? model->width : 640;
}

std::int32_t ImageBackground::screenHeight() {
    if (RunValues::screenHeight > 0) return RunValues::screenHeight;
    GameModel* model = GameModel::instance.get();
    return model && model->height > 0 ? model->height : 480;
}

// Loading and unloading must agree on this key: frame 0 of ID 12 is "12-0.png".
std::string ImageBackground::frameKey(std::int32_t frame) const {
    return std::to_string(ID) + "-" + std::to_string(frame) + ".png";
}

void ImageBackground::loadGraphics() {
    std::vector<Ref<BitmapData>> loaded;
    for (std::int32_t g = 0; g < frameCount(); ++g)
        loaded.push_back(ResourceStore::get().getGraphicAsset(frameKey(g), "assets/graphics/" + RunValues::IMG_BASE + "/background-" +
                                                                       std::to_string(ID) + "-" + std::to_string(g) + ".png"));
    frames.clear();
    const std::int32_t w = runtime::truncate(screenWidth() * RunValues::SCALE);
    const std::int32_t h = runtime::truncate(screenHeight() * RunValues::SCALE);
    for (const Ref<BitmapData>& image : loaded) {
        // drawRepeated() works on img, so the frame is placed there and the result collected from
        // it. A null image is still pushed below, which keeps frame indexes in line with
        // durations.
        if (repeats && image) {
            img = image;
            drawRepeated(Dynamic(), w, h);
            frames.push_back(img);
        } else {
            frames.push_back(image);
        }
    }
    img = frames.empty() ? Ref<BitmapData>() : frames.front();
}

void ImageBackground::drawRepeated(const Dynamic&, std::int32_t width, std::int32_t height) {
    if (!img) return;
    const std::int32_t tw = img->width(), th = img->height();
    // An image that covers both directions is kept as it is, yet counts as repeated.
    if (tw >= width && th >= height) {
        repeated = true;
        return;
    }
    // Zero sizes must stop here, before the modulo below divides by them.
    if (tw <= 0 || th <= 0) {
        QTRACE("Background " + sID + ": an empty image cannot be tiled");
        return;
    }
    // Rounds up to whole tiles: width 640 with a 200 wide tile gives 640 + 200 - 40 = 800. An
    // exact multiple gains one more tile: 640 with 160 also gives 800.
    if (width > tw) width = width + tw - width % tw;
    if (height > th) height = height + th - height % th;
    // A tile larger than the screen in one direction was not rounded there, so its own size is
    // used. Either way ow and oh are multiples of tw and th, as tile() requires.
    const std::int32_t ow = std::max(width, tw), oh = std::max(height, th);
    if (img->disposed()) {
        // Each copy reports the disposed image.
        auto out = make<BitmapData>(ow, oh, true, 0x00000000);
        for (std::int32_t r = 0; r <= height / th; ++r)
            for (std::int32_t c = 0; c <= width / tw; ++c)
                out->copyPixels(*img, platform::Rectangle(0, 0, tw, th), platform::Point(c * tw, r * th), nullptr,
                                nullptr, true);
        img = out;
        repeated = true;
        return;
    }
    const bool opaque = !img->transparent();
    // Opaque images take the other branch, since the deferred one calls tile() with opaque set to
    // false.
    if (auto source = img->unchangedSource(); source && !opaque) {
        // Tiled from the picture's own source when first drawn or read; its
        // pixels can then leave the CPU like the picture's.
        auto tiledSource = [source, tw, th, ow, oh](std::vector<std::uint32_t>& out, std::string& why) {
            std::vector<std::uint32_t> src;
            if (!(*source)(src, why)) return false;
            // tile() steps through src by tw and th, so a shorter buffer would be read past its
            // end.
            if (src.size() != static_cast<std::size_t>(tw) * static_cast<std::size_t>(th)) {
                why = "a tile of another size";
                return false;
            }
            out = tile(src, false, tw, th, ow, oh);
            return true;
        };
        img = BitmapData::fromSource(ow, oh, std::make_shared<const BitmapData::PixelSource>(std::move(tiledSource)),
                                     "background " + sID + " tiled");
    } else {
        platform::Image tiled{ow, oh, tile(img->pixels(), opaque, tw, th, ow, oh)};
        img = BitmapData::fromImage(std::move(tiled), true);
    }
    repeated = true;
}

// The copies never overlap and start on an empty image, so merging each one
// in keeps its pixels as they are, except that a fully transparent pixel
// stays 0. The tile is so prepared once; every row of the result is then a
// run of whole tile rows (ow and oh are multiples of the tile's size).
std::vector<std::uint32_t> ImageBackground::tile(const std::vector<std::uint32_t>& src, bool opaque, std::int32_t tw,
                                                 std::int32_t th, std::int32_t ow, std::int32_t oh) {
    std::vector<std::uint32_t> prepared(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::uint32_t p = src[i];
        // With opaque set, alpha is forced to 255. Otherwise 0x00FF0000 becomes 0, while
        // 0x80FF0000 stays as it is.
        prepared[i] = opaque ? p | 0xFF000000u : (p >> 24 ? p : 0);
    }
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh));
    for (std::int32_t r = 0; r < oh; ++r) {
        // Output row 450 of a 200 high tile comes from tile row 50.
        const auto row = prepared.begin() + static_cast<std::ptrdiff_t>(r % th) * tw;
        for (std::int32_t c = 0; c < ow; c += tw) out.insert(out.end(), row, row + tw);
    }
    return out;
}

void ImageBackground::unloadGraphics() {
    img = make<BitmapData>(1, 1, true);
    currFrame = 0;
    repeated = false;
    // The frames share one 1x1 placeholder. With no durations the list becomes empty, while
    // frameCount() still gives 1, so the key of frame 0 is removed below.
    frames.assign(durations.size(), img);
    if (ResourceStore* store = ResourceStore::current())
        for (std::int32_t i = 0; i < frameCount(); ++i) store->removeGraphicAsset(frameKey(i));
}

}  // namespace quarvel
