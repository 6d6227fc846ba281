/*
 * Two independent builders feed one loader here. Block values pass through tileFile, which turns
 * them into bytes, while the static string helpers are nested to make the scene text; loadScene
 * writes the results to disk and then has a Scene load itself by id. Before each test SetUp
 * publishes the model and resources through global instance pointers, and TearDown resets them, so
 * code under test sees this data without being handed it. SetUp must have run before the file
 * helpers are used, as it creates their folder.
 */
#pragma once
// A small resource database built in the test (an actor type, a tileset with
// plain, solid, animated and autotile kinds, and a non-actor resource), a game
// model with two atlases, and helpers that write a scene's XML and tile files
// into the harness's scratch asset folder.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/Atlas.h"
#include "engine/data/GameModel.h"
#include "engine/data/ActorType.h"
#include "engine/data/Scene.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"
#include "platform/assets/Assets.h"
#include "tests/support/EngineHarness.h"

namespace scenetest {

// Big-endian tile file bytes.
class TileFile {
public:
    // Shifts by 24, 16, 8 and then 0, so the highest byte goes first whatever the host's byte
    // order: 320 becomes 00 00 01 40. Returning the object lets calls be chained in file order.
    TileFile& i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<std::uint8_t>(u >> s));
        return *this;
    }
    // Keeps the low 16 bits only: -1 is written as FF FF, and 65536 would be written as 0.
    TileFile& i16(std::int32_t v) {
        auto u = static_cast<std::uint16_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        bytes.push_back(static_cast<std::uint8_t>(u));
        return *this;
    }
    // One cell record.
    TileFile& cell(std::int32_t autotile, std::int32_t tileset, std::int32_t tile, std::int32_t run) {
        return i16(autotile).i16(tileset).i16(tile).i16(run);
    }
    std::vector<std::uint8_t> bytes;
};

// A layer block: id, z-order and its records.
struct Block {
    Block(std::int32_t id, std::int32_t z, std::vector<std::array<std::int32_t, 4>> cells,
          std::optional<std::int32_t> claimedLength = std::nullopt)
        : id(id), z(z), cells(std::move(cells)), claimedLength(claimedLength) {}
    std::int32_t id = 0;
    std::int32_t z = 0;
    std::vector<std::array<std::int32_t, 4>> cells;
    // Written in place of the real length when set.
    std::optional<std::int32_t> claimedLength;
    // Counts 8 bytes for id and z plus 8 for each cell's four 16-bit values, so two cells give 24.
    // The 4-byte length entry itself isn't counted. A change to the record layout in cell must be
    // matched here.
    std::size_t length() const { return 8 + cells.size() * 8; }
};

// Writes all the lengths first, then all the bodies in the same order, with no block count. One
// block with one cell gives 4 + 16 = 20 bytes. A claimedLength changes only the length entry; the
// body is still written in full, which lets a test make the two disagree.
inline std::vector<std::uint8_t> tileFile(const std::vector<Block>& blocks) {
    TileFile f;
    for (const Block& b : blocks) f.i32(b.claimedLength ? *b.claimedLength : static_cast<std::int32_t>(b.length()));
    for (const Block& b : blocks) {
        f.i32(b.id).i32(b.z);
        for (const auto& c : b.cells) f.cell(c[0], c[1], c[2], c[3]);
    }
    return f.bytes;
}

class SceneTest : public ::testing::Test {
protected:
    // These ids are keys in the one resources map, so they must stay distinct.
    static constexpr std::int32_t kActorType = 4;   // group 0
    static constexpr std::int32_t kTileset = 5;
    static constexpr std::int32_t kOtherKind = 6;   // a tileset, not an actor type

