/*
 * Loads the generated sample scenes and checks them as they stand, after damage, and after an
 * edit. The fixture reads the resource database and game model once per test under the sample
 * root; scenes are then made by id and find their own XML and tile files under the current root.
 * That split lets the damage test move the root to a temporary folder holding nothing but altered
 * scene files. The autotile test works out the expected pieces by itself and compares them with
 * what the tile layer stores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/layers/Layer.h"
#include "engine/data/Scene.h"
#include "engine/layers/BackgroundLayer.h"
#include "platform/assets/Assets.h"
#include "runtime/Error.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;
using quarvel::Scene;
using runtime::Ref;

namespace {

// The generated sample data, with its resource database and game model loaded.
class SampleScenes : public ::testing::Test {
protected:
    // The database and model are fetched while the root points at the sample data, so a test may
    // move the root later and affect just the files read after that. A skip leaves started false
    // and TearDown does nothing.
    void SetUp() override {
        sampleRoot = testsupport::EngineHarness::fixtureData();
        if (sampleRoot.empty()) GTEST_SKIP() << "no generated fixture data";
        previousRoot = platform::Assets::root();
        platform::Assets::setRoot(sampleRoot);
        // A static that other tests switch on. The region shapes expected below exist just with
        // physics enabled.
        quarvel::Engine::NO_PHYSICS = false;
        quarvel::Data::reset();
        quarvel::GameModel::reset();
        testsupport::TraceCapture quiet;
        quarvel::Data::get();
        quarvel::GameModel::get();
        started = true;
    }
    void TearDown() override {
        if (!started) return;
        quarvel::Data::reset();
        quarvel::GameModel::reset();
        platform::Assets::setRoot(previousRoot);
    }

    std::vector<std::int32_t> sceneIds() const {
        std::vector<std::int32_t> ids;
        for (const auto& e : fs::directory_iterator(sampleRoot / "assets/data")) {
            const std::string n = e.path().filename().string();
            // The rfind call limited to position 0 is a starts-with test. The 10 is the length of
            // "scene-" plus ".xml": "scene-33.xml" has 12 characters, so two are taken from
            // position 6, giving "33".
            if (n.rfind("scene-", 0) == 0 && e.path().extension() == ".xml")
                ids.push_back(std::stoi(n.substr(6, n.size() - 10)));
        }
        // Directory iteration has no fixed order; sorting makes runs repeatable and makes front()
        // the lowest id.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A file that can't be opened gives an empty vector, not an error.
    static std::vector<std::uint8_t> readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole content, so a shortened copy keeps no tail from a longer one written in
    // an earlier round.
    static void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path sampleRoot;
    fs::path previousRoot;
    bool started = false;
};

}  // namespace

TEST_F(SampleScenes, EverySceneLoads) {
    std::vector<std::int32_t> ids = sceneIds();
    ASSERT_FALSE(ids.empty());
    for (std::int32_t id : ids) {
        SCOPED_TRACE("scene " + std::to_string(id));
        // A new capture for each scene, so that a "Scene:" line found below belongs to the scene
        // named in the scoped trace.
        testsupport::TraceCapture trace;
        auto s = runtime::make<Scene>(id, "");
        ASSERT_NO_THROW(s->load());
        ASSERT_TRUE(s->layers);
        EXPECT_GT(s->layers->size(), 0u);
        EXPECT_GT(s->tileWidth, 0);
        // The generated data needs no mending.
        for (const std::string& line : trace.lines()) EXPECT_EQ(line.rfind("Scene:", 0), std::string::npos) << line;
        s->unload();
    }
}

TEST_F(SampleScenes, TheRichTestScene) {
    auto s = runtime::make<Scene>(33, "test");
    s->load();
    EXPECT_EQ(s->sceneWidth, 1280);
    EXPECT_EQ(s->sceneHeight, 640);
    EXPECT_EQ(s->tileWidth, 32);
    std::int32_t tileLayers = 0, withTiles = 0, backgrounds = 0;
    // The cast gives null for a layer of another class, which is how the two kinds are told apart
    // and counted.
    s->layers->forEach([&](std::int32_t, Ref<quarvel::RegularLayer>& l) {
        if (auto layer = runtime::cast<quarvel::Layer>(l)) {
            ++tileLayers;
            if (!layer->tiles->noTiles) ++withTiles;
            // 1280 pixels at 32 per tile make 40 columns; 20 rows cover the 640 pixels of height.
            EXPECT_EQ(layer->tiles->numCols, 40);
            EXPECT_EQ(layer->tiles->numRows, 20);
        } else if (auto bg = runtime::cast<quarvel::BackgroundLayer>(l)) {
            ++backgrounds;
            EXPECT_TRUE(bg->model) << bg->resourceID;
        }
    });
    EXPECT_EQ(tileLayers, 4);
    // One of the four tile layers is present but holds no tiles.
    EXPECT_EQ(withTiles, 3);
    EXPECT_EQ(backgrounds, 4);
    EXPECT_TRUE(s->colorBackground);
    EXPECT_FALSE(s->animatedTiles.empty());
    EXPECT_EQ(s->regions.size(), 3u);
    EXPECT_EQ(s->terrainRegions.size(), 3u);
    EXPECT_EQ(s->wireframes.size(), 2u);
    EXPECT_EQ(s->joints.size(), 3u);
    EXPECT_GE(s->actors.size(), 15u);
    EXPECT_FALSE(s->retainsAtlases);
    for (const auto& [id, r] : s->regions) EXPECT_FALSE(r->shapes.empty()) << id;
    for (const auto& [id, a] : s->actors) EXPECT_TRUE(a->actorType) << id;
}

// Truncated and mutated copies of the generated scene files: every load ends
// either with a model or with a reading error, never with a crash or a
// different kind of failure.
TEST_F(SampleScenes, DamagedFilesNeverCrash) {
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "assets/data");
    // The fixed seed makes a failing round repeatable with the same standard library. The draws
    // run on from round to round, so a round can't be replayed without those before it.
    std::mt19937 rng(20261215);
    std::vector<std::int32_t> ids = sceneIds();
    ASSERT_FALSE(ids.empty());
    std::vector<std::int32_t> chosen;
    // Ids the sample data lacks are passed over; if none is there, the lowest scene stands in, so
    // the rounds always have a file to damage.
    for (std::int32_t id : {33, 63, 4})
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) chosen.push_back(id);
    if (chosen.empty()) chosen.push_back(ids.front());

    // From here on scene files come from the temporary folder, while the resources loaded in SetUp
    // stay in use.
    platform::Assets::setRoot(dir.path());
    testsupport::TraceCapture quiet;
    int loaded = 0, refused = 0;
    // 300 rounds over six kinds of damage give each kind 50 turns.
    for (int round = 0; round < 300; ++round) {
        const std::int32_t id = chosen[static_cast<std::size_t>(round) % chosen.size()];
        // Read from the originals every round, so damage doesn't pile up.
        std::vector<std::uint8_t> xml = readFile(sampleRoot / ("assets/data/scene-" + std::to_string(id) + ".xml"));
        std::vector<std::uint8_t> scn = readFile(sampleRoot / ("assets/data/scene-" + std::to_string(id) + ".scn"));
        // Gives an index from 0 to n - 1. Zero is handled apart because n - 1 would wrap round to
        // the largest size_t.
        auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
        switch (round % 6) {
            case 0:  // the tile file cut short
                // The added one lets the new length be anything from 0 to the full size, both ends
                // included.
                scn.resize(pick(scn.size() + 1));
                break;
            case 1:  // bytes of the tile file changed, the length table included
                // The first two of the six changes fall within the first 16 bytes, the other four
                // anywhere.
                for (int k = 0; k < 6 && !scn.empty(); ++k) scn[pick(std::min<std::size_t>(scn.size(), k < 2 ? 16 : scn.size()))] = static_cast<std::uint8_t>(rng());
                break;
            case 2:  // the scene file cut short
                xml.resize(pick(xml.size() + 1));
                break;
            case 3:  // characters of the scene file changed into digits, signs and separators
                for (int k = 0; k < 8 && !xml.empty(); ++k) xml[pick(xml.size())] = "0123456789-,. \"x"[rng() % 16];
                break;
            case 4: {  // a big or negative number written over a stretch of the tile file
                if (scn.size() >= 4) {
                    // Stops three short of the end so that four bytes fit: a file of 4 bytes can
                    // be overwritten at 0 alone.
                    std::size_t at = pick(scn.size() - 3);
                    // As a signed 32-bit number this is either 2147483632, just under the maximum,
                    // or one of the 64 values from -2147483647 up.
                    std::uint32_t v = rng() % 2 ? 0x7FFFFFF0u : 0x80000001u + (rng() % 64);
                    // Highest byte first: 0x7FFFFFF0 is written as 7F FF FF F0.
                    for (int b = 0; b < 4; ++b) scn[at + b] = static_cast<std::uint8_t>(v >> (24 - 8 * b));
                }
                break;
            }
            default:  // both at once
                // Without the added one of the earlier cases, the tile file always loses at least
                // one byte here. The scene file may get angle brackets and slashes, which break
                // the markup itself.
                if (!scn.empty()) scn.resize(pick(scn.size()));
                for (int k = 0; k < 4 && !xml.empty(); ++k) xml[pick(xml.size())] = "0123456789-<>/="[rng() % 15];
                break;
        }
        writeFile(dir.path() / ("assets/data/scene-" + std::to_string(id) + ".xml"), xml);
        writeFile(dir.path() / ("assets/data/scene-" + std::to_string(id) + ".scn"), scn);
        auto s = runtime::make<Scene>(id, "");
        // The expected error type is caught first. Other standard exceptions are reported with
        // their round and counted in neither total, so the sum at the end falls short as well.
        try {
            s->load();
            ++loaded;
        } catch (const runtime::ScriptError&) {
            ++refused;  // a reading error is an answer
        } catch (const std::exception& e) {
            ADD_FAILURE() << "round " << round << ": " << e.what();
        }
        // Also reached after a load that threw, so unload has to cope with a scene that was built
        // partway.
        s->unload();
    }
    platform::Assets::setRoot(sampleRoot);
    EXPECT_EQ(loaded + refused, 300);
    // If every file were refused, the rounds would say nothing about damaged data that still
    // loads.
    EXPECT_GT(loaded, 0);
}

namespace {

// The mask of an autotile cell, worked out here: a bit for each of the eight
// neighbours inside the grid that holds another tile or none.
std::int32_t maskAt(const quarvel::TileLayer& l, std::int32_t row, std::int32_t col) {
    // Each row is the bit, the column offset and the row offset. So 32 is the cell above, 128 the
    // one below, 16 the left and 64 the right; 1, 2, 8 and 4 are the corners. A lone tile away
    // from the edges gets all eight, 255.
    static const std::int32_t offsets[8][3] = {{1, -1, -1}, {2, 1, -1}, {8, -1, 1}, {4, 1, 1},
                                               {32, 0, -1}, {128, 0, 1}, {16, -1, 0}, {64, 1, 0}};
    Ref<quarvel::Tile> t = l.getTileAt(row, col);
    std::int32_t mask = 0;
    for (const auto& o : offsets) {
        const std::int32_t c = col + o[1], r = row + o[2];
        // Neighbours outside the grid set no bit, as if the tile went on past the edge: a corner
        // cell whose three neighbours hold the same tile has mask 0.
        if (l.inGrid(r, c) && l.getTileAt(r, c) != t) mask |= o[0];
    }
    return mask;
}

// The piece the autotile's format gives for the mask of the cell.
std::int32_t pieceAt(const quarvel::TileLayer& l, std::int32_t row, std::int32_t col) {
    Ref<quarvel::Tile> t = l.getTileAt(row, col);
    // The cell must hold an autotile, since neither the tile nor its format is checked here.
    return t->autotileFormat->animIndex.at(static_cast<std::size_t>(maskAt(l, row, col)));
}

}  // namespace

// The pieces stored in the tile file are the ones the masks give; changing a
// cell recomputes the block around it and nothing further.
TEST_F(SampleScenes, AutotilePiecesAreRecomputedAroundAChangedCell) {
    auto s = runtime::make<Scene>(33, "test");
    s->load();
    auto main = runtime::cast<quarvel::Layer>(*s->layers->get(5));
    ASSERT_TRUE(main);
    quarvel::TileLayer& l = *main->tiles;
    std::int32_t autotiles = 0;
    for (std::int32_t r = 0; r < l.numRows; ++r) {
        for (std::int32_t c = 0; c < l.numCols; ++c) {
            Ref<quarvel::Tile> t = l.getTileAt(r, c);
            // Empty cells and ordinary tiles have no pieces to compare.
            if (!t || t->autotiles.empty()) continue;
            ++autotiles;
            ASSERT_TRUE(t->autotileFormat);
            EXPECT_EQ(l.autotileData[r][c], pieceAt(l, r, c)) << r << "," << c;
        }
    }
    // Makes sure the comparison above ran on a fair number of cells.
    EXPECT_GT(autotiles, 100);

    // Take one cell out of the grass blob (rows 7 to 10, columns 18 to 23).
    Ref<quarvel::Tile> grass = l.getTileAt(8, 21);
    ASSERT_TRUE(grass && !grass->autotiles.empty());
    // A copy taken before the edit, the reference for both the untouched cells and the final
    // restore.
    const quarvel::CellGrid<std::int32_t> before = l.autotileData;
    l.setTileAt(8, 21, nullptr);
    EXPECT_EQ(l.autotileData[8][21], 0);
    std::int32_t changed = 0;
    for (std::int32_t r = 0; r < l.numRows; ++r) {
        for (std::int32_t c = 0; c < l.numCols; ++c) {
            // The block is rows 7 to 9 and columns 20 to 22. Grass cells in it must match a newly
            // computed mask; the cell at (7, 21), for one, gains bit 128 because its lower
            // neighbour is now empty. Everything else but the cleared cell must keep its old
            // piece.
            const bool near = std::abs(r - 8) <= 1 && std::abs(c - 21) <= 1;
            if (near && l.getTileAt(r, c) == grass) {
                EXPECT_EQ(l.autotileData[r][c], pieceAt(l, r, c)) << r << "," << c;
                // Not each recomputed cell needs to change, as different masks may give the same
                // piece, so the test asks for at least one.
                changed += l.autotileData[r][c] != before[r][c] ? 1 : 0;
            } else if (!(r == 8 && c == 21)) {
                EXPECT_EQ(l.autotileData[r][c], before[r][c]) << r << "," << c;
            }
        }
    }
    EXPECT_GT(changed, 0);
    // Putting it back restores every piece.
    l.setTileAt(8, 21, grass);
    EXPECT_EQ(l.autotileData, before);
    s->unload();
}
