/*
 * Checks how the bytes of a tile file become a scene's tile layers, and which files are refused. A
 * file holds one 32-bit length per layer, then the blocks in the same order: an 8-byte header with
 * id and z-order, followed by 8-byte records that each describe a run of cells. Block literals
 * give the id, the z-order, the records as {autotile, resource, tile, run} and, optionally, a
 * length to write in place of the true one. Tests of the block format call
 * SceneReader::readRawLayers, mostly through read(); tests of whole scenes go through loadScene,
 * where the scene's XML counts too.
 */
#include "engine/layers/Layer.h"
#include "engine/io/SceneReader.h"
#include "tests/engine/io/SceneFixture.h"
#include "tests/support/TraceCapture.h"

using quarvel::Scene;
using quarvel::SceneReader;
using quarvel::TileLayer;
using runtime::Ref;
using scenetest::Block;
using scenetest::SceneTest;

namespace {

// A 10 x 2 scene whose layer elements name the given ids.
std::string layersNamed(const std::vector<std::int32_t>& ids) {
    std::string out;
    // Counts positions in the list, starting from 0 in each call.
    std::int32_t order = 0;
    for (std::int32_t id : ids) {
        out += "<layer id=\"" + std::to_string(id) + "\" name=\"L\" order=\"" + std::to_string(order++) +
               "\" scrollFactorX=\"1\" scrollFactorY=\"1\" opacity=\"100\" blendMode=\"normal\"/>";
    }
    return out;
}

}  // namespace

class TileFileTest : public SceneTest {
protected:
    // Scene 7 with its tile file; the layers table straight from the tile file.
    std::unique_ptr<Scene::TileLayerTable> read(const std::vector<std::uint8_t>& bytes, std::int32_t depth) {
        // A new scene for each call, so animatedTiles holds only what this read found. The sizes
        // give 320 / 32 = 10 columns and 64 / 32 = 2 rows, and must be set before the reader runs.
        scene = runtime::make<Scene>(7, "Tiles");
        scene->sceneWidth = 320;
        scene->sceneHeight = 64;
        scene->tileWidth = 32;
        scene->tileHeight = 32;
        return SceneReader(*scene).readRawLayers(bytes, depth);
    }
    static Ref<TileLayer> at(Scene::TileLayerTable& t, std::int32_t id) {
        // An unknown id gives a null pointer, which becomes an empty Ref that a test can assert
        // on.
        Ref<TileLayer>* l = t.get(id);
        return l ? *l : nullptr;
    }
    Ref<Scene> scene;
};

TEST_F(TileFileTest, RecordsFillCellsRowByRow) {
    // Eight empty cells, then (autotile -3, tileset 5, tile 2, run 4) from (0, 8).
    auto t = read(scenetest::tileFile({{11, 3, {{0, -1, 0, 8}, {-3, kTileset, 2, 4}}}}), 1);
    Ref<TileLayer> l = at(*t, 11);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->zOrder, 3);
    EXPECT_EQ(l->numCols, 10);
    EXPECT_EQ(l->numRows, 2);
    // The run crosses the end of a row: cells 8 to 11 of a layer with 10 columns are the last two
    // of row 0 and the first two of row 1.
    for (auto [row, col] : {std::pair{0, 8}, {0, 9}, {1, 0}, {1, 1}}) {
        EXPECT_EQ(l->getTileAt(row, col), animated) << row << "," << col;
        EXPECT_EQ(l->autotileData[row][col], 2);
    }
    EXPECT_FALSE(l->getTileAt(0, 7));
    EXPECT_FALSE(l->getTileAt(1, 2));
    // Four cells show the tile, but the scene lists it once.
    ASSERT_EQ(scene->animatedTiles.size(), 1u);
    EXPECT_EQ(scene->animatedTiles[0], animated);
}

TEST_F(TileFileTest, SolidTilesMarkTheGridAndAnimatedTilesAreListedOnce) {
    auto t = read(scenetest::tileFile({{1, 0, {{0, kTileset, 1, 2}, {0, kTileset, 0, 1}, {0, kTileset, 2, 1}}},
                                       {2, 1, {{0, kTileset, 2, 3}}}}),
                  2);
    Ref<TileLayer> l = at(*t, 1);
    ASSERT_TRUE(l && l->grid);
    // The grid takes column before row, the other way round from getTileAt: (1, 0) is the second
    // cell of the top row.
    EXPECT_TRUE(l->grid->getTile(0, 0));
    EXPECT_TRUE(l->grid->getTile(1, 0));
    EXPECT_FALSE(l->grid->getTile(2, 0));  // collisionID -1
    EXPECT_FALSE(l->grid->getTile(3, 0));
    // Both layers use tile 2, so the list is kept free of duplicates across layers, not just
    // within one.
    EXPECT_EQ(scene->animatedTiles.size(), 1u);
    EXPECT_TRUE(at(*t, 2));
}