    void SetUp() override {
        // The scenes read through their reader, installed with the data classes.
        quarvel::registerModelDataClasses();
        // An output file stream doesn't create missing folders, so this has to come before the
        // first write.
        std::filesystem::create_directories(harness.scratch() / "assets/data");
        write("assets/data/game.xml", "<game/>");
        // This flag is global and outlives the fixture, so it is reset here and again in TearDown
        // to keep one test's setting out of the next.
        quarvel::Engine::NO_PHYSICS = false;

        model = runtime::make<quarvel::GameModel>();
        model->atlases[1] = runtime::make<quarvel::Atlas>(1, "Main", true, std::vector<std::int32_t>{});
        model->atlases[3] = runtime::make<quarvel::Atlas>(3, "Level", false, std::vector<std::int32_t>{});
        model->atlases[5] = runtime::make<quarvel::Atlas>(5, "Menu", false, std::vector<std::int32_t>{});
        // Set after construction, so every test starts with atlas 1 inactive even though it is the
        // one built with true.
        model->atlases[1]->active = false;
        quarvel::GameModel::instance = model;

        data = runtime::make<quarvel::Data>();
        quarvel::Data::instance = data;
        quarvel::BodyDef body;
        data->resources[kActorType] = runtime::make<quarvel::ActorType>(
            kActorType, 0, "Player", 0, 3, runtime::make<runtime::Map>(), body, 0, false, false, false);

        // Built with no tiles because tile() passes this object's pointer to each Tile; the list
        // is filled in afterwards.
        tileset = runtime::make<quarvel::Tileset>(kTileset, 0, "Ground", 4, 1, 32, 32,
                                                  std::vector<runtime::Ref<quarvel::Tile>>{});
        // Each tile's id equals its position in the list assigned below. The solid tile differs
        // from the plain one only in its id and its collision value, 0 instead of -1.
        plain = tile(0, -1, {});
        solid = tile(1, 0, {});
        animated = tile(2, -1, {100, 100});
        // Tile 3 is missing: an empty entry.
        tileset->tiles = {plain, solid, animated, nullptr};
        data->resources[kTileset] = tileset;
        data->resources[kOtherKind] = runtime::make<quarvel::Tileset>(
            kOtherKind, 0, "Other", 1, 1, 32, 32, std::vector<runtime::Ref<quarvel::Tile>>{});
    }
    void TearDown() override {
        // Empties the list of every tileset in the map, including ones a test added. It goes
        // through data, and the fixture's own references to the tiles last until the fixture is
        // destroyed.
        for (auto& [id, r] : data->resources)
            if (auto t = runtime::cast<quarvel::Tileset>(r)) t->tiles.clear();
        quarvel::Data::instance = nullptr;
        quarvel::GameModel::instance = nullptr;
        quarvel::Engine::NO_PHYSICS = false;
        harness.shutdown();
    }

    // The tileset member must be set before this is called, since its raw pointer is taken at
    // once.
    runtime::Ref<quarvel::Tile> tile(std::int32_t id, std::int32_t collision, std::vector<std::int32_t> durations) {
        return runtime::make<quarvel::Tile>(id, collision, "", 0, std::move(durations), nullptr, nullptr,
                                            tileset.get());
    }

    // The path is relative to the scratch folder and its parent must exist. An existing file is
    // replaced, and binary mode keeps line endings as given.
    void write(const std::string& path, const std::string& text) {
        std::ofstream out(harness.scratch() / path, std::ios::binary);
        out << text;
    }
    void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(harness.scratch() / path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A scene file of 320 x 64 pixels in 32-pixel tiles (10 columns, 2 rows)
    // with the given sections.
    static std::string sceneXml(const std::string& body, const std::string& rootExtra = "", std::int32_t depth = 0) {
        // rootExtra lands inside the opening tag, so it must be attribute text, while body becomes
        // the element's content. Neither is escaped.
        return "<scene depth=\"" + std::to_string(depth) +
               "\" width=\"320\" height=\"64\" tilew=\"32\" tileh=\"32\" gravx=\"0\" gravy=\"8.5\" " + rootExtra +
               ">" + body + "</scene>";
    }
    // The sections a scene must have, each with the given content.
    static std::string sections(const std::string& actors = "", const std::string& joints = "",
                                const std::string& regions = "", const std::string& terrainRegions = "",
                                const std::string& terrain = "", const std::string& layers = "",
                                const std::string& snippets = "") {
        // The output order differs from the parameter order: snippets is the last argument but the
        // second element written.
        return "<actors>" + actors + "</actors><snippets>" + snippets + "</snippets><joints>" + joints +
               "</joints><regions>" + regions + "</regions><terrainRegions>" + terrainRegions +
               "</terrainRegions><terrain>" + terrain + "</terrain><layers>" + layers + "</layers>";
    }

    // Both files must be on disk before load() runs. With tiles left null no .scn file is written,
    // though one from an earlier call with the same id in the same test would still be there.
    runtime::Ref<quarvel::Scene> loadScene(std::int32_t id, const std::string& xml,
                                           const std::vector<std::uint8_t>* tiles = nullptr) {
        write("assets/data/scene-" + std::to_string(id) + ".xml", xml);
        if (tiles) writeBytes("assets/data/scene-" + std::to_string(id) + ".scn", *tiles);
        auto scene = runtime::make<quarvel::Scene>(id, "Test");
        scene->load();
        return scene;
    }

    // The name is derived from the id, so layer(2, 0) is named L2. extra is added as further
    // attributes and must not repeat one already listed, because XML forbids duplicates.
    static std::string layer(std::int32_t id, std::int32_t order, const std::string& extra = "") {
        return "<layer id=\"" + std::to_string(id) + "\" name=\"L" + std::to_string(id) + "\" order=\"" +
               std::to_string(order) + "\" scrollFactorX=\"1\" scrollFactorY=\"1\" opacity=\"100\" blendMode=\"normal\" " +
               extra + "/>";
    }

    // Members are destroyed in reverse order, so being declared first makes the harness outlive
    // the references below.
    testsupport::EngineHarness harness;
    runtime::Ref<quarvel::GameModel> model;
    runtime::Ref<quarvel::Data> data;
    runtime::Ref<quarvel::Tileset> tileset;
    runtime::Ref<quarvel::Tile> plain, solid, animated;
};

}  // namespace scenetest
