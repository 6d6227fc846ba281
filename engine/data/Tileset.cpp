/*
 * Loads a tileset's sheet and prepares it for drawing. The sheet is rebuilt with a one-pixel
 * gutter around each tile, filled from the tile's own edges, so that sampling slightly past an
 * edge does not pick up a neighbour. Each tile is then registered as a rectangle in the new sheet,
 * and sheetMap records its index. The gutter arithmetic in getImageSourceForTile and withGutters
 * has to stay in step, or tiles are cut at the wrong place.
 */
#include "engine/data/Tileset.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/RunValues.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Tile.h"
#include "platform/assets/Assets.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::BitmapData;
using platform::Rectangle;
using runtime::make;
using runtime::Ref;

Ref<Rectangle> Tileset::temp = make<Rectangle>(0, 0, 0, 0);

Tileset::Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross,
                 std::int32_t framesDown, std::int32_t tileWidth, std::int32_t tileHeight, std::vector<Ref<Tile>> tiles)
    : Resource(ID, std::move(name), atlasID),
      framesAcross(framesAcross),
      framesDown(framesDown),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      tiles(std::move(tiles)),
      data{0, 0, 0} {
    // The base class and the tiles must be set by now, because loading walks the tile list.
    if (isAtlasActive()) loadGraphics();
    temp = make<Rectangle>(0, 0, 0, 0);
}

// Tiles are counted references and may outlive the tileset, so their raw back pointers are cleared
// here, as are those of the autotile pieces. The comparison with this leaves a tile alone that
// names another tileset as its parent.
Tileset::~Tileset() {
    for (const auto& t : tiles) {
        if (!t) continue;
        if (t->parent == this) t->parent = nullptr;
        for (const auto& piece : t->autotiles)
            if (piece && piece->parent == this) piece->parent = nullptr;
    }
}

// The id is used as an index into tiles; an id out of range gives null.
Ref<Tile> Tileset::tile(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= tiles.size()) return {};
    return tiles[static_cast<std::size_t>(id)];
}

void Tileset::loadGraphics() {
    pixels = ResourceStore::get().getGraphicAsset(key(), "assets/graphics/" + RunValues::IMG_BASE + "/tileset-" +
                                                     std::to_string(ID) + ".png");
    for (const auto& t : tiles)
        if (t) t->loadGraphics();
    if (!tiles.empty()) setupTilesheet();
}

void Tileset::unloadGraphics() {
    pixels = {};
    tilesheet = {};
    for (const auto& t : tiles)
        if (t) t->unloadGraphics();
    ResourceStore::get().removeGraphicAsset(key());
}

// Old indexes are dropped first, so without pixels the map ends up empty.
void Tileset::setupTilesheet() {
    sheetMap.clear();
    data = {0, 0, 0};
    if (!pixels) return;
    tilesheet = make<platform::Tilesheet>(convertPixels(pixels));
    std::int32_t counter = 0;
    for (const auto& t : tiles) {
        if (!t) continue;
        Ref<Rectangle> r = getImageSourceForTile(t->tileID, tileWidth, tileHeight);
        tilesheet->addTileRect(*r);
        // Null tiles take no rectangle, so index and id can differ: with tiles 0, null and 2, tile
        // 2 gets index 1.
        sheetMap[t->tileID] = counter++;
    }
}

Ref<Rectangle> Tileset::getImageSourceForTile(std::int32_t id, std::int32_t w, std::int32_t h) {
    const double S = RunValues::SCALE;
    Ref<Tile> t = tile(id);
    if (!t) {
        // An unknown tile gets the area at the origin, without the gutter offset.
        temp = make<Rectangle>(0, 0, w * S, h * S);
    } else {
        // A sheet of no columns counts as one column.
        const std::int32_t across = framesAcross > 0 ? framesAcross : 1;
        const double row = std::floor(static_cast<double>(t->frameIndex) / across);
        const double col = t->frameIndex % across;
        // Each column to the left adds two gutter pixels, and the tile's own left gutter one more.
        // With 32-pixel tiles at scale 1, frame 5 of a sheet 4 across is row 1, column 1, so x is
        // 32 + 2 + 1 = 35.
        temp->x = col * w * S + 2 * col + 1;
        temp->y = row * h * S + 2 * row + 1;
        temp->width = w * S;
        temp->height = h * S;
    }
    // A copy is returned because temp is shared by all tilesets and is overwritten by the next
    // call.
    return make<Rectangle>(temp->x, temp->y, temp->width, temp->height);
}