TEST_F(TileFileTest, RecordsThatLeaveCellsEmpty) {
    // The six unusable records with a run of 1 still take up cells 0 to 5, while the runs of 0 and
    // -5 take none. The last record therefore starts at cell 6 and fills the 14 cells left of 20;
    // the other 16 of its run are dropped.
    auto t = read(scenetest::tileFile({{1,
                                        0,
                                        {{0, kOtherKind, 0, 1},   // not a tileset of tiles
                                         {0, kActorType, 0, 1},   // an actor type
                                         {0, 99, 0, 1},           // nothing
                                         {0, kTileset, -1, 1},    // no tile
                                         {0, kTileset, 3, 1},     // an empty entry
                                         {0, kTileset, 40, 1},    // past the list
                                         {0, kTileset, 0, 0},     // no run
                                         {0, kTileset, 0, -5},
                                         {0, kTileset, 1, 30}}}}),  // past the last row
                  1);
    Ref<TileLayer> l = at(*t, 1);
    ASSERT_TRUE(l);
    for (int c = 0; c < 6; ++c) EXPECT_FALSE(l->getTileAt(0, c)) << c;
    EXPECT_EQ(l->getTileAt(0, 6), solid);
    EXPECT_EQ(l->getTileAt(1, 9), solid);
}

// With no bytes, readRawLayers returns an empty table even for depth 3; an empty file for a scene
// with layers is refused when the whole scene is loaded.
TEST_F(TileFileTest, EmptyCases) {
    // depth 0: no lengths, no layers.
    EXPECT_TRUE(read(scenetest::tileFile({{1, 0, {}}}), 0)->empty());
    // No bytes at all.
    EXPECT_TRUE(read({}, 3)->empty());
    // A block of 8 bytes: the layer and its grid, every cell empty.
    auto t = read(scenetest::tileFile({{4, 0, {}}}), 1);
    Ref<TileLayer> l = at(*t, 4);
    ASSERT_TRUE(l && l->grid);
    EXPECT_TRUE(l->noTiles);
}

TEST_F(TileFileTest, ABadOrCutBlockEndsTheReadWithAnErrorNamingIt) {
    // The blocks follow one another with no gap: after a wrong length every
    // later block would be read out of step, so the read ends there.
    auto good = [] { return Block{1, 0, {{0, kTileset, 1, 1}}}; };
    auto cutInside = scenetest::tileFile({{1, 0, {{0, kTileset, 1, 1}, {0, kTileset, 1, 1}}}});
    // Leaves 21 bytes for a block whose length says 24.
    cutInside.resize(cutInside.size() - 3);
    auto cutAtRecord = scenetest::tileFile({good(), Block{2, 0, {{0, kTileset, 1, 1}, {0, kTileset, 1, 1}}}});
    // Takes off exactly the last record, so a header and one whole record remain; only the stated
    // length of 24 shows the cut.
    cutAtRecord.resize(cutAtRecord.size() - 8);
    // The length is written as 20 while the literal makes 16 bytes. The four bytes added next make
    // the length fit the file, so that only the half record is wrong.
    auto misaligned = scenetest::tileFile({good(), Block{2, 0, {{0, kTileset, 1, 1}}, 8 + 8 + 4}});
    misaligned.insert(misaligned.end(), {1, 2, 3, 4});  // the block really holds its 20 bytes
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t depth;
        const char* message;
    };
    // Blocks are numbered from 0. The lengths -16 and 408 are multiples of 8, so a check for whole
    // records alone would not catch them. In the last case the file has 4 + 8 + 8 = 20 bytes,
    // while 100 lengths need 400.
    const Case cases[] = {
        {"misaligned", misaligned, 2,
         "layer block 1 of length 20 is not a header and whole cell records"},
        {"shorter than a header", scenetest::tileFile({Block{1, 0, {}, 4}, good()}), 2,
         "layer block 0 of length 4 is not a header and whole cell records"},
        {"negative", scenetest::tileFile({good(), Block{2, 0, {}, -16}}), 2, "layer block 1 of length -16 makes no sense"},
        {"past the end", scenetest::tileFile({good(), Block{2, 0, {{0, kTileset, 1, 1}}, 8 + 8 * 50}}), 2,
         "layer block 1 of length 408 runs past the end of the file"},
        {"cut inside the first block", cutInside, 1, "layer block 0 of length 24 runs past the end of the file"},
        {"cut at a record boundary", cutAtRecord, 2, "layer block 1 of length 24 runs past the end of the file"},
        {"more lengths than bytes", scenetest::tileFile({good()}), 100,
         "20 bytes cannot hold the lengths of 100 layers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Has to throw; otherwise the next line records a failure and the remaining cases
            // still run.
            read(c.bytes, c.depth);
            ADD_FAILURE() << "no error";
        } catch (const quarvel::xml::XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("assets/data/scene-7.scn: ") + c.message), std::string::npos)
                << e.what();
        }
    }
    // A negative count reads nothing, as a count of 0 does.
    EXPECT_TRUE(read(scenetest::tileFile({{1, 0, {}}}), -1)->empty());
}

