/*
 * Checks the tile layer and the containers around it: the CellGrid storage under its rows, tile
 * placement with neighbour masks, drawing, scrolling and access by name through reflection. The
 * fixture builds a scene of 32-pixel tiles and an autotile whose stored piece numbers can be read
 * as masks, and the tests put these into small layers and read back the public grids, the graphics
 * batches or the display position. Engine::SCALE, the screen size and TileLayer::cacheSource are
 * static, so a test that changes one of them puts it back before it ends.
 */
#include <string>

#include "engine/layers/Layer.h"
#include "engine/data/AutotileFormat.h"
#include "engine/layers/CellGrid.h"
#include "tests/engine/io/SceneFixture.h"

using quarvel::Autotile;
using quarvel::Layer;
using quarvel::Scene;
using quarvel::TileLayer;
using runtime::make;
using runtime::Ref;
using scenetest::SceneTest;

class TileLayerTest : public SceneTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: tileset, used below, is not made in this class.
        SceneTest::SetUp();
        scene = make<Scene>(1, "Grid");
        scene->tileWidth = scene->tileHeight = 32;
        // An autotile whose piece index is its neighbour mask.
        auto format = make<quarvel::AutotileFormat>();
        // 256 entries cover every combination of eight neighbour bits. Because entry i holds i, a
        // value such as 196 in autotileData can be compared directly with a sum of SIDE_ and
        // CORNER_ flags.
        format->animIndex.resize(256);
        for (int i = 0; i < 256; ++i) format->animIndex[static_cast<std::size_t>(i)] = i;
        autotile = make<quarvel::Tile>(7, -1, "", 0, std::vector<std::int32_t>{}, format, nullptr, tileset.get());
        autotile->autotiles.push_back(plain);
    }
    Ref<Scene> scene;
    Ref<quarvel::Tile> autotile;
};

TEST(CellGridTest, CellsLieRowAfterRowAndACopyIsItsOwn) {
    struct Size {
        std::size_t rows, cols;
    };
    // The sizes include the degenerate shapes: no rows at all, three rows without a cell, one row
    // and one column. 3 x 0 must still report three rows when iterated, although its block of
    // cells is empty.
    for (const Size size : {Size{0, 0}, Size{3, 0}, Size{1, 5}, Size{5, 1}, Size{4, 7}}) {
        SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.cols));
        quarvel::CellGrid<int> g(size.rows, size.cols, -1);
        ASSERT_EQ(g.size(), size.rows);
        std::size_t rowsSeen = 0;
        for (auto row : g) {
            EXPECT_EQ(row.size(), size.cols);
            ++rowsSeen;
        }
        EXPECT_EQ(rowsSeen, size.rows);
        for (std::size_t r = 0; r < size.rows; ++r)
            for (std::size_t c = 0; c < size.cols; ++c) g[r][c] = static_cast<int>(r * 100 + c);
        // Row after row in the block, each row from its own first cell.
        ASSERT_EQ(g.cells().size(), size.rows * size.cols);
        // Undoes the numbering used for filling: in the 4 x 7 grid, i = 9 gives 9 / 7 = 1 and 9 %
        // 7 = 2, so the cell must hold 102. With zero columns the block is empty, so the division
        // by size.cols is never reached.
        for (std::size_t i = 0; i < g.cells().size(); ++i)
            EXPECT_EQ(g.cells()[i], static_cast<int>(i / size.cols * 100 + i % size.cols));

        const quarvel::CellGrid<int> copy = g;
        EXPECT_EQ(copy, g);
        // The indices below are unsigned, so rows - 1 or cols - 1 would wrap round to a huge
        // number in an empty grid.
        if (size.rows * size.cols == 0) continue;
        // Writing to the source after the copy was taken tells a deep copy from a shared block: at
        // 4 x 7 the copy must keep 306 in its last cell while g now holds 42.
        g[size.rows - 1][size.cols - 1] = 42;
        EXPECT_EQ(copy[size.rows - 1][size.cols - 1], static_cast<int>((size.rows - 1) * 100 + size.cols - 1));
        EXPECT_FALSE(copy == g);
        g.assign(size.rows, size.cols, 0);
        for (int v : g.cells()) EXPECT_EQ(v, 0);
    }
    // Same cells in another shape is another grid.
    EXPECT_FALSE(quarvel::CellGrid<int>(2, 3) == quarvel::CellGrid<int>(3, 2));
}

