// The by-name table of TileLayer.
#include "engine/layers/TileLayer.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/data/Scene.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/LiveTable.h"

namespace quarvel {

using platform::Point;
using platform::Rectangle;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// A grid of the layer (rows of cells) by name: row index -> a live row, and in
// a row, column index -> the cell. Cells are read and written in place.
template <class Cell>
Dynamic liveGrid(TileLayer& layer, CellGrid<Cell> TileLayer::*grid) {
    // The lambdas below hold this counted reference, so the layer lives at least as long as a view
    // of its grid. The member pointer lets the same code serve rows and autotileData.
    Ref<TileLayer> self(&layer);
    auto rows = make<runtime::LiveTable>();
    // Rejects keys that are not numbers, negative indices and indices past the end, so the callers
    // can index without a further check.
    auto inRange = [](std::size_t n, const Dynamic& key) { return key.isNumber() && key.toInt() >= 0 && static_cast<std::size_t>(key.toInt()) < n; };
    // Each read of a row makes a new view: reading row 2 twice gives two tables over the same
    // cells. A bad row index gives a null value.
    rows->get = [self, grid, inRange](const Dynamic& r) {
        if (!inRange(((*self).*grid).size(), r)) return Dynamic();
        const auto row = static_cast<std::size_t>(r.toInt());
        auto cells = make<runtime::LiveTable>();
        // The row is checked again on each access, because the view keeps only its index and looks
        // the grid up afresh.
        cells->get = [self, grid, row, inRange](const Dynamic& c) {
            auto& g = (*self).*grid;
            if (row >= g.size() || !inRange(g[row].size(), c)) return Dynamic();
            return runtime::toDynamic(g[row][static_cast<std::size_t>(c.toInt())]);
        };
        // The write goes straight into the cell. Unlike setTileAt it neither clears noTiles nor
        // resets or recomputes autotile pieces, and a column out of range is silently ignored.
        cells->set = [self, grid, row, inRange](const Dynamic& c, const Dynamic& v) {
            auto& g = (*self).*grid;
            if (row < g.size() && inRange(g[row].size(), c))
                g[row][static_cast<std::size_t>(c.toInt())] = runtime::fromDynamic<Cell>(v, runtime::CastMode::Lenient);
        };
        // Lists the column indices from 0, empty cells included, so a row of three cells gives 0,
        // 1, 2.
        cells->keys = [self, grid, row] {
            std::vector<Dynamic> out;
            auto& g = (*self).*grid;
            if (row < g.size())
                for (std::size_t c = 0; c < g[row].size(); ++c) out.emplace_back(static_cast<std::int32_t>(c));
            return out;
        };
        return Dynamic(cells);
    };
    // The outer table gets get and keys but no set: cells are replaced through the row views,
    // whole rows are not.
    rows->keys = [self, grid] {
        std::vector<Dynamic> out;
        for (std::size_t r = 0; r < ((*self).*grid).size(); ++r) out.emplace_back(static_cast<std::int32_t>(r));
        return out;
    };
    return Dynamic(rows);
}

Dynamic liveCacheSource() {
    using Cache = decltype(TileLayer::cacheSource);
    // The view fetches the address of the static map through a lambda and does not copy it, so
    // rectangles put in or replaced by name are those draw finds. Keys are the combined tileset
    // and tile numbers.
    return Dynamic(runtime::liveTable<Cache>(
        [] { return &TileLayer::cacheSource; }, [](const Dynamic& k) { return k.toInt(); },
        [](const Ref<Rectangle>& r) { return Dynamic(r); }, [](const Dynamic& v) { return v.as<Rectangle>(); }));
}

Dynamic liveFlagPoints() {
    using Points = std::remove_cvref_t<decltype(TileLayer::autotileFlagPointMap())>;
    // The table is shared by the layers' neighbour tests, so it is exposed as a const map with a
    // null converter in the place where liveCacheSource passes the one for writing.
    return Dynamic(runtime::liveTable<const Points>(
        [] { return &TileLayer::autotileFlagPointMap(); }, [](const Dynamic& k) { return k.toInt(); },
        [](const Ref<Point>& p) { return Dynamic(p); }, nullptr));
}

}  // namespace

// rows and autotileData are handed out as live views, made anew on each read. numRows and numCols
// are read-only by name because inGrid trusts them before the grids are indexed; a larger value
// would let an index run past the cells.
const runtime::ClassInfo& TileLayer::staticClass() {
    using B = runtime::ClassBuilder<TileLayer>;
    using T = TileLayer;
    static const runtime::ClassInfo& info = runtime::define<TileLayer>(
        "com.quarvel.models.scene.TileLayer", &platform::Sprite::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 // This reference lasts only for the factory call. The layer keeps the bare
                 // pointer, so something else must hold the scene for as long as the layer uses
                 // it.
                 Ref<Scene> scene = runtime::arg(a, 2).as<Scene>();
                 return make<TileLayer>(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toInt(), scene.get(),
                                        runtime::arg(a, 3).toInt(), runtime::arg(a, 4).toInt());
             })
                .field("layerID", &T::layerID)
                .field("zOrder", &T::zOrder)
                .computedField("rows", [](T& t) { return liveGrid(t, &T::rows); })
                .computedField("autotileData", [](T& t) { return liveGrid(t, &T::autotileData); })
                .field("grid", &T::grid)
                .computedField("scene", [](T& t) { return Dynamic(Ref<Scene>(t.scene)); })
                .readOnlyField("numRows", &T::numRows)
                .readOnlyField("numCols", &T::numCols)
                .field("blendName", &T::blendName)
                .field("bitmapData", &T::bitmapData)
                .field("pixels", &T::pixels)
                .field("flashPoint", &T::flashPoint)
                .field("noTiles", &T::noTiles)
                .method("reset", &T::reset)
                .method("clearBitmap", &T::clearBitmap)
                .method("setPosition", &T::setPosition)
                .method("mountGrid", &T::mountGrid)
                .method("setTileAt", &T::setTileAt, {Dynamic(true)})
                .method("getTileAt", &T::getTileAt)
                .method("updateAutotilesNear", &T::updateAutotilesNear)
                .method("updateAutotile", &T::updateAutotile)
                .method("draw", &T::draw)
                .staticValue("TILESET_CACHE_MULTIPLIER", [] { return Dynamic(TILESET_CACHE_MULTIPLIER); })
                .staticValue("cacheSource", &liveCacheSource)
                .staticValue("autotileFlagPointMap", &liveFlagPoints);
        });
    return info;
}

}  // namespace quarvel
