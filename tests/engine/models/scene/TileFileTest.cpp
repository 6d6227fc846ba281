#include "engine/models/scene/Layer.h"
#include "tests/engine/models/scene/SceneFixture.h"
#include "tests/support/TraceCapture.h"

using quarvel::Scene;
using quarvel::TileLayer;
using runtime::Ref;
using scenetest::Block;
using scenetest::SceneTest;

namespace {

// A 10 x 2 scene whose layer elements name the given ids.
std::string layersNamed(const std::vector<std::int32_t>& ids) {
    std::string out;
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
        scene = runtime::make<Scene>(7, "Tiles");
        scene->sceneWidth = 320;
        scene->sceneHeight = 64;
        scene->tileWidth = 32;
        scene->tileHeight = 32;
        return scene->readRawLayers(bytes, depth);
    }
    static Ref<TileLayer> at(Scene::TileLayerTable& t, std::int32_t id) {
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
    for (auto [row, col] : {std::pair{0, 8}, {0, 9}, {1, 0}, {1, 1}}) {
        EXPECT_EQ(l->getTileAt(row, col), animated) << row << "," << col;
        EXPECT_EQ(l->autotileData[row][col], 2);
    }
    EXPECT_FALSE(l->getTileAt(0, 7));
    EXPECT_FALSE(l->getTileAt(1, 2));
    ASSERT_EQ(scene->animatedTiles.size(), 1u);
    EXPECT_EQ(scene->animatedTiles[0], animated);
}

TEST_F(TileFileTest, SolidTilesMarkTheGridAndAnimatedTilesAreListedOnce) {
    auto t = read(scenetest::tileFile({{1, 0, {{0, kTileset, 1, 2}, {0, kTileset, 0, 1}, {0, kTileset, 2, 1}}},
                                       {2, 1, {{0, kTileset, 2, 3}}}}),
                  2);
    Ref<TileLayer> l = at(*t, 1);
    ASSERT_TRUE(l && l->grid);
    EXPECT_TRUE(l->grid->getTile(0, 0));
    EXPECT_TRUE(l->grid->getTile(1, 0));
    EXPECT_FALSE(l->grid->getTile(2, 0));  // collisionID -1
    EXPECT_FALSE(l->grid->getTile(3, 0));
    EXPECT_EQ(scene->animatedTiles.size(), 1u);
    EXPECT_TRUE(at(*t, 2));
}

TEST_F(TileFileTest, RecordsThatLeaveCellsEmpty) {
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

TEST_F(TileFileTest, BadBlockLengthsLeaveTheirLayerEmptyAndTheRestLoads) {
    struct Case {
        const char* what;
        std::int32_t claimed;
        const char* message;
        bool layerKept;  // the bad block's header still names its (empty) layer
    };
    const Case cases[] = {
        {"misaligned", 8 + 8 + 4, "is not a header and whole cell records", true},
        {"shorter than a header", 4, "is not a header and whole cell records", false},
        {"negative", -16, "makes no sense", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Layer 1 (bad), layer 2 (good). The bad block really holds claimed bytes
        // (or none when negative), so the good block follows it.
        scenetest::TileFile f;
        std::int32_t realBad = c.claimed < 0 ? 0 : c.claimed;
        f.i32(c.claimed).i32(8 + 8);
        if (realBad >= 4) f.i32(1);
        if (realBad >= 8) f.i32(0);
        for (std::int32_t i = 8; i + 2 <= realBad; i += 2) f.i16(kTileset);  // junk records
        f.i32(2).i32(1).cell(0, kTileset, 1, 1);
        testsupport::TraceCapture trace;
        auto t = read(f.bytes, 2);
        EXPECT_TRUE(trace.contains("assets/data/scene-7.scn: layer block 0 of length " + std::to_string(c.claimed)));
        EXPECT_TRUE(trace.contains(c.message));
        Ref<TileLayer> bad = at(*t, 1);
        EXPECT_EQ(static_cast<bool>(bad), c.layerKept);
        if (bad) {
            EXPECT_TRUE(bad->noTiles);
        }
        Ref<TileLayer> good = at(*t, 2);
        ASSERT_TRUE(good);
        EXPECT_EQ(good->getTileAt(0, 0), solid);
    }
}

TEST_F(TileFileTest, BlocksPastTheEndOfTheFile) {
    // The second block claims more bytes than the file has left.
    auto bytes = scenetest::tileFile({{1, 0, {{0, kTileset, 1, 1}}}, Block{2, 0, {{0, kTileset, 1, 1}}, 8 + 8 * 50}});
    testsupport::TraceCapture trace;
    auto t = read(bytes, 2);
    EXPECT_TRUE(trace.contains("layer block 1 of length 408 runs past the end of the file"));
    ASSERT_TRUE(at(*t, 1));
    EXPECT_EQ(at(*t, 1)->getTileAt(0, 0), solid);
    ASSERT_TRUE(at(*t, 2));  // its header is there
    EXPECT_TRUE(at(*t, 2)->noTiles);

    // Lengths for more layers than the file can hold.
    trace.clear();
    EXPECT_TRUE(read(scenetest::tileFile({{1, 0, {}}}), 100)->empty());
    EXPECT_TRUE(trace.contains("scene-7.scn"));
    // A negative count.
    EXPECT_TRUE(read(scenetest::tileFile({{1, 0, {}}}), -1)->empty());
    // A file cut inside the first block.
    auto cut = scenetest::tileFile({{1, 0, {{0, kTileset, 1, 1}, {0, kTileset, 1, 1}}}});
    cut.resize(cut.size() - 3);
    trace.clear();
    auto c = read(cut, 1);
    EXPECT_TRUE(trace.contains("runs past the end of the file"));
    ASSERT_TRUE(at(*c, 1));
    EXPECT_TRUE(at(*c, 1)->noTiles);
}

TEST_F(TileFileTest, BadBlockInAWholeSceneLoad) {
    scenetest::TileFile f;
    f.i32(8 + 8 + 3).i32(16);
    f.i32(1).i32(0).cell(0, kTileset, 1, 1);
    f.bytes.insert(f.bytes.end(), {1, 2, 3});
    f.i32(2).i32(1).cell(0, kTileset, 1, 2);
    testsupport::TraceCapture trace;
    auto s = loadScene(7, sceneXml(sections("", "", "", "", "", layersNamed({1, 2})), "", 2), &f.bytes);
    EXPECT_TRUE(trace.contains("scene-7.scn"));
    auto l1 = runtime::cast<quarvel::Layer>(*s->layers->get(1));
    auto l2 = runtime::cast<quarvel::Layer>(*s->layers->get(2));
    ASSERT_TRUE(l1 && l2);
    EXPECT_TRUE(l1->tiles->noTiles);
    EXPECT_EQ(l2->tiles->getTileAt(0, 1), solid);
}