TEST_F(TileLayerTest, CellsOutsideTheGridAreIgnored) {
    // The constructor takes columns before rows, while setTileAt and getTileAt take the row first.
    // This layer therefore has rows 0 to 2 and columns 0 to 3.
    auto l = make<TileLayer>(1, 0, scene.get(), 4, 3);
    ASSERT_EQ(l->rows.size(), 3u);
    ASSERT_EQ(l->rows[0].size(), 4u);
    // Column 4 and row 3 are each one past the end, and row -1 is one before the start. A rejected
    // write must leave noTiles set as well, since draw depends on that flag.
    l->setTileAt(0, 4, plain);
    l->setTileAt(3, 0, plain);
    l->setTileAt(-1, 0, plain);
    EXPECT_TRUE(l->noTiles);
    EXPECT_FALSE(l->getTileAt(-1, 0));
    EXPECT_FALSE(l->getTileAt(0, 4));
    // Only a tile clears noTiles.
    l->setTileAt(0, 0, nullptr);
    EXPECT_TRUE(l->noTiles);
    l->setTileAt(2, 3, plain);
    EXPECT_FALSE(l->noTiles);
    EXPECT_EQ(l->getTileAt(2, 3), plain);
}

TEST_F(TileLayerTest, AutotileMasks) {
    auto l = make<TileLayer>(1, 0, scene.get(), 5, 5);
    l->setTileAt(2, 2, autotile);
    // A bit is set where the neighbour is not the same kind, so an autotile surrounded by empty
    // cells has all eight bits set.
    EXPECT_EQ(l->autotileData[2][2], 255);  // alone in an empty grid
    l->setTileAt(0, 0, autotile);
    // The grid's edge counts as the same kind: SIDE_R + SIDE_B + CORNER_BR.
    EXPECT_EQ(l->autotileData[0][0], Autotile::SIDE_R + Autotile::SIDE_B + Autotile::CORNER_BR);
    EXPECT_EQ(l->autotileData[0][0], 196);

    // A plain tile next to an autotile recomputes nothing.
    l->autotileData[2][2] = 99;
    // 99 is a marker that no recomputation would give here: (2, 3) touches (2, 2), and working its
    // mask out again would bring back 255.
    l->setTileAt(2, 3, plain);
    EXPECT_EQ(l->autotileData[2][2], 99);
    // An autotile placed beside it recomputes the block around it.
    l->setTileAt(2, 1, autotile);
    // The marker is gone, so (2, 2) was recomputed. Only its left bit is cleared; the plain tile
    // on its right still counts as a different kind.
    EXPECT_EQ(l->autotileData[2][2], 255 - Autotile::SIDE_L);
    // Without the update flag, nothing around changes and the cell's value is 0.
    l->setTileAt(1, 2, autotile, false);
    EXPECT_EQ(l->autotileData[1][2], 0);
    EXPECT_EQ(l->autotileData[2][2], 255 - Autotile::SIDE_L);
}

TEST_F(TileLayerTest, DrawLeavesAnEmptyLayerAlone) {
    auto l = make<TileLayer>(1, 0, scene.get(), 4, 3);
    // The hand-drawn square stands for earlier content. A layer that has tiles replaces its
    // graphics on draw, so an unchanged width shows that the empty layer returned without touching
    // them.
    l->graphics().beginFill(0xFF0000, 1);
    l->graphics().drawRect(0, 0, 5, 5);
    auto before = l->graphics().bounds();
    l->draw(0, 0);
    EXPECT_EQ(l->graphics().bounds().width, before.width);
    EXPECT_EQ(l->blendFlags(), 0);
    l->blendName = "add";
    EXPECT_EQ(l->blendFlags(), 0);  // names are exact
    l->blendName = "MULTIPLY";
    EXPECT_EQ(l->blendFlags(), 0x20000);
}

