#pragma once
// The tile grid of one scene layer and the display object that shows it. Each
// cell holds a shared Tile (or null) and, for autotiles, the index of the piece
// to show. Cells are addressed row before column; the constructor takes columns
// before rows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/collision/Grid.h"
#include "engine/layers/CellGrid.h"
#include "engine/data/Tile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class Scene;

class TileLayer : public platform::Sprite {
    RUNTIME_CLASS()
public:
    TileLayer(std::int32_t layerID, std::int32_t zOrder, Scene* scene, std::int32_t numCols, std::int32_t numRows);

    std::int32_t layerID = 0;
    std::int32_t zOrder = 0;
    // rows[row][col]
    CellGrid<runtime::Ref<Tile>> rows;
    CellGrid<std::int32_t> autotileData;
    runtime::Ref<Grid> grid;
    // The scene owns its layers; not a counted reference.
    Scene* scene = nullptr;
    std::int32_t numRows = 0;
    std::int32_t numCols = 0;
    // "NORMAL", "ADD", "MULTIPLY" or "SCREEN"; anything else draws as "NORMAL".
    std::string blendName = "NORMAL";
    runtime::Ref<platform::BitmapData> bitmapData;
    runtime::Ref<platform::BitmapData> pixels;
    runtime::Ref<platform::Point> flashPoint;
    bool noTiles = true;

    static constexpr std::int32_t TILESET_CACHE_MULTIPLIER = 1000000;
    // Source rectangles by tileset id * TILESET_CACHE_MULTIPLIER + tile id, kept for the run.
    static std::map<std::int32_t, runtime::Ref<platform::Rectangle>> cacheSource;
    // Neighbour flag -> (column offset, row offset).
    static const std::map<std::int32_t, runtime::Ref<platform::Point>>& autotileFlagPointMap();

    virtual void reset();
    virtual void clearBitmap() {}
    virtual void setPosition(std::int32_t, std::int32_t) {}
    // Puts the collision grid into the scene as an invisible terrain actor.
    virtual void mountGrid();
    virtual void setTileAt(std::int32_t row, std::int32_t col, const runtime::Ref<Tile>& tile,
                           bool updateAutotiles = true);
    virtual runtime::Ref<Tile> getTileAt(std::int32_t row, std::int32_t col) const;
    virtual void updateAutotilesNear(std::int32_t row, std::int32_t col);
    virtual void updateAutotile(std::int32_t row, std::int32_t col);
    // Redraws the cells under the view (screen pixels; the sign is ignored).
    virtual void draw(std::int32_t viewX, std::int32_t viewY);

    bool inGrid(std::int32_t row, std::int32_t col) const {
        return col >= 0 && row >= 0 && col < numCols && row < numRows;
    }
    // The tile-sheet blend flag of blendName.
    std::int32_t blendFlags() const;
};

}  // namespace quarvel
