/*
 * Keeps the frame clock of a tile kind and loads its pixels. An animated tile takes its strip
 * straight from the resource store; an autotile cuts the stored image into quarters and composes
 * one strip for each of its pieces, which are tiles themselves. Both paths end in
 * loadAnimationPixels, which registers one sheet rectangle per frame. The composing step and
 * sourceRect share the static rect, so their use must not overlap.
 */
#include "engine/data/Tile.h"

#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/GameModel.h"
#include "engine/data/Tileset.h"
#include "runtime/IntList.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::BitmapData;
using platform::Rectangle;
using runtime::make;
using runtime::Ref;

Ref<Rectangle> Tile::rect = make<Rectangle>(0, 0, 0, 0);

Tile::Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
           std::vector<std::int32_t> durations, Ref<AutotileFormat> autotileFormat, Ref<runtime::IntMap> autotileMergeSet,
           Tileset* parent)
    : tileID(tileID),
      collisionID(collisionID),
      metadata(std::move(metadata)),
      frameIndex(frameIndex),
      parent(parent),
      durations(std::move(durations)) {
    // Stays null without a parent or a known atlas, and then the constructor loads no graphics.
    Ref<Atlas> atlas;
    if (parent) {
        GameModel* model = GameModel::get();
        auto it = model->atlases.find(parent->atlasID);
        if (it != model->atlases.end()) atlas = it->second;
    }
    if (autotileFormat) {
        this->autotileFormat = autotileFormat;
        this->autotileMergeSet = std::move(autotileMergeSet);
        const std::int32_t n = std::max(autotileFormat->autotileArrayLength, 0);
        autotiles.reserve(static_cast<std::size_t>(n));
        // Pieces get a null format, which ends the recursion after one level. The members metadata
        // and durations are passed because the parameters of those names have been moved from.
        for (std::int32_t i = 0; i < n; ++i)
            autotiles.push_back(make<Tile>(tileID, collisionID, this->metadata, frameIndex, this->durations, nullptr,
                                           nullptr, parent));
    } else {
        this->autotileMergeSet = std::move(autotileMergeSet);
    }
    // Must follow the creation of the pieces, since loading hands each of them its strip.
    if (atlas && atlas->active) loadGraphics();
    // Needed after loading, which leaves currFrame at the last frame.
    currFrame = 0;
    currTime = 0;
    updateSource = false;
}

// Tile 7 of tileset 3 gives "3-7.png". Pieces share the key of their autotile.
std::string Tile::key() const {
    return std::to_string(parent ? parent->ID : 0) + "-" + std::to_string(tileID) + ".png";
}

void Tile::update(double elapsed) {
    if (durations.size() == 1) return;
    // The fraction of elapsed is dropped: 16.7 adds 16.
    currTime += runtime::truncate(std::floor(elapsed));
    const std::int32_t d =
        currFrame >= 0 && static_cast<std::size_t>(currFrame) < durations.size() ? durations[static_cast<std::size_t>(currFrame)] : 0;
    // The time must exceed the duration. With a duration of 100, a time of 95 plus 16 gives 111,
    // so the next frame starts with 11 already spent; exactly 100 still waits.
    if (currTime <= d) return;
    currTime -= d;
    updateSource = true;
    ++currFrame;
    if (static_cast<std::size_t>(currFrame) >= durations.size()) currFrame = 0;
}

// Frames lie side by side: width 32, frame 2 and scale 1.5 give x 96 and width 48.
Ref<Rectangle> Tile::getSource(std::int32_t w, std::int32_t h) {
    const double S = RunValues::SCALE;
    return make<Rectangle>(w * currFrame * S, 0, w * S, h * S);
}