TEST_F(TileLayerTest, LayerConstructionAndScrolling) {
    auto none = Layer::create(1, "A", 0, 1, 1, 1, std::nullopt, make<TileLayer>(1, 0, scene.get(), 2, 2));
    EXPECT_EQ(none->tiles->blendName, "null");
    // The number before the blend mode does not end up in the opacity field, which reads 0
    // although 1 was passed. The second layer finds its 0.25 in alpha().
    EXPECT_EQ(none->opacity, 0);
    ASSERT_EQ(none->numChildren(), 6);
    // Child order is drawing order: tiles lie at the bottom, actors above them and the bitmap
    // overlay on top.
    EXPECT_EQ(none->getChildIndex(none->tiles), 0);
    EXPECT_EQ(none->getChildIndex(none->actorContainer), 2);
    EXPECT_EQ(none->getChildIndex(none->bitmapOverlay), 5);

    auto l = Layer::create(2, "B", 1, 0.5, 1, 0.25, platform::BlendMode::ADD, make<TileLayer>(2, 1, scene.get(), 2, 2));
    EXPECT_EQ(l->tiles->blendName, "ADD");
    EXPECT_DOUBLE_EQ(l->alpha(), 0.25);
    EXPECT_TRUE(l->cameraMoved);
    // The x offset is multiplied by the layer's factor 0.5 and then cut towards zero: -10.7 * 0.5
    // = -5.35 becomes -5, and -3.2 becomes -3. Rounding down would give -6 and -4. The overlay's y
    // of 3 cancels the layer's own -3.
    l->updatePosition(-10.7, -3.2, 10);
    EXPECT_DOUBLE_EQ(l->x(), -5);
    EXPECT_DOUBLE_EQ(l->y(), -3);
    EXPECT_DOUBLE_EQ(l->overlay->x(), 10);
    EXPECT_DOUBLE_EQ(l->bitmapOverlay->y(), 3);
    EXPECT_TRUE(l->cameraMoved);

    // 32-pixel tiles at scale 2: offsets 0 to -63 are column 0, -64 column -1.
    quarvel::Engine::SCALE = 2;
    auto s = Layer::create(3, "C", 0, 1, 1, 1, std::nullopt, make<TileLayer>(3, 0, scene.get(), 2, 2));
    s->updatePosition(0, 0, 10);
    // Cleared by hand, because a new layer already counts as moved and the next calls have to show
    // whether updatePosition sets the flag.
    s->cameraMoved = false;
    s->updatePosition(-63, 0, 10);
    EXPECT_FALSE(s->cameraMoved);
    s->updatePosition(-64, 0, 10);
    EXPECT_TRUE(s->cameraMoved);
    quarvel::Engine::SCALE = 1;

    auto plainLayer = make<quarvel::RegularLayer>(4, "D", 0, 1, 1, 1, std::nullopt);
    // A RegularLayer ignores the camera offset and stays at the origin.
    plainLayer->updatePosition(-100, -100, 10);
    EXPECT_EQ(plainLayer->x(), 0);
}

