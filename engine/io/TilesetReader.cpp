/*
 * Turns one XML element into a Tileset filled with Tile objects, and makes the tile step callable
 * by name through the runtime class table. The tileset is created first with an empty list,
 * because each tile is built with a pointer to its parent. Child elements are then read in
 * document order and stored at the index equal to their id, and the tilesheet is set up last. A
 * missing required attribute raises an XmlError that ends the whole read.
 */
#include "engine/io/TilesetReader.h"

#include "engine/io/ReaderUtils.h"
#include "engine/data/GameModel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

Ref<Resource> TilesetReader::read(std::int32_t ID, std::int32_t atlasID, std::string, std::string name, xml::Node xml) {
    const std::string owner = "tileset " + std::to_string(ID);
    const std::int32_t across = xml::integer(xml, "across");
    const std::int32_t down = xml::integer(xml, "down");
    const std::int32_t tw = readers::size(xml, "tw", owner);
    const std::int32_t th = readers::size(xml, "th", owner);
    auto tileset = make<Tileset>(ID, atlasID, std::move(name), across, down, tw, th, std::vector<Ref<Tile>>{});
    if (across < 1) QTRACE(owner + ": across " + std::to_string(across) + " read as 1 column");
    for (xml::Node child : xml::elements(xml)) {
        const std::int32_t id = xml::integer(child, "id");
        // Read before the id is checked, so a tile that is then skipped still needs its required
        // attributes.
        Ref<Tile> tile = readTile(child, *tileset);
        if (id < 0) continue;
        if (id > MAX_TILE_ID) {
            QTRACE(owner + ": tile id " + std::to_string(id) + " above " + std::to_string(MAX_TILE_ID) + " skipped");
            continue;
        }
        auto index = static_cast<std::size_t>(id);
        // Grows only as far as the id needs: ids 0 and then 3 give a list of 4 with null entries
        // at 1 and 2. A repeated id replaces the earlier tile.
        if (index >= tileset->tiles.size()) tileset->tiles.resize(index + 1);
        tileset->tiles[index] = tile;
    }
    tileset->setupTilesheet();
    return tileset;
}

Ref<Tile> TilesetReader::readTile(xml::Node xml, Tileset& parent) {
    const std::int32_t id = xml::integer(xml, "id");
    const std::int32_t collision = xml::integer(xml, "collision");
    const std::int32_t frames = xml::integer(xml, "frames");
    std::string metadata = xml::text(xml, "data");
    std::vector<std::int32_t> durations = readers::stepDurations(xml, "durations");
    Ref<AutotileFormat> format;
    // Optional: without the attribute, or with an id the model does not hold, the format stays
    // null.
    if (xml::has(xml, "autotile")) {
        GameModel* model = GameModel::get();
        auto it = model->autotileFormats.find(xml::integer(xml, "autotile"));
        if (it != model->autotileFormats.end()) format = it->second;
    }
    // Stays null without the attribute. Otherwise each listed number maps to itself, so "3,5"
    // gives 3 to 3 and 5 to 5, and a piece without a number adds 0.
    Ref<runtime::IntMap> merge;
    if (xml::has(xml, "autotileMerge")) {
        merge = make<runtime::IntMap>();
        for (const std::string& piece : xml::list(xml, "autotileMerge")) {
            const std::int32_t k = xml::toInt(piece);
            merge->set(k, k);
        }
    }
    return make<Tile>(id, collision, std::move(metadata), frames, std::move(durations), format, merge, &parent);
}

const runtime::ClassInfo& TilesetReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<TilesetReader>(
        "com.quarvel.io.TilesetReader", &AbstractReader::staticClass(),
        [](runtime::ClassBuilder<TilesetReader>& b) {
            b.constructor<>().method("readTile", 2, [](TilesetReader& r, runtime::Args args) {
                Ref<Tileset> parent = runtime::arg(args, 1).as<Tileset>();
                if (!parent) return Dynamic();
                // Declared outside the call so that a document elementFrom stores here outlives
                // readTile.
                std::unique_ptr<xml::Document> keep;
                return Dynamic(r.readTile(elementFrom(runtime::arg(args, 0), keep), *parent));
            });
        });
    return info;
}

}  // namespace quarvel