void Tile::loadGraphics() {
    if (!parent) return;
    Ref<BitmapData> img;
    if (durations.size() > 1 || autotileFormat)
        img = ResourceStore::get().getGraphicAsset(key(), "assets/graphics/" + RunValues::IMG_BASE + "/tileset-" +
                                                      std::to_string(parent->ID) + "-" + std::to_string(tileID) + ".png");
    // A still tile arrives here with a null image, which loadAnimationPixels ignores.
    if (!autotileFormat) {
        loadAnimationPixels(img);
        return;
    }
    std::vector<Ref<BitmapData>> strips = createAutotileAnimations(img, *autotileFormat);
    // The strips follow animCorners and the pieces follow autotileArrayLength, so both lengths
    // bound the loop.
    for (std::size_t i = 0; i < strips.size() && i < autotiles.size(); ++i) autotiles[i]->loadAnimationPixels(strips[i]);
}

void Tile::unloadGraphics() {
    pixels = {};
    data = {};
    // Pieces are cleared directly, not through their unloadGraphics, so the shared key is removed
    // just once, below.
    for (const auto& piece : autotiles) {
        piece->pixels = {};
        piece->data = {};
    }
    if (ResourceStore* store = ResourceStore::current(); (durations.size() > 1 || autotileFormat) && store)
        store->removeGraphicAsset(key());
}

void Tile::loadAnimationPixels(const Ref<BitmapData>& img) {
    if (!img) return;
    pixels = img;
    data = make<platform::Tilesheet>(img);
    const std::int32_t w = parent ? parent->tileWidth : 0;
    const std::int32_t h = parent ? parent->tileHeight : 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        // getSource reads currFrame, so the loop moves it to register rectangle i for frame i.
        currFrame = static_cast<std::int32_t>(i);
        data->addTileRect(*getSource(w, h));
    }
}

std::vector<Ref<BitmapData>> Tile::createAutotileAnimations(const Ref<BitmapData>& img, const AutotileFormat& format) {
    std::vector<Ref<BitmapData>> out;
    if (!img) return out;
    const auto n = static_cast<std::int32_t>(durations.size());
    if (n <= 0 || format.tilesAcross <= 0 || format.tilesDown <= 0) {
        QTRACE("Autotile " + key() + ": no frames or an empty format (" + std::to_string(format.tilesAcross) + "x" +
               std::to_string(format.tilesDown) + "), no pieces composed");
        return out;
    }
    // Sizes come from the image itself: 384 pixels, 2 frames and 4 tiles across give 48.
    const std::int32_t tw = img->width() / n / format.tilesAcross;
    const std::int32_t th = img->height() / format.tilesDown;
    const std::int32_t hw = runtime::truncate(tw * 0.5);
    const std::int32_t hh = runtime::truncate(th * 0.5);
    rect->width = hw;
    rect->height = hh;
    for (const Ref<Corners>& c : format.animCorners) {
        // A null entry still yields a blank strip, which keeps strip and piece indexes aligned.
        // The minimum of 1 avoids an empty bitmap.
        auto strip = make<BitmapData>(std::max(tw * n, 1), std::max(th, 1), true, 0xFFFFFFFF);
        if (c) {
            for (std::int32_t f = 0; f < n; ++f) {
                const std::int32_t sx = format.tilesAcross * tw * f;
                const std::int32_t dx = tw * f;
                // Points count in quarter tiles. With quarters of 24, point (3, 1) in frame 1 of
                // the sizes above reads from x 72 + 192 = 264 and y 24.
                auto quarter = [&](const Ref<platform::Point>& p, double x, double y) {
                    if (!p) return;
                    rect->x = p->x * hw + sx;
                    rect->y = p->y * hh;
                    strip->copyPixels(*img, *rect, platform::Point(x, y));
                };
                quarter(c->tl, dx, 0);
                quarter(c->tr, dx + hw, 0);
                quarter(c->br, dx + hw, hh);
                quarter(c->bl, dx, hh);
            }
        }
        out.push_back(strip);
    }
    return out;
}

// Returns the shared rect itself, sized by whoever set it last; the next call overwrites the
// result, so use or copy it first.
Ref<Rectangle> Tile::sourceRect(const platform::Point& point, std::int32_t offset) {
    rect->x = rect->width * point.x + offset;
    rect->y = rect->height * point.y;
    return rect;
}

}  // namespace quarvel