TEST_F(TileLayerTest, DrawCoversTheScreenFromTheScrollOffset) {
    tileset->pixels = platform::BitmapData::create(128, 32);
    tileset->setupTilesheet();
    // The scene size is in unscaled pixels and matches the 40 by 20 tiles of the layer.
    scene->sceneWidth = 40 * 32;
    scene->sceneHeight = 20 * 32;
    auto l = make<TileLayer>(1, 0, scene.get(), 40, 20);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 40; ++c) l->setTileAt(r, c, plain, false);
    // Saved before they are overwritten. The checks below are EXPECTs, which carry on after a
    // failure, so the restoring lines at the end are still reached.
    const double scale = quarvel::Engine::SCALE;
    const std::int32_t sw = quarvel::Engine::screenWidth, sh = quarvel::Engine::screenHeight;
    quarvel::Engine::SCALE = 2;
    quarvel::Engine::screenWidth = 640;
    quarvel::Engine::screenHeight = 480;

    // startCol = int(1300 / 2 / 32) = 20; endCol = min(40, 20 + 20 + 2); rows 0 .. 0 + 15 + 2.
    l->draw(-1300, 0);
    std::size_t vertices = 0;
    for (const auto& b : l->graphics().batches()) vertices += b.vertices.size();
    // Six vertices make the two triangles of one tile. The 20 and 15 in the ranges are 640 / 32
    // and 480 / 32, not divided by SCALE; the end column 42 is capped at 40, which leaves 20
    // columns.
    EXPECT_EQ(vertices, 20u * 17u * 6u);
    platform::Rectangle drawn = l->graphics().bounds();
    // Tiles are placed at their scaled position within the layer, without the scroll offset:
    // column 20 starts at 20 * 32 * 2 = 1280.
    EXPECT_DOUBLE_EQ(drawn.x, 20 * 32 * 2);
    EXPECT_DOUBLE_EQ(drawn.y, 0);
    EXPECT_EQ(l->pixels, tileset->pixels);

    // A redraw replaces the last one.
    l->draw(0, -64 * 5);
    vertices = 0;
    for (const auto& b : l->graphics().batches()) vertices += b.vertices.size();
    EXPECT_EQ(vertices, 22u * 15u * 6u);  // columns 0..21, rows 5..19
    EXPECT_DOUBLE_EQ(l->graphics().bounds().y, 5 * 32 * 2);
    // A layer shown below the screen's top (a scene centred on a taller
    // screen) starts at its first row.
    l->draw(0, 64 * 5);
    vertices = 0;
    for (const auto& b : l->graphics().batches()) vertices += b.vertices.size();
    EXPECT_EQ(vertices, 22u * 17u * 6u);  // columns 0..21, rows 0..16
    EXPECT_DOUBLE_EQ(l->graphics().bounds().y, 0);

    quarvel::Engine::SCALE = scale;
    quarvel::Engine::screenWidth = sw;
    quarvel::Engine::screenHeight = sh;
}

TEST_F(TileLayerTest, RowsAndAutotileDataByNameAreTheLiveGrids) {
    namespace reflect = runtime::reflect;
    using runtime::Dynamic;
    auto l = make<TileLayer>(1, 0, scene.get(), 4, 3);
    l->setTileAt(2, 3, plain);
    Ref<runtime::Object> layer(l);
    // Calls "get" by name on a reflected table. Nesting two calls reads a cell: the inner one
    // fetches the row and the outer one the column.
    auto at = [](const Dynamic& table, Dynamic key) {
        Dynamic args[] = {std::move(key)};
        return reflect::callMethod(table.objectValue(), "get", runtime::Args(args, 1));
    };
    Dynamic rows = reflect::getField(layer, "rows");
    ASSERT_TRUE(rows.isObject());
    EXPECT_EQ(at(at(rows, Dynamic(2)), Dynamic(3)), Dynamic(plain));
    EXPECT_TRUE(at(rows, Dynamic(3)).isNull());  // past the last row
    EXPECT_EQ(reflect::callMethod(rows.objectValue(), "keys", {}).asArray()->length(), 3);

    // A cell written through the view is the layer's cell.
    Dynamic row1 = at(rows, Dynamic(1));
    // The arguments of "set" are the column and the new tile. If the view held a copy of the row,
    // l->rows would stay empty at this cell.
    Dynamic write[] = {Dynamic(0), Dynamic(autotile)};
    reflect::callMethod(row1.objectValue(), "set", runtime::Args(write, 2));
    EXPECT_EQ(l->rows[1][0], autotile);

    l->autotileData[2][1] = 42;
    EXPECT_EQ(at(at(reflect::getField(layer, "autotileData"), Dynamic(2)), Dynamic(1)), Dynamic(42));

    const runtime::ClassInfo& cls = TileLayer::staticClass();
    Dynamic left = at(reflect::getStatic(cls, "autotileFlagPointMap"), Dynamic(Autotile::SIDE_L));
    ASSERT_TRUE(left.isObject());
    EXPECT_EQ(left.as<platform::Point>()->x, -1);
    TileLayer::cacheSource[5] = make<platform::Rectangle>(1, 2, 3, 4);
    EXPECT_EQ(at(reflect::getStatic(cls, "cacheSource"), Dynamic(5)), Dynamic(TileLayer::cacheSource[5]));
    // cacheSource is static and outlives the layer, so the entry is removed for the tests that
    // follow.
    TileLayer::cacheSource.erase(5);
}