TEST_F(TileFileTest, ABadBlockFailsTheWholeSceneLoad) {
    scenetest::TileFile f;
    // 19 is a header, one record and the three stray bytes added below. All of them are present,
    // so the second block is well formed and starts where the lengths say, yet the scene is
    // refused all the same.
    f.i32(8 + 8 + 3).i32(16);
    f.i32(1).i32(0).cell(0, kTileset, 1, 1);
    f.bytes.insert(f.bytes.end(), {1, 2, 3});
    f.i32(2).i32(1).cell(0, kTileset, 1, 2);
    EXPECT_THROW(loadScene(7, sceneXml(sections("", "", "", "", "", layersNamed({1, 2})), "", 2), &f.bytes),
                 quarvel::xml::XmlError);
}

TEST_F(TileFileTest, NoColumnsOrNoRowsFillNoCell) {
    // A tile wider than the scene gives no column; records still come.
    for (auto [w, h] : {std::pair{20, 64}, {320, 20}}) {
        // 20 / 32 gives 0 columns in the first round and 0 rows in the second.
        scene = runtime::make<Scene>(7, "Tiles");
        scene->sceneWidth = w;
        scene->sceneHeight = h;
        scene->tileWidth = 32;
        scene->tileHeight = 32;
        auto t = SceneReader(*scene).readRawLayers(scenetest::tileFile({{1, 0, {{0, kTileset, 1, 30}, {0, kTileset, 1, 5}}}}), 1);
        Ref<TileLayer> l = at(*t, 1);
        ASSERT_TRUE(l);
        // The layer is still made, but its records' 35 cells have nowhere to go.
        EXPECT_TRUE(l->noTiles);
        EXPECT_EQ(l->numCols * l->numRows, 0);
    }
}

TEST_F(TileFileTest, ScenesTooLargeToHoldAreRefusedBeforeAnyLayerIsMade) {
    struct Case {
        const char* what;
        std::string root;  // width, height, tile size and depth
        std::string layers;
        const char* message;
    };
    std::string manyLayers;
    // Each call starts order at 0 again, so the 300 elements differ only in id.
    for (int i = 0; i < 300; ++i) manyLayers += layersNamed({i});
    // 10 / 32 gives 0, so the first two scenes have no cells at all and a limit on the cell count
    // alone would let them pass. 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. A layer of
    // 1024 x 1024 is about a million cells, and 200 of them make 209,715,200. The last case has
    // depth 0, so the layer elements are counted apart from the depth.
    const Case cases[] = {
        {"no columns and a million rows", "depth=\"1\" width=\"10\" height=\"2000000000\" tilew=\"32\" tileh=\"1\"", "",
         "more than a scene can hold"},
        {"no rows and a million columns", "depth=\"1\" width=\"2000000000\" height=\"10\" tilew=\"1\" tileh=\"32\"", "",
         "more than a scene can hold"},
        {"a layer of too many cells", "depth=\"1\" width=\"65536\" height=\"65536\" tilew=\"1\" tileh=\"1\"", "",
         "more than a scene can hold"},
        {"many layers of a large size", "depth=\"200\" width=\"1024\" height=\"1024\" tilew=\"1\" tileh=\"1\"", "",
         "200 layers of 1024 x 1024 tiles"},
        {"a huge depth", "depth=\"100000\" width=\"320\" height=\"64\" tilew=\"32\" tileh=\"32\"", "",
         "100000 layers is more than 256"},
        {"more layer elements than the cap", "depth=\"0\" width=\"320\" height=\"64\" tilew=\"32\" tileh=\"32\"",
         manyLayers, "300 layers is more than 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = "<scene " + c.root + " gravx=\"0\" gravy=\"0\">" +
                                sections("", "", "", "", "", c.layers) + "</scene>";
        try {
            // No tile file is passed, so the refusal comes from the scene's XML alone.
            loadScene(7, xml);
            ADD_FAILURE() << "loaded";
        } catch (const quarvel::xml::XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A tile file that is there but holds no bytes is cut short, as one cut inside
// its lengths is: the scene is refused and says so. A missing file, or an
// empty one for a scene of no layers, reads as no layers.
TEST_F(TileFileTest, AnEmptyTileFileIsRefusedAsACutOne) {
    // Passing a pointer to this stands for a file of zero bytes; leaving the argument out stands
    // for no file.
    const std::vector<std::uint8_t> none;
    const std::string twoLayers = sceneXml(sections("", "", "", "", "", layersNamed({1, 2})), "", 2);
    try {
        loadScene(7, twoLayers, &none);
        ADD_FAILURE() << "no error";
    } catch (const quarvel::xml::XmlError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/scene-7.scn: 0 bytes cannot hold the lengths of 2 layers"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NO_THROW(loadScene(8, sceneXml(sections(), "", 0), &none));
    Ref<Scene> missing;
    EXPECT_NO_THROW(missing = loadScene(9, twoLayers));
    // A missing file still leaves the scene with a layers table, not a null pointer.
    ASSERT_TRUE(missing && missing->layers);
}
