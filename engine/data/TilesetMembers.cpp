// The by-name table of Tileset.
#include "engine/data/Tileset.h"

#include "engine/data/Tile.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using platform::Rectangle;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Describes Tileset to the by-name layer, with Resource's table as its parent. The static local is
// set up on the first call and later calls return the same reference.
const runtime::ClassInfo& Tileset::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<Tileset>(
        "com.quarvel.models.scene.Tileset", &Resource::staticClass(), [](runtime::ClassBuilder<Tileset>& b) {
            // Positional arguments follow the constructor: 0 ID, 1 atlasID, 2 name, 3 and 4 frames
            // across and down, 5 and 6 tile width and height, 7 the tile list.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 std::vector<Ref<Tile>> tiles;
                 // Entries are pushed in order with none skipped, because a tile's position in the
                 // vector is its id: dropping one at index 3 would move tile 4 to index 3. An
                 // argument that gives no array leaves the set without tiles.
                 if (Ref<runtime::Array> list = runtime::arg(args, 7).asArray())
                     for (const Dynamic& d : list->items) tiles.push_back(d.as<Tile>());
                 // A null name turns into an empty string here and never reaches toString().
                 const Dynamic& n = runtime::arg(args, 2);
                 return make<Tileset>(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                      n.isNull() ? std::string() : n.toString(), runtime::arg(args, 3).toInt(),
                                      runtime::arg(args, 4).toInt(), runtime::arg(args, 5).toInt(),
                                      runtime::arg(args, 6).toInt(), std::move(tiles));
             })
                .field("framesAcross", &Tileset::framesAcross)
                .field("framesDown", &Tileset::framesDown)
                .field("tileWidth", &Tileset::tileWidth)
                .field("tileHeight", &Tileset::tileHeight)
                .computedField("tiles",
                               [](Tileset& t) {
                                   // The array is built anew on every read, at the same indexes as
                                   // the vector, so adding or removing entries in it leaves the
                                   // tileset's own list unchanged.
                                   auto a = make<runtime::Array>();
                                   for (const auto& x : t.tiles) a->push(Dynamic(x));
                                   return Dynamic(a);
                               })
                .field("pixels", &Tileset::pixels)
                .field("tilesheet", &Tileset::tilesheet)
                .computedField("data",
                               [](Tileset& t) {
                                   // The numbers are copied, so writing to this array does not
                                   // alter the draw record.
                                   auto a = make<runtime::Array>();
                                   for (double v : t.data) a->push(v);
                                   return Dynamic(a);
                               })
                .computedField("sheetMap",
                               [](Tileset& t) {
                                   // Also a copy: tile ids stay the keys and sheet indexes the
                                   // values, and later changes to sheetMap do not show in a map
                                   // read earlier.
                                   auto m = make<runtime::IntMap>();
                                   for (const auto& [k, v] : t.sheetMap) m->set(k, v);
                                   return Dynamic(m);
                               })
                .method("setupTilesheet", &Tileset::setupTilesheet)
                .method("getImageSourceForTile", &Tileset::getImageSourceForTile)
                .method("convertPixels", &Tileset::convertPixels)
                .staticValue(
                    "temp", [] { return Dynamic(Tileset::temp); },
                    [](const Dynamic& v) { Tileset::temp = v.as<Rectangle>(); });
        });
    return info;
}

}  // namespace quarvel
