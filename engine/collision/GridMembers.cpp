// The by-name table of Grid.
#include "engine/collision/Grid.h"

#include <cmath>

#include "engine/collision/Pixelmask.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "engine/utils/Utils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/LiveTable.h"
#include "runtime/Trace.h"

namespace quarvel {

// The table is built on the first call and kept in a function-local static, so each later call
// returns the same reference. Hitbox::staticClass() is evaluated as an argument, which means the
// parent's table is obtained before this one is defined.
const runtime::ClassInfo& Grid::staticClass() {
    using B = runtime::ClassBuilder<Grid>;
    static const runtime::ClassInfo& info =
        runtime::define<Grid>("com.quarvel.models.collision.Grid", &Hitbox::staticClass(), [](B& b) {
            b.constructor<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>({0, 0})
                .field("usePositions", &Grid::usePositions)
                .field("columns", &Grid::columns)
                .field("rows", &Grid::rows)
                // The cells by row, then column: read-only views of the grid's own.
                .computedField("data",
                               [](Grid& g) {
                                   // The closures below capture this reference, not g, because
                                   // they run after this getter has returned.
                                   runtime::Ref<Grid> self(&g);
                                   auto rows = runtime::make<runtime::LiveTable>();
                                   // Looking up a row hands back another live view, not a copy of
                                   // the cells, so later changes to the grid show through a row
                                   // fetched earlier.
                                   rows->get = [self](const runtime::Dynamic& key) -> runtime::Dynamic {
                                       const std::int32_t r = key.toInt();
                                       // Keys that are not numbers or lie outside the rows give an
                                       // empty value. With 3 rows, key 2 gives a row, while 3 and
                                       // -1 give nothing.
                                       if (!key.isNumber() || r < 0 || static_cast<std::size_t>(r) >= self->data.size())
                                           return {};
                                       return runtime::Dynamic(runtime::liveList<std::vector<bool>>(
                                           [self, r]() -> std::vector<bool>* {
                                               // The row is looked up by index again on each
                                               // access. A pointer kept from the first lookup would
                                               // dangle once data is resized; this way a row that
                                               // has gone yields null.
                                               const auto row = static_cast<std::size_t>(r);
                                               return row < self->data.size() ? &self->data[row] : nullptr;
                                           },
                                           [](bool cell) { return runtime::Dynamic(cell); }));
                                   };
                                   rows->keys = [self] {
                                       std::vector<runtime::Dynamic> out;
                                       // Row numbers are counted from the present size at each
                                       // call, so the keys follow a grid whose rows have changed.
                                       for (std::size_t r = 0; r < self->data.size(); ++r)
                                           out.emplace_back(static_cast<std::int32_t>(r));
                                       return out;
                                   };
                                   return runtime::Dynamic(rows);
                               })
                // The cell size as a rectangle at (0, 0): a copy; setting one changes
                // the cell size (a size that is not a positive number is refused).
                .computedField(
                    "_tile", [](Grid& g) { return runtime::Dynamic(runtime::make<platform::Rectangle>(0, 0, g.tileW, g.tileH)); },
                    [](Grid& g, const runtime::Dynamic& v) {
                        // A value that is not a rectangle leaves r null, and the test below then
                        // refuses it.
                        const runtime::Ref<platform::Rectangle> r = v.as<platform::Rectangle>();
                        // The finite test is what keeps infinity out, since it would pass the
                        // comparison with zero. Both sides are checked before either is stored, so
                        // a refused value leaves the old cell size whole: 16 by 8 is taken, 16 by
                        // 0 changes nothing. The rectangle's own x and y are ignored.
                        if (r && std::isfinite(r->width) && std::isfinite(r->height) && r->width > 0 && r->height > 0) {
                            g.tileW = r->width;
                            g.tileH = r->height;
                        } else {
                            QTRACE("Grid._tile: a cell size must be a rectangle of positive width and height");
                        }
                    })
                // The engine-wide scratch objects the grid's tests share.
                .computedField("_rect", [](Grid&) { return runtime::Dynamic(Utils::rect); })
                .computedField("_point", [](Grid&) { return runtime::Dynamic(Utils::point); })
                .computedField("_point2", [](Grid&) { return runtime::Dynamic(Utils::point2); })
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
                // The axis with its coordinates in increasing order, into point.
                .method("squareProjection", 2,
                        [](Grid&, runtime::Args a) {
                            // Both arguments must be points; otherwise nothing is written.
                            const runtime::Ref<platform::Point> axis = runtime::arg(a, 0).as<platform::Point>();
                            const runtime::Ref<platform::Point> point = runtime::arg(a, 1).as<platform::Point>();
                            if (axis && point) {
                                // Both coordinates are copied before point is written because axis
                                // and point may be the same object. With (5, 2) passed as both,
                                // reading axis->x after the first write would give 2 and the 5
                                // would be lost.
                                const double x = axis->x, y = axis->y;
                                // The smaller coordinate goes to x and the larger to y, so an axis
                                // of (5, 2) gives (2, 5).
                                point->x = x < y ? x : y;
                                point->y = x < y ? y : x;
                            }
                            // The caller reads the answer from point; the return value is empty
                            // either way.
                            return runtime::Dynamic();
                        })
                .method("collidePixelmask", 1, [](Grid& g, runtime::Args a) {
                    // The conversion to Pixelmask inside collideByName needs the complete class,
                    // hence the include of its header above.
                    return collideByName(g, &Grid::collidePixelmask, runtime::arg(a, 0));
                });
        });
    return info;
}

}  // namespace quarvel
