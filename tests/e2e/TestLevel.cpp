/*
 * Builds a playable copy of the generated game data in which one scene comes from map text. The
 * text is parsed, planned and turned into tiles before anything touches the disk, so a bad map
 * leaves no copy behind. Then the assets are linked or copied into the temporary folder and the
 * scene's two files replaced. The first failure fills error_ and ends the work, which also makes
 * folder() return an empty path.
 */
#include "tests/e2e/TestLevel.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/EngineHarness.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Levels.h"
#include "tools/datagen/Scenes.h"

namespace e2e {

namespace fs = std::filesystem;
namespace datagen = quarvel::datagen;

namespace {

// Replaces a linked file with a file of its own.
bool writeFile(const fs::path& path, const void* bytes, std::size_t size) {
    std::error_code ec;
    // Opening a hard link for writing would truncate the shared file and so change the generated
    // data; removing the name first detaches it.
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace

TestLevel::TestLevel(const std::string& text, const std::vector<std::int32_t>& leftOut) {
    const fs::path data = testsupport::EngineHarness::gameData();
    if (data.empty()) {
        error_ = "no generated game data";
        return;
    }
    const datagen::DataSet& set = datagen::gameSet();
    const datagen::Level level = datagen::parseLevel(text, "test level", error_);
    if (!error_.empty()) return;
    std::string name;
    for (const datagen::SceneEntry& e : set.scenes)
        if (e.id == level.header.scene) name = e.name;
    if (name.empty()) {
        error_ = "scene " + std::to_string(level.header.scene) + " is not in the scene table";
        return;
    }
    const datagen::ScenePlan plan = datagen::levelScene(set, level, name, error_);
    if (!error_.empty()) return;
    const std::vector<std::uint8_t> tiles = datagen::tileFile(set, plan, error_);
    if (!error_.empty()) return;

    std::error_code ec;
    fs::copy(data / "assets", dir_.path() / "assets", fs::copy_options::recursive | fs::copy_options::create_hard_links,
             ec);
    // Hard links cannot cross file systems, for one, so a failed attempt is followed by a plain
    // copy, whose result overwrites ec.
    if (ec) fs::copy(data / "assets", dir_.path() / "assets", fs::copy_options::recursive, ec);
    if (ec) {
        error_ = "cannot copy the game data: " + ec.message();
        return;
    }
    const fs::path base = dir_.path() / "assets/data" / ("scene-" + std::to_string(level.header.scene));
    const std::string xml = datagen::sceneXml(set, plan);
    if (!writeFile(base.string() + ".xml", xml.data(), xml.size()) ||
        !writeFile(base.string() + ".scn", tiles.data(), tiles.size())) {
        error_ = "cannot write the scene files";
        return;
    }
    if (!leftOut.empty()) {
        // The list is one "<scene id=... />" line per scene.
        const fs::path list = dir_.path() / "assets/data/scenes.xml";
        std::ifstream in(list);
        std::ostringstream kept;
        for (std::string line; std::getline(in, line);) {
            bool drop = false;
            // The closing quote is part of the match, so leaving out id 1 does not also drop id
            // 12.
            for (std::int32_t id : leftOut) drop = drop || line.find("<scene id=\"" + std::to_string(id) + "\"") != std::string::npos;
            if (!drop) kept << line << '\n';
        }
        const std::string out = kept.str();
        if (!writeFile(list, out.data(), out.size())) {
            error_ = "cannot write the scene list";
            return;
        }
    }
    // Set last, so scene() stays -1 after any failure.
    scene_ = level.header.scene;
}

}  // namespace e2e
