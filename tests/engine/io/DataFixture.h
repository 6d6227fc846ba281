/*
 * Gives data tests a known starting point and helpers to fill it. SetUp saves the engine globals,
 * points the asset root at a temporary folder and clears the shared Data, GameModel and animation
 * table; TearDown clears them again and restores the globals. A test normally writes its XML and
 * images first and asks for the model or the database afterwards, since those read the files when
 * they are built. Nodes from element() stay valid until the fixture is destroyed.
 */
#pragma once
// A throw-away asset folder with the four data files, and the engine state the
// resource database reads (image folder, scale, physics mode), reset around
// every test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/io/Xml.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/Animation.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/support/TempDir.h"

namespace datatest {

// game.xml with the given atlases (atlas 1 "always" holds the start resources).
inline std::string gameXml(const std::string& atlases = "", const std::string& formats = "") {
    // Callers pass only the inner elements of the two lists. The remaining sections are present
    // but empty, and the size is fixed at 640 x 480.
    return R"(<game name="T" width="640" height="480" awidth="640" aheight="480" scale="1"><collisions/><atlases>)" +
           atlases + "</atlases><autotileFormats>" + formats +
           "</autotileFormats><groups/><cgroups/><attributes/></game>";
}

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // These are process-wide values, so they are read before anything below changes them.
        savedRoot_ = platform::Assets::root();
        savedScale_ = quarvel::Engine::SCALE;
        savedBase_ = quarvel::Engine::IMG_BASE;
        savedNoPhysics_ = quarvel::Engine::NO_PHYSICS;
        savedScreen_[0] = quarvel::Engine::screenWidth;
        savedScreen_[1] = quarvel::Engine::screenHeight;
        quarvel::Engine::screenWidth = 0;  // the game's 640 x 480 then
        quarvel::Engine::screenHeight = 0;
        platform::Assets::setRoot(dir_.path());
        std::filesystem::create_directories(dir_.path() / "assets/data");
        std::filesystem::create_directories(dir_.path() / "assets/graphics/1x");
        quarvel::Engine::SCALE = 1;
        quarvel::Engine::IMG_BASE = "1x";
        quarvel::Engine::NO_PHYSICS = false;
        quarvel::registerModelDataClasses();
        resetState();
    }
    void TearDown() override {
        // Shared objects go first, while the folder and settings they were built with are still in
        // force.
        resetState();
        platform::Assets::setRoot(savedRoot_);
        quarvel::Engine::SCALE = savedScale_;
        quarvel::Engine::IMG_BASE = savedBase_;
        quarvel::Engine::NO_PHYSICS = savedNoPhysics_;
        quarvel::Engine::screenWidth = savedScreen_[0];
        quarvel::Engine::screenHeight = savedScreen_[1];
    }
    static void resetState() {
        quarvel::Data::reset();
        quarvel::GameModel::reset();
        quarvel::Animation::allAnimations.clear();
    }

    void write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = dir_.path() / rel;
        // Missing parent folders are created, so a test may name any path below the root.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A PNG of w x h whose pixel (x, y) is colour(x, y).
    template <class F>
    void writeImage(const std::string& rel, int w, int h, F colour) {
        // Starts fully transparent and is then set pixel by pixel with ARGB colours.
        auto img = runtime::make<platform::BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img->setPixel32(x, y, colour(x, y));
        std::filesystem::path p = dir_.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        // A failed save ends only this helper; the calling test carries on and is marked as
        // failed.
        ASSERT_TRUE(img->savePng(p.string()));
    }
    void writeImage(const std::string& rel, int w, int h) {
        writeImage(rel, w, h, [](int, int) { return 0xFF336699u; });
    }
    // All four data files.
    void writeData(const std::string& resources, const std::string& behaviors = "", const std::string& game = gameXml(),
                   const std::string& scenes = R"(<scenes><scene id="0" name="First"/></scenes>)") {
        write("assets/data/game.xml", game);
        // Resources and behaviours are given as bare elements and wrapped here, whereas game and
        // scenes must be complete documents.
        write("assets/data/resources.xml", "<resources>" + resources + "</resources>");
        write("assets/data/behaviors.xml", "<behaviors>" + behaviors + "</behaviors>");
        write("assets/data/scenes.xml", scenes);
    }
    // A parsed element kept alive for the test.
    quarvel::xml::Node element(const std::string& text) {
        // The document is kept because the returned node refers into it. Growing the vector moves
        // only the pointers, so nodes handed out earlier stay valid.
        docs_.push_back(quarvel::xml::Document::parse(text));
        EXPECT_TRUE(docs_.back()->ok()) << docs_.back()->error() << " in " << text;
        return docs_.back()->root();
    }
    // A game model built from game.xml text, as the readers ask for it.
    void useGame(const std::string& game) {
        write("assets/data/game.xml", game);
        // Without the reset, get() could hand back the model already held instead of building one
        // from the new text.
        quarvel::GameModel::reset();
        quarvel::GameModel::get();
    }
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    // Declared first and so destroyed last, after the parsed documents.
    testsupport::TempDir dir_;
    std::filesystem::path savedRoot_;
    double savedScale_ = 1;
    std::string savedBase_;
    bool savedNoPhysics_ = false;
    std::int32_t savedScreen_[2] = {0, 0};
    std::vector<std::unique_ptr<quarvel::xml::Document>> docs_;
};

}  // namespace datatest
