/*
 * Checks how a tileset turns its sheet picture into a guttered tilesheet, how that sheet and the
 * strips of animated tiles are loaded and dropped, how a tile's frames advance, and how autotile
 * corner lists become composed strips. Tests that need a picture write it first and then call
 * build, because the tileset looks for its picture by id while it is being constructed. build then
 * adds the tiles and has the sheet made from both. Test colours hold their own source coordinates,
 * so a wrong copy shows which pixel it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/AutotileFormat.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/io/DataFixture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// A distinct colour per pixel of the sheet, so copies can be traced back.
std::uint32_t sheetColour(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y); }

class TilesetTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Written before Data::get() so that the loaded data has atlas 1, the atlas id that build
        // gives its tilesets.
        writeData("", "", datatest::gameXml(R"(<atlas id="1" name="on" members="" allScenes="true"/>)"));
        Data::get();
    }
    // A tileset in the active atlas built like the reader does.
    Ref<Tileset> build(int across, int tileSize, const std::vector<std::vector<std::int32_t>>& durations, int id = 5) {
        // The tile list starts empty because each Tile takes a raw pointer to its tileset, which
        // therefore has to exist first. The sheet is a single row, so a tile's id is also its
        // column.
        auto t = make<Tileset>(id, 1, "T", across, 1, tileSize, tileSize, std::vector<Ref<Tile>>{});
        for (std::size_t i = 0; i < durations.size(); ++i) {
            // An empty duration list stands for an id without a tile. The null entry keeps every
            // later tile at the index equal to its id.
            if (durations[i].empty()) {
                t->tiles.push_back(nullptr);
                continue;
            }
            t->tiles.push_back(make<Tile>(static_cast<int>(i), -1, "", static_cast<int>(i), durations[i], nullptr, nullptr, t.get()));
        }
        // Has to follow the loop: the sheet indices depend on which ids have a tile.
        t->setupTilesheet();
        return t;
    }
};

}  // namespace

TEST_F(TilesetTest, TheSheetGetsAOnePixelGutterAroundEveryTile) {
    writeImage("assets/graphics/1x/tileset-5.png", 64, 32, sheetColour);
    Ref<Tileset> t = build(2, 32, {{0}, {0}});
    ASSERT_TRUE(t->pixels);
    ASSERT_TRUE(t->tilesheet);
    const platform::BitmapData& g = *t->tilesheet->image();
    // Each 32 pixel tile takes 34 with its gutter, so two tiles are 68 wide and one row is 34
    // high. Column 1 starts at 34, and its own pixels one further, at 35.
    EXPECT_EQ(g.width(), 68);
    EXPECT_EQ(g.height(), 34);
    // Tile 1 sits at (35, 1).
    Ref<platform::Rectangle> r = t->getImageSourceForTile(1, 32, 32);
    EXPECT_EQ(r->x, 35);
    EXPECT_EQ(r->y, 1);
    EXPECT_EQ(r->width, 32);
    EXPECT_EQ(g.getPixel32(35, 1), sheetColour(32, 0));
    // Its gutter columns repeat its edge columns, its gutter rows its edge rows.
    EXPECT_EQ(g.getPixel32(34, 10), sheetColour(32, 9));
    // Column 67 is the last of the sheet, the right gutter of tile 1, and repeats source column
    // 63. Row 10 less the gutter row is source row 9.
    EXPECT_EQ(g.getPixel32(67, 10), sheetColour(63, 9));
    EXPECT_EQ(g.getPixel32(40, 0), sheetColour(37, 0));
    EXPECT_EQ(g.getPixel32(40, 33), sheetColour(37, 31));
    // Gutter corners stay transparent.
    EXPECT_EQ(g.getPixel32(34, 0), 0u);
    EXPECT_EQ(g.getPixel32(0, 33), 0u);
    // Every pixel: the tile's own pixel at the nearest place inside it, or 0
    // in a corner of the gutter.
    int wrong = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 68; ++x) {
            // Splits a sheet position into a tile and a place inside it, where -1 and 32 are the
            // gutter. For x = 34 that is tile 1 with lx -1, clamped to source column 32; for x =
            // 67 it is tile 1 with lx 32, clamped to 63.
            const int tile = x / 34, lx = x % 34 - 1, ly = y - 1;
            const bool cornerX = lx < 0 || lx > 31, cornerY = ly < 0 || ly > 31;
            const std::uint32_t want = cornerX && cornerY
                                           ? 0u
                                           : sheetColour(tile * 32 + std::clamp(lx, 0, 31), std::clamp(ly, 0, 31));
            // Mismatches are counted so that a broken copy gives one failure rather than up to 68
            // * 34 = 2312.
            wrong += g.getPixel32(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(t->tilesheet->tileCount(), 2);
    EXPECT_EQ(t->tilesheet->tileRect(1).x, 35);
    EXPECT_EQ(t->data, (std::vector<double>{0, 0, 0}));
}

// A sheet decoded when first needed gives the same guttered sheet, made when
// first drawn or read, freed once made and the same when made again.
TEST_F(TilesetTest, ASheetDecodedWhenNeededGivesTheSameGutters) {
    const std::string path = "assets/graphics/1x/tileset-5.png";
    // Mixes fully transparent pixels with alphas of 0xFF, 0xBF and 0x7F (x % 3 of 0, 1 and 2), so
    // that a difference between the two ways of making the sheet would also show in partly
    // transparent pixels.
    writeImage(path, 64, 32, [](int x, int y) {
        return (x + y) % 5 == 0 ? 0u : sheetColour(x, y) - (static_cast<std::uint32_t>(x % 3) << 30);
    });
    Ref<Tileset> t = build(2, 32, {{0}, {0}});
    ASSERT_TRUE(t->tilesheet);
    // A copy of the pixels, taken before the sheet is replaced below.
    const std::vector<std::uint32_t> eager = t->tilesheet->image()->pixels();
    // Swapping the picture and calling setupTilesheet again rebuilds the sheet of the same tileset
    // from a source that is not decoded yet.
    t->pixels = platform::BitmapData::fromAssetOnDemand(path);
    ASSERT_TRUE(t->pixels);
    t->setupTilesheet();
    const Ref<platform::BitmapData> sheet = t->tilesheet->image();
    // These checks must come before the first pixels() call, which makes the pixels. The size is
    // already known without them.
    EXPECT_FALSE(t->pixels->pixelsHeld());
    EXPECT_FALSE(sheet->pixelsHeld());
    EXPECT_EQ(sheet->width(), 68);
    EXPECT_EQ(sheet->height(), 34);
    EXPECT_EQ(sheet->pixels(), eager);
    // Making the sheet needs the source picture's pixels but does not leave them held.
    EXPECT_FALSE(t->pixels->pixelsHeld());
    platform::BitmapData::releaseMadePixels();
    EXPECT_FALSE(sheet->pixelsHeld());
    EXPECT_EQ(sheet->pixels(), eager);
    EXPECT_EQ(t->tilesheet->tileRect(1).x, 35);
}

TEST_F(TilesetTest, SourceRectanglesFollowTheImageScale) {
    // Both are set before build, since the picture is read from the 2x folder and the sheet is cut
    // at this scale.
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    writeImage("assets/graphics/2x/tileset-5.png", 128, 64, sheetColour);
    Ref<Tileset> t = build(2, 32, {{0}, {0}});
    // The gutter stays one pixel wide at any scale shown here: 2 * (64 + 2) = 132, not 2 * (64 +
    // 4).
    EXPECT_EQ(t->tilesheet->image()->width(), 132);
    for (int col : {0, 1}) {
        Ref<platform::Rectangle> r = t->getImageSourceForTile(col, 32, 32);
        // For column 1 this is 64 + 2 + 1 = 67: one whole scaled tile, its two gutter columns,
        // then its own left gutter.
        EXPECT_EQ(r->x, col * 64 + 2 * col + 1);
        EXPECT_EQ(r->width, 64);
        EXPECT_EQ(r->height, 64);
    }
    // A tile id with no tile: the plain scaled size at the origin.
    Ref<platform::Rectangle> none = t->getImageSourceForTile(40, 32, 32);
    EXPECT_EQ(none->x, 0);
    EXPECT_EQ(none->width, 64);
}

TEST_F(TilesetTest, SheetIndicesSkipEmptyTileIds) {
    writeImage("assets/graphics/1x/tileset-5.png", 96, 32);
    Ref<Tileset> t = build(3, 32, {{0}, {}, {0}});
    // Id 1 has no tile and takes no place on the sheet, so id 2 moves up to sheet index 1. Code
    // that draws must go through this map and not use the tile id as the index.
    EXPECT_EQ(t->sheetMap, (std::map<std::int32_t, std::int32_t>{{0, 0}, {2, 1}}));

    // Without its image a tileset has no sheet and an empty map.
    Ref<Tileset> bare = build(3, 32, {{0}, {0}}, 6);
    EXPECT_FALSE(bare->pixels);
    EXPECT_FALSE(bare->tilesheet);
    EXPECT_TRUE(bare->sheetMap.empty());
}

TEST_F(TilesetTest, GraphicsFollowTheAtlasAndLeaveTheCache) {
    writeImage("assets/graphics/1x/tileset-5.png", 64, 32);
    writeImage("assets/graphics/1x/tileset-5-1.png", 64, 32);
    // Two durations make tile 1 animated. Its frames come from a strip of their own, named by
    // tileset id and then tile id: tileset-5-1.png.
    Ref<Tileset> t = build(2, 32, {{0}, {100, 50}});
    Ref<Tile> animated = t->tiles[1];
    ASSERT_TRUE(animated->pixels);
    ASSERT_TRUE(animated->data);
    EXPECT_EQ(animated->data->tileCount(), 2);  // one rectangle per frame
    // Strips have no gutter, so frame 1 starts at 32, where a tile on the guttered sheet would
    // start at 35.
    EXPECT_EQ(animated->data->tileRect(1).x, 32);
    EXPECT_EQ(animated->currFrame, 0);
    EXPECT_FALSE(t->tiles[0]->pixels);  // a plain tile has no strip of its own

    Data* data = Data::instance.get();
    EXPECT_TRUE(data->resourceAssets->exists("5.png"));
    EXPECT_TRUE(data->resourceAssets->exists("5-1.png"));
    // Unloading has to reach the tiles too: the strip of each animated tile is dropped along with
    // its cache entry, not just the tileset's sheet.
    t->unloadGraphics();
    EXPECT_FALSE(t->pixels);
    EXPECT_FALSE(animated->pixels);
    EXPECT_FALSE(animated->data);
    EXPECT_FALSE(data->resourceAssets->exists("5.png"));
    EXPECT_FALSE(data->resourceAssets->exists("5-1.png"));
    // Loading again fills the same Tile object, so the reference taken before unloading sees its
    // new strip.
    t->loadGraphics();
    EXPECT_TRUE(t->tilesheet);
    EXPECT_TRUE(animated->data);
}

TEST_F(TilesetTest, AnimatedTilesAdvanceWhenTheirTimeIsExceeded) {
    auto t = make<Tileset>(7, 0, "T", 1, 1, 8, 8, std::vector<Ref<Tile>>{});
    Tile tile(0, -1, "", 0, {100, 50}, nullptr, nullptr, t.get());
    int steps = 0;
    // The cap of 100 makes a tile that never advances fail the test instead of hanging it.
    while (tile.currFrame == 0 && steps < 100) {
        tile.update(10);
        ++steps;
    }
    EXPECT_EQ(steps, 11);  // 110 > 100, leaving 10
    EXPECT_TRUE(tile.updateSource);
    // The time left over is carried into the next frame, which is why frame 1 lasts only five
    // updates below.
    EXPECT_EQ(tile.currTime, 10);
    steps = 0;
    while (tile.currFrame == 1 && steps < 100) {
        tile.update(10);
        ++steps;
    }
    EXPECT_EQ(steps, 5);  // 10 + 50 = 60 > 50
    EXPECT_EQ(tile.currFrame, 0);

    // With a single duration there is no frame to move to. Although 10 exceeds 5 on each update,
    // not even the time is counted.
    Tile still(1, -1, "", 0, {5}, nullptr, nullptr, t.get());
    for (int i = 0; i < 20; ++i) still.update(10);
    EXPECT_EQ(still.currFrame, 0);
    EXPECT_EQ(still.currTime, 0);
    EXPECT_FALSE(still.updateSource);
}

// Pieces are told apart by the identity of their Corners object, not by the points in it. Masks
// that use the same object get the same animIndex, and animCorners lists each object once, in
// order of first use.
TEST(AutotileFormatTest, MasksSharingCornersShareAPiece) {
    auto a = make<Corners>(make<platform::Point>(0, 0), make<platform::Point>(1, 0), make<platform::Point>(0, 1),
                           make<platform::Point>(1, 1));
    auto b = make<Corners>(make<platform::Point>(0, 0), make<platform::Point>(1, 0), make<platform::Point>(0, 1),
                           make<platform::Point>(1, 1));
    // One entry for each of the 256 values of an 8 bit mask.
    AutotileFormat one("one", 1, 1, 1, std::vector<Ref<Corners>>(256, a));
    EXPECT_EQ(one.autotileArrayLength, 1);
    EXPECT_EQ(one.defaultAnimationIndex, 0);
    for (std::int32_t i : one.animIndex) EXPECT_EQ(i, 0);

    std::vector<Ref<Corners>> list(256, a);
    list[255] = b;  // equal points, another object: another piece
    AutotileFormat two("two", 2, 1, 1, list);
    EXPECT_EQ(two.autotileArrayLength, 2);
    EXPECT_EQ(two.animIndex[255], 1);
    // In both formats the default is the piece of mask 255: 0 when all masks share a, 1 once that
    // mask has b.
    EXPECT_EQ(two.defaultAnimationIndex, 1);
    EXPECT_EQ(two.animCorners, (std::vector<Ref<Corners>>{a, b}));

    // A short list: the masks past its end share one empty piece.
    AutotileFormat shortList("s", 3, 1, 1, {a, b});
    // Piece 0 is a, piece 1 is b, and masks 2 to 255 share piece 2, which has no corners.
    EXPECT_EQ(shortList.autotileArrayLength, 3);
    EXPECT_EQ(shortList.animIndex[200], 2);
    EXPECT_FALSE(shortList.cornersFor(200));

    EXPECT_EQ(a->toString(), "TL: " + a->tl->toString() + ", TR: " + a->tr->toString() + ", BL: " + a->bl->toString() +
                                 ", BR: " + a->br->toString());
    EXPECT_EQ(Autotile::SIDE_B, 128);
    EXPECT_EQ(Autotile::CORNER_BL, 8);
}

TEST_F(TilesetTest, AutotilePiecesAreComposedFromQuarterTiles) {
    // Quarter tiles of the source named by their colour: column 16, row 16.
    auto corners = make<Corners>(make<platform::Point>(1, 0), make<platform::Point>(0, 0), make<platform::Point>(0, 1),
                                 make<platform::Point>(1, 1));
    // One frame's block is 4 tiles across and 6 down, 128 x 192 pixels, so the 256 x 192 image
    // below holds two blocks, one for each duration of the tile.
    auto format = make<AutotileFormat>("f", 4, 4, 6, std::vector<Ref<Corners>>(256, corners));
    auto t = make<Tileset>(8, 0, "T", 1, 1, 32, 32, std::vector<Ref<Tile>>{});
    Tile tile(0, -1, "", 0, {100, 100}, format, nullptr, t.get());
    // All 256 masks share one Corners object, so there is one piece and one strip.
    ASSERT_EQ(tile.autotiles.size(), 1u);
    auto img = make<platform::BitmapData>(256, 192, true, 0);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) img->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x / 16) << 8 | static_cast<std::uint32_t>(y / 16));
    auto strips = tile.createAutotileAnimations(img, *format);
    ASSERT_EQ(strips.size(), 1u);
    // Two frames of 32 pixels side by side.
    EXPECT_EQ(strips[0]->width(), 64);
    EXPECT_EQ(strips[0]->height(), 32);
    auto quarter = [](int col, int row) { return 0xFF000000u | static_cast<std::uint32_t>(col) << 8 | static_cast<std::uint32_t>(row); };
    EXPECT_EQ(strips[0]->getPixel32(0, 0), quarter(1, 0));    // tl from (1, 0)
    EXPECT_EQ(strips[0]->getPixel32(16, 0), quarter(0, 0));   // tr from (0, 0)
    EXPECT_EQ(strips[0]->getPixel32(0, 16), quarter(0, 1));   // bl from (0, 1)
    EXPECT_EQ(strips[0]->getPixel32(16, 16), quarter(1, 1));  // br from (1, 1)
    // The second frame comes from the second block of tiles.
    EXPECT_EQ(strips[0]->getPixel32(32, 0), quarter(8 + 1, 0));

    // No image, no frames or an empty format: nothing composed, nothing fails.
    EXPECT_TRUE(tile.createAutotileAnimations(nullptr, *format).empty());
    auto empty = make<AutotileFormat>("e", 5, 0, 0, std::vector<Ref<Corners>>(256, corners));
    // Captured to keep printed text out of the test log; the text itself is not checked.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(tile.createAutotileAnimations(img, *empty).empty());
    testing::internal::GetCapturedStdout();
}
