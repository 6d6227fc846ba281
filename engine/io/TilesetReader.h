#pragma once
// Reads "tileset" elements: the tileset and its tiles.

#include "engine/io/AbstractReader.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"

namespace quarvel {

class TilesetReader : public AbstractReader {
    RUNTIME_CLASS()
public:
    // Tile ids above this are skipped instead of growing the tile list.
    static constexpr std::int32_t MAX_TILE_ID = 65535;

    runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                xml::Node xml) override;
    virtual runtime::Ref<Tile> readTile(xml::Node xml, Tileset& parent);
};

}  // namespace quarvel
