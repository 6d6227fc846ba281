#pragma once
// A tileset: one sheet image and the tile kinds cut from it. The sheet is
// converted to a copy with a one-pixel extruded gutter around every tile before
// the platform tile sheet is built over it.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/data/Resource.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Rectangle.h"

namespace quarvel {

class Tile;

class Tileset : public Resource {
    RUNTIME_CLASS()
public:
    // Scratch rectangle of getImageSourceForTile; replaced by every construction.
    static runtime::Ref<platform::Rectangle> temp;

    Tileset(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t framesAcross,
            std::int32_t framesDown, std::int32_t tileWidth, std::int32_t tileHeight,
            std::vector<runtime::Ref<Tile>> tiles);
    ~Tileset() override;

    std::int32_t framesAcross = 0;
    std::int32_t framesDown = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    // At the index of their tile id; null where no tile has that id.
    std::vector<runtime::Ref<Tile>> tiles;
    runtime::Ref<platform::BitmapData> pixels;
    runtime::Ref<platform::Tilesheet> tilesheet;
    // The draw record [x, y, sheet index] reused for every tile of this set.
    std::vector<double> data;
    // Tile id -> index of its rectangle in `tilesheet`.
    std::map<std::int32_t, std::int32_t> sheetMap;

    void loadGraphics() override;
    void unloadGraphics() override;
    virtual void setupTilesheet();
    // The tile's rectangle (scaled) inside the gutter copy of the sheet.
    virtual runtime::Ref<platform::Rectangle> getImageSourceForTile(std::int32_t id, std::int32_t w, std::int32_t h);
    // The sheet with a one-pixel border extruded around every tile.
    virtual runtime::Ref<platform::BitmapData> convertPixels(const runtime::Ref<platform::BitmapData>& src);

    // The tile of that id, or null.
    runtime::Ref<Tile> tile(std::int32_t id) const;
    std::string key() const { return std::to_string(ID) + ".png"; }

private:
    // src (cols x rows tiles of tw x th) with a gutter around every tile.
    static runtime::Ref<platform::BitmapData> withGutters(const platform::BitmapData& src, std::int32_t tw,
                                                          std::int32_t th, std::int32_t cols, std::int32_t rows);
};

}  // namespace quarvel
