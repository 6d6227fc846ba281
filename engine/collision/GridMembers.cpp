// The by-name table of Grid.
#include "engine/collision/Grid.h"

#include "engine/collision/Pixelmask.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& Grid::staticClass() {
    using B = runtime::ClassBuilder<Grid>;
    static const runtime::ClassInfo& info =
        runtime::define<Grid>("com.quarvel.models.collision.Grid", &Hitbox::staticClass(), [](B& b) {
            b.constructor<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>({0, 0})
                .field("usePositions", &Grid::usePositions)
                .field("columns", &Grid::columns)
                .field("rows", &Grid::rows)
                .property("tileWidth", &Grid::get_tileWidth, nullptr)
                .property("tileHeight", &Grid::get_tileHeight, nullptr)
                .method("checkTile", &Grid::checkTile)
                .method("setTile", &Grid::setTile, {0, 0, true})
                .method("clearTile", &Grid::clearTile, {0, 0})
                .method("getTile", &Grid::getTile, {0, 0})
                .method("setRect", &Grid::setRect, {0, 0, 1, 1, true})
                .method("clearRect", &Grid::clearRect, {0, 0, 1, 1})
                .method("get_tileWidth", &Grid::get_tileWidth)
                .method("get_tileHeight", &Grid::get_tileHeight)
                .method("collidePixelmask", 1, [](Grid& g, runtime::Args a) {
                    return collideByName(g, &Grid::collidePixelmask, runtime::arg(a, 0));
                });
        });
    return info;
}

}  // namespace quarvel