Ref<BitmapData> Tileset::convertPixels(const Ref<BitmapData>& src) {
    if (!src) return {};
    const double S = RunValues::SCALE;
    const std::int32_t tw = runtime::truncate(tileWidth * S);
    const std::int32_t th = runtime::truncate(tileHeight * S);
    std::int32_t cols = 0, rows = 0;
    if (tw > 0 && th > 0) {
        // Only whole tiles count; a remainder at the right or bottom edge is not copied.
        cols = src->width() / tw;
        rows = src->height() / th;
    } else {
        QTRACE("Tileset " + sID + ": tile size " + std::to_string(tileWidth) + "x" + std::to_string(tileHeight) +
               " cuts no tiles from its sheet");
    }
    if (auto source = src->unchangedSource(); source && src->transparent() && rows > 0 && cols > 0) {
        // Made from the sheet's own source when first drawn or read; its pixels
        // can then leave the CPU like the sheet's.
        const std::int32_t sw = src->width(), sh = src->height();
        // Captures values and the shared source but not this, so it can run after the tileset is
        // gone.
        auto guttered = [source, sw, sh, tw, th, cols, rows](std::vector<std::uint32_t>& out, std::string& why) {
            std::vector<std::uint32_t> pixels;
            // The source fills in why on failure, and the caller gets that reason unchanged.
            if (!(*source)(pixels, why)) return false;
            Ref<BitmapData> sheet = BitmapData::fromImage(platform::Image{sw, sh, std::move(pixels)}, true);
            if (!sheet) {
                why = "a sheet of another size";
                return false;
            }
            out = std::move(withGutters(*sheet, tw, th, cols, rows)->pixelsMutable());
            return true;
        };
        // The announced size must equal what withGutters builds: a 128x64 sheet of 32-pixel tiles
        // has 4 columns and 2 rows and becomes 136x68.
        return BitmapData::fromSource(sw + 2 * cols, sh + 2 * rows,
                                      std::make_shared<const BitmapData::PixelSource>(std::move(guttered)),
                                      "tileset " + sID);
    }
    return withGutters(*src, tw, th, cols, rows);
}

Ref<BitmapData> Tileset::withGutters(const BitmapData& src, std::int32_t tw, std::int32_t th, std::int32_t cols,
                                     std::int32_t rows) {
    // Starts fully transparent, so whatever no tile or gutter covers stays clear.
    auto dst = make<BitmapData>(src.width() + 2 * cols, src.height() + 2 * rows, true, 0x00000000);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c)
            dst->copyPixels(src, Rectangle(c * tw, r * th, tw, th), platform::Point(c * tw + 2 * c + 1, r * th + 2 * r + 1));
    // The gutter repeats each tile's edge rows and columns; its corners stay clear.
    std::vector<std::uint32_t>& px = dst->pixelsMutable();
    const std::size_t stride = static_cast<std::size_t>(dst->width());
    auto at = [&](std::int32_t x, std::int32_t y) -> std::uint32_t& {
        return px[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < cols; ++c) {
            // The first pixel inside the gutter, equal to the copy target above: column 1 of
            // 32-pixel tiles starts at 35.
            const std::int32_t x0 = c * (tw + 2) + 1, y0 = r * (th + 2) + 1;
            // The row above the tile repeats its first row, the row below its last.
            std::copy_n(&at(x0, y0), tw, &at(x0, y0 - 1));
            std::copy_n(&at(x0, y0 + th - 1), tw, &at(x0, y0 + th));
            // Runs over the tile's own rows only, which is why the corners are not written.
            for (std::int32_t y = y0; y < y0 + th; ++y) {
                at(x0 - 1, y) = at(x0, y);
                at(x0 + tw, y) = at(x0 + tw - 1, y);
            }
        }
    }
    // The gutters were written straight into the pixel buffer, so the bitmap has to be told of the
    // change.
    if (rows > 0 && cols > 0) dst->markChanged();
    return dst;
}

}  // namespace quarvel
