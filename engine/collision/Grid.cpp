/*
 * Tests boxes against a grid of solid and empty tiles, kept as rows that grow as cells are set.
 * setTile and setRect fill the cells; the collide methods work out the other side's box in pixels
 * and pass it to firstSolidCell, which turns it into a range of cells and stops at the first solid
 * one. check sends pixelmasks to their own method and leaves other kinds to Hitbox. usePositions
 * decides whether the tile methods read their arguments as pixels or as cells.
 */
#include "engine/collision/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/CollisionGroups.h"
#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Pixelmask.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

namespace {

// Truncation toward zero, kept inside the integer range.
std::int32_t trunc32(double v) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it and for
    // values outside the integer range.
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

}  // namespace

Grid::Grid(std::int32_t width, std::int32_t height, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t x,
           std::int32_t y)
    : Hitbox(MaskKind::Grid, 1, 1, 0, 0, true, 0) {
    // Refused before the divisions below, where a tile size of 0 would divide by zero.
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        throw runtime::ScriptError("Illegal Grid, sizes cannot be 0.");
    // Only whole tiles count: a width of 100 with tiles of 32 gives 3 columns, and the last 4
    // pixels belong to no cell although _width stays 100.
    columns = width / tileWidth;
    rows = height / tileHeight;
    tileW = tileWidth;
    tileH = tileHeight;
    _width = width;
    _height = height;
    _x = x;
    _y = y;
    groupID = CollisionGroups::TERRAIN_ID;
    // Rows start with no cells at all; setTile lengthens a row when a column needs it.
    data.assign(static_cast<std::size_t>(rows), {});
}

bool Grid::check(MaskKind key, Mask& other, bool& found) {
    if (key == MaskKind::Pixelmask) {
        // found reports that this kind of mask was handled, separately from whether it hit.
        found = true;
        return collidePixelmask(static_cast<Pixelmask&>(other));
    }
    return Hitbox::check(key, other, found);
}

bool Grid::checkTile(std::int32_t column, std::int32_t row) const {
    return column >= 0 && column <= columns - 1 && row >= 0 && row <= rows - 1;
}

bool Grid::cell(std::int32_t column, std::int32_t row) const {
    if (!checkTile(column, row)) return false;
    const auto& r = data[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < r.size() && r[static_cast<std::size_t>(column)];
}

void Grid::setTile(std::int32_t column, std::int32_t row, bool solidCell) {
    column = toCell(column, tileW);
    row = toCell(row, tileH);
    if (!checkTile(column, row)) return;
    auto& r = data[static_cast<std::size_t>(row)];
    // Setting column 5 in an empty row makes it 6 cells long, with the skipped ones empty. Code
    // that reads data directly must therefore check the length of the row.
    if (r.size() <= static_cast<std::size_t>(column)) r.resize(static_cast<std::size_t>(column) + 1, false);
    r[static_cast<std::size_t>(column)] = solidCell;
}

bool Grid::getTile(std::int32_t column, std::int32_t row) const {
    return cell(toCell(column, tileW), toCell(row, tileH));
}

void Grid::setRect(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height, bool solidCell) {
    if (width <= 0 || height <= 0) return;
    if (usePositions) {
        // Positions become cells once; the loop then walks cells.
        column = toCell(column, tileW);
        row = toCell(row, tileH);
        // A size smaller than one tile still covers one cell: with tiles of 32, a width of 20
        // divides to 0 and becomes 1, while 70 becomes 2.
        width = std::max(1, toCell(width, tileW));
        height = std::max(1, toCell(height, tileH));
    }
    // setTile converts its arguments too while usePositions is on, so cell 3 with tiles of 32
    // would be divided again and become 0. The flag is off during the loop and put back
    // afterwards.
    bool saved = usePositions;
    usePositions = false;
    // The last row and column are inclusive: column 2 with width 3 ends at 4. Clipping to the grid
    // keeps an oversized rectangle from looping over cells that do not exist.
    std::int32_t r1 = std::min(row + height - 1, rows - 1), c1 = std::min(column + width - 1, columns - 1);
    for (std::int32_t r = std::max(row, 0); r <= r1; ++r)
        for (std::int32_t c = std::max(column, 0); c <= c1; ++c) setTile(c, r, solidCell);
    usePositions = saved;
}

bool Grid::firstSolidCell(double left, double top, double width, double height, std::int32_t& column,
                          std::int32_t& row) const {
    // The 1 taken off makes the far edge inclusive: with tiles of 32, a box at 0 of width 32 ends
    // at pixel 31 and stays in cell 0, while one at 30 of width 10 ends at 39 and covers cells 0
    // and 1.
    std::int32_t c0 = trunc32(left / tileW), c1 = trunc32((left + width - 1) / tileW);
    std::int32_t r0 = trunc32(top / tileH), r1 = trunc32((top + height - 1) / tileH);
    // Cells outside the grid are empty: only the part inside is visited.
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, columns - 1);
    r1 = std::min(r1, rows - 1);
    for (std::int32_t r = r0; r <= r1; ++r) {
        const auto& rowData = data[static_cast<std::size_t>(r)];
        // A row may be shorter than the grid is wide; an empty one gives -1 here, so its loop does
        // not run.
        std::int32_t last = std::min(c1, static_cast<std::int32_t>(rowData.size()) - 1);
        for (std::int32_t c = c0; c <= last; ++c) {
            if (rowData[static_cast<std::size_t>(c)]) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// Places the hitbox in the scene by its parent's box plus its own offset; a hitbox without a
// parent has no place there and never hits.
bool Grid::collideHitbox(Hitbox& other) {
    if (!other.parent) return false;
    std::int32_t c = 0, r = 0;
    if (!firstSolidCell(other.parent->maskColX() + other._x, other.parent->maskColY() + other._y, other._width,
                        other._height, c, r))
        return false;
    // The bounds become the tile that was hit: column 2, row 1 with tiles of 32 gives x 64 and y
    // 32. They are written only on a hit, so after a miss they still describe an earlier one.
    lastBounds->x = c * tileW;
    lastBounds->y = r * tileH;
    lastBounds->width = tileW;
    lastBounds->height = tileH;
    other.lastColID = groupID;
    return true;
}

// Tests the whole box of the other mask's parent, measured from the grid's parent, and only
// answers yes or no: unlike collideHitbox it leaves lastBounds and lastColID alone.
bool Grid::collideMask(Mask& other) {
    if (!other.parent) return false;
    // A grid without a parent sits at the scene origin.
    double px = parent ? parent->maskColX() : 0, py = parent ? parent->maskColY() : 0;
    std::int32_t c = 0, r = 0;
    return firstSolidCell(other.parent->maskColX() - px, other.parent->maskColY() - py, other.parent->maskWidth(),
                          other.parent->maskHeight(), c, r);
}

// Reports no hit whatever the cells hold, and writes a trace line on each call.
bool Grid::collidePixelmask(Pixelmask&) {
    QTRACE("Pixelmasks will not work in targets other than flash due to hittest not being implemented in openfl.");
    return false;
}

}  // namespace quarvel
