/*
 * Keeps a layer's grid of tiles and draws the part of it under the view. setTileAt stores a tile
 * and, when an autotile enters or leaves the cell, has the surrounding 3 by 3 block recomputed:
 * differing neighbours become flags, and the flags select a piece index kept in autotileData. draw
 * reads rows and autotileData side by side, so the two must change together. The source rectangles
 * it looks up sit in a static cache shared by the layers.
 */
#include "engine/layers/TileLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/data/AutotileFormat.h"
#include "engine/data/Scene.h"
#include "engine/layers/SceneHost.h"
#include "engine/data/Tileset.h"
#include "engine/layers/RegularLayer.h"
#include "engine/run/GameSettings.h"
#include "engine/run/RunValues.h"
#include "platform/display/Tilesheet.h"
#include "runtime/Number.h"

namespace quarvel {

using platform::Point;
using platform::Rectangle;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// A null entry does not count as cached: draw asks for that rectangle again the next time it meets
// the tile.
std::map<std::int32_t, Ref<Rectangle>> TileLayer::cacheSource;

const std::map<std::int32_t, Ref<Point>>& TileLayer::autotileFlagPointMap() {
    // Offsets are in cells with y growing downwards, so the top left corner is (-1, -1).
    static const std::map<std::int32_t, Ref<Point>> table = {
        {Autotile::CORNER_TL, make<Point>(-1, -1)}, {Autotile::CORNER_TR, make<Point>(1, -1)},
        {Autotile::CORNER_BL, make<Point>(-1, 1)},  {Autotile::CORNER_BR, make<Point>(1, 1)},
        {Autotile::SIDE_T, make<Point>(0, -1)},     {Autotile::SIDE_B, make<Point>(0, 1)},
        {Autotile::SIDE_L, make<Point>(-1, 0)},     {Autotile::SIDE_R, make<Point>(1, 0)},
    };
    return table;
}

TileLayer::TileLayer(std::int32_t layerID, std::int32_t zOrder, Scene* scene, std::int32_t numCols,
                     std::int32_t numRows)
    : layerID(layerID),
      zOrder(zOrder),
      scene(scene),
      numRows(std::max(0, numRows)),
      numCols(std::max(0, numCols)),
      flashPoint(make<Point>(0, 0)) {
    // The sizes come from the members, not the parameters of the same name: those may be negative,
    // and a negative count cast to size_t would become huge.
    rows.assign(static_cast<std::size_t>(this->numRows), static_cast<std::size_t>(this->numCols));
    autotileData.assign(static_cast<std::size_t>(this->numRows), static_cast<std::size_t>(this->numCols), 0);
}

void TileLayer::reset() { setAlpha(1); }

void TileLayer::mountGrid() {
    if (!grid) return;
    if (SceneHost* host = SceneHost::current()) host->mountTerrainGrid(grid);
}

// Null means either an empty cell or a position outside the grid; callers that must tell them
// apart check inGrid first.
Ref<Tile> TileLayer::getTileAt(std::int32_t row, std::int32_t col) const {
    if (!inGrid(row, col)) return nullptr;
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// Positions outside the grid are ignored. The first non-null tile clears noTiles, which lets draw
// run; removing tiles does not set it again.
void TileLayer::setTileAt(std::int32_t row, std::int32_t col, const Ref<Tile>& tile, bool updateAutotiles) {
    if (!inGrid(row, col)) return;
    if (noTiles && tile) noTiles = false;
    auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
    // A reference into the grid, not a copy: the autotile test has to read it before the cell is
    // overwritten, or it would see the new tile.
    const Ref<Tile>& old = rows[r][c];
    // Neighbours change only when an autotile enters or leaves the cell.
    if (updateAutotiles) updateAutotiles = (old && !old->autotiles.empty()) || (tile && !tile->autotiles.empty());
    rows[r][c] = tile;
    // The old piece belonged to the previous tile. An autotile placed with updateAutotiles false
    // keeps this marker until updateAutotile runs for the cell.
    autotileData[r][c] = Autotile::NO_AUTOTILE_DATA;
    if (updateAutotiles) updateAutotilesNear(row, col);
}

// The block includes the cell itself and is clipped to the grid: for row 0, column 0 only the four
// cells in rows 0 to 1 and columns 0 to 1 are updated.
void TileLayer::updateAutotilesNear(std::int32_t row, std::int32_t col) {
    for (std::int32_t r = row - 1; r <= row + 1; ++r)
        for (std::int32_t c = col - 1; c <= col + 1; ++c)
            if (inGrid(r, c)) updateAutotile(r, c);
}

void TileLayer::updateAutotile(std::int32_t row, std::int32_t col) {
    Ref<Tile> tile = getTileAt(row, col);
    if (!tile || tile->autotiles.empty()) return;
    std::int32_t flags = 0;
    for (const auto& [flag, offset] : autotileFlagPointMap()) {
        std::int32_t c = col + static_cast<std::int32_t>(offset->x), r = row + static_cast<std::int32_t>(offset->y);
        // A flag means "a different tile is there", and an empty neighbour counts as different.
        // Positions outside the grid set no flag, so an autotile at the layer's edge looks as if
        // it went on beyond it.
        if (inGrid(r, c) && getTileAt(r, c) != tile) flags |= flag;
    }
    // Piece 0 is the fallback for a tile without a format and for flags beyond the end of
    // animIndex.
    std::int32_t piece = 0;
    if (tile->autotileFormat) {
        const auto& index = tile->autotileFormat->animIndex;
        if (flags >= 0 && static_cast<std::size_t>(flags) < index.size()) piece = index[static_cast<std::size_t>(flags)];
    }
    autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = piece;
}

// The comparison is exact, so a lower-case "add" draws as normal.
std::int32_t TileLayer::blendFlags() const {
    if (blendName == "ADD") return platform::Tilesheet::TILE_BLEND_ADD;
    if (blendName == "MULTIPLY") return platform::Tilesheet::TILE_BLEND_MULTIPLY;
    if (blendName == "SCREEN") return platform::Tilesheet::TILE_BLEND_SCREEN;
    return platform::Tilesheet::TILE_BLEND_NORMAL;
}

void TileLayer::draw(std::int32_t viewX, std::int32_t viewY) {
    if (noTiles || !scene) return;
    const double S = RunValues::SCALE;
    const std::int32_t tw = scene->tileWidth, th = scene->tileHeight;
    // Both tile sizes and the scale are divisors below; writing the test as !(S > 0) also stops a
    // NaN scale.
    if (tw <= 0 || th <= 0 || !(S > 0)) return;
    graphics().clear();
    // The view's corner in the layer; a layer shown right of the screen's edge starts at its first cell.
    const double vx = std::max(0.0, -static_cast<double>(viewX)), vy = std::max(0.0, -static_cast<double>(viewY));
    // Undoes the scale, then counts whole tiles: viewX = -100 with scale 2 and 32-pixel tiles
    // gives 100 / 2 / 32 = 1.56, so column 1 is the first drawn.
    const std::int32_t startCol = runtime::truncate(vx / S / tw);
    const std::int32_t startRow = runtime::truncate(vy / S / th);
    // Both divisions drop a fraction, together up to nearly two tiles, hence the 2. With startCol
    // 1, a width of 650 and 32-pixel tiles the end is 1 + 20 + 2 = 23, so columns 1 to 22 are
    // drawn if the grid has them.
    const std::int32_t endCol = std::min(numCols, startCol + RunValues::screenWidth / tw + 2);
    const std::int32_t endRow = std::min(numRows, startRow + RunValues::screenHeight / th + 2);
    const bool smooth = GameSettings::antialias();
    const std::int32_t flags = blendFlags();

    for (std::int32_t row = startRow; row < endRow; ++row) {
        for (std::int32_t col = startCol; col < endCol; ++col) {
            Ref<Tile> t = getTileAt(row, col);
            if (!t || !t->parent) continue;
            Tileset& set = *t->parent;
            // Tile 45 of set 3 gets key 3000045. Keys stay distinct only while tile ids lie
            // between 0 and 999999.
            const std::int32_t key = set.ID * TILESET_CACHE_MULTIPLIER + t->tileID;
            auto cached = cacheSource.find(key);
            if (cached == cacheSource.end() || !cached->second || t->updateSource) {
                // Tiles with their own pixels or autotiles supply the rectangle themselves; the
                // others take it from their tileset.
                if (t->pixels || !t->autotiles.empty()) {
                    cacheSource[key] = t->getSource(tw, th);
                    t->updateSource = false;
                } else {
                    cacheSource[key] = set.getImageSourceForTile(t->tileID, tw, th);
                }
                cached = cacheSource.find(key);
            }
            if (!cached->second) continue;
            if (!t->autotiles.empty()) {
                std::int32_t piece = autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                // A stored piece outside the list draws nothing.
                if (piece < 0 || static_cast<std::size_t>(piece) >= t->autotiles.size()) continue;
                // From here t is the piece, so pixels, data, currFrame and tileID are the piece's
                // own, while set is still the tileset of the tile in the grid.
                t = t->autotiles[static_cast<std::size_t>(piece)];
                if (!t) continue;
            }
            pixels = t->pixels ? t->pixels : set.pixels;
            flashPoint->x = col * tw * S;
            flashPoint->y = row * th * S;
            // The tileset's own buffer, reused for each of its cells as x, y and frame, so it must
            // be filled and drawn before the next cell overwrites it.
            std::vector<double>& r = set.data;
            if (r.size() < 3) r.resize(3);
            r[0] = flashPoint->x;
            r[1] = flashPoint->y;
            platform::Tilesheet* sheet = nullptr;
            // A tile with its own sheet shows its current frame; otherwise the tileset's sheet is
            // used with the frame listed for the tile id, or 0 if none is listed.
            if (t->data) {
                r[2] = t->currFrame;
                sheet = t->data.get();
            } else {
                auto it = set.sheetMap.find(t->tileID);
                r[2] = it == set.sheetMap.end() ? 0 : it->second;
                sheet = set.tilesheet.get();
            }
            if (!sheet) continue;
            sheet->drawTiles(graphics(), r, smooth, flags);
        }
    }
}

}  // namespace quarvel
