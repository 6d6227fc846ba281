// The generated game folder against the rules of the whole game: the logo
// starts the run and the store before the title opens the level table; the
// fixed actors the menus, comics and "pan" name; the hub's gravity; every
// level scene named as the level table names it, a "Level" with gravity and
// three stars that returns to the hub ("pan" ends at its meeting instead);
// the HUD's text large enough for a full-HD screen.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/flow/LevelFactory.h"
#include "tests/support/EngineHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLogo = 63, kTitle = 62, kHub = 28, kComix0 = 64, kComix1 = 66, kPan = 32;
constexpr int kStarTypeId = 14, kExitTypeId = 26;

// The scene of each level id, 0 to 49.
constexpr int kLevelScenes[scripts::LevelFactory::kLevelCount] = {
    29, 30, 7,  11, 15, 31, 21, 19, 10, 16, 26, 24, 8,  23, 13, 18, 17, 22, 14, 20, 25, 9,  40, 56, 38,
    59, 58, 68, 67, 69, 32, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 57, 39, 72, 37, 36};

struct SceneFile {
    std::string name;
    std::set<std::string> behaviors;      // the scene's own, by name
    std::map<int, int> actorTypes;        // aid -> type
    std::map<int, int> typeCounts;        // type -> placements
    std::string nextScene;                // the "Level" behaviour's, if written
};

class GameScenes : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = testsupport::EngineHarness::gameData();
        if (root.empty()) GTEST_SKIP() << "no generated game folder";
        data = root / "assets" / "data";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((data / "behaviors.xml").c_str()));
        for (pugi::xml_node b : doc.document_element().children("behavior"))
            behaviorNames[b.attribute("id").as_int()] = b.attribute("name").value();
        ASSERT_TRUE(doc.load_file((data / "game.xml").c_str()));
        firstScene = doc.document_element().attribute("defaultSceneID").as_int(-1);
        ASSERT_TRUE(doc.load_file((data / "scenes.xml").c_str()));
        for (pugi::xml_node s : doc.child("scenes").children("scene"))
            listed[s.attribute("id").as_int()] = s.attribute("name").value();
    }

    SceneFile scene(int id) {
        SceneFile out;
        pugi::xml_document doc;
        const fs::path file = data / ("scene-" + std::to_string(id) + ".xml");
        if (!doc.load_file(file.c_str())) {
            ADD_FAILURE() << "cannot read " << file;
            return out;
        }
        pugi::xml_node root = doc.child("scene");
        out.name = root.attribute("name").value();
        for (pugi::xml_node sn : root.child("snippets").children("snippet")) {
            const int bid = sn.attribute("id").as_int();
            out.behaviors.insert(behaviorNames.count(bid) ? behaviorNames[bid] : std::to_string(bid));
            if (behaviorNames[bid] == "Level")
                for (pugi::xml_node a : sn.children("attribute"))
                    if (a.attribute("id").as_int() == 0) out.nextScene = a.attribute("val").value();
        }
        for (pugi::xml_node a : root.child("actors").children("actor")) {
            const int type = a.attribute("id").as_int();
            out.actorTypes[a.attribute("aid").as_int()] = type;
            ++out.typeCounts[type];
        }
        return out;
    }

    fs::path data;
    std::map<int, std::string> behaviorNames;
    std::map<int, std::string> listed;  // scenes.xml: id -> name
    int firstScene = -1;
};

TEST_F(GameScenes, TheLogoStartsTheStoreBeforeTheTitleOpensTheLevelTable) {
    // The run starts on the logo, which carries the start-up; the title (the
    // level table's first user) comes after it and does not start it again.
    EXPECT_EQ(firstScene, kLogo);
    EXPECT_TRUE(scene(kLogo).behaviors.count("OnStartGame"));
    const SceneFile title = scene(kTitle);
    EXPECT_TRUE(title.behaviors.count("TitleScript"));
    EXPECT_FALSE(title.behaviors.count("OnStartGame"));
}

TEST_F(GameScenes, TheMenusComicsAndPanHoldTheActorsTheirScriptsName) {
    const std::vector<std::pair<int, std::vector<int>>> fixed = {
        {kLogo, {1}}, {kTitle, {1, 21}}, {kComix0, {6}}, {kComix1, {6}}, {kPan, {1, 96}}};
    for (const auto& [id, actors] : fixed) {
        SceneFile s = scene(id);
        for (int aid : actors) EXPECT_TRUE(s.actorTypes.count(aid)) << "scene " << id << " has no actor " << aid;
    }
    SceneFile pan = scene(kPan);
    EXPECT_EQ(pan.typeCounts[kExitTypeId], 0) << "pan ends at its meeting, not at a door";
    EXPECT_EQ(pan.nextScene, "");
    EXPECT_TRUE(scene(kHub).behaviors.count("GravityControl"));
}

TEST_F(GameScenes, EveryLevelSceneIsALevelWithThreeStarsThatReturnsToTheHub) {
    int levels = 0;
    for (int level = 0; level < scripts::LevelFactory::kLevelCount; ++level) {
        const int id = kLevelScenes[level];
        const std::string name = scripts::LevelFactory::levelName(level);
        if (!listed.count(id)) continue;  // no map yet
        ++levels;
        SCOPED_TRACE("level " + std::to_string(level) + " \"" + name + "\" (scene " + std::to_string(id) + ")");
        EXPECT_EQ(listed[id], name);
        SceneFile s = scene(id);
        EXPECT_EQ(s.name, name);
        EXPECT_TRUE(s.behaviors.count("Level"));
        EXPECT_TRUE(s.behaviors.count("GravityControl"));
        if (id != kPan) {
            EXPECT_EQ(s.typeCounts[kStarTypeId], 3);  // pan's with the fifty maps, below
            EXPECT_EQ(s.typeCounts[kExitTypeId], 1);
        }
        // No next scene: the level ends in the hub.
        EXPECT_TRUE(s.nextScene.empty() || s.nextScene == "-1") << s.nextScene;
    }
    EXPECT_GE(levels, 2);  // the first tutorial and pan at least
    // A level name names one scene only.
    for (int level = 0; level < scripts::LevelFactory::kLevelCount; ++level)
        EXPECT_LE(std::count_if(listed.begin(), listed.end(),
                                [&](const auto& e) { return e.second == scripts::LevelFactory::levelName(level); }),
                  1);
}

// At 1080p a stage pixel is 2.25 screen pixels: the HUD's fonts and the
// hub's door digits are at least 24 px tall there (11 stage pixels).
TEST_F(GameScenes, TheHudsTextIsReadableAt1080p) {
    pugi::xml_document doc;
    for (int font : {269, 270, 271}) {
        const fs::path file = data.parent_path() / "graphics" / "1x" / ("font-" + std::to_string(font) + ".fnt");
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        pugi::xml_node t = doc.child("font").child("chars").find_child_by_attribute("char", "id", "84");
        ASSERT_TRUE(t) << font;
        EXPECT_GE(t.attribute("height").as_int(), 11) << font;
    }
    ASSERT_TRUE(doc.load_file((data / "resources.xml").c_str()));
    pugi::xml_node digit = doc.document_element().find_child_by_attribute("sprite", "id", "73");
    ASSERT_TRUE(digit);
    EXPECT_GE(digit.attribute("height").as_int(), 11);
}

TEST_F(GameScenes, EveryLevelHasItsScene) {
    for (int level = 0; level < scripts::LevelFactory::kLevelCount; ++level)
        EXPECT_EQ(listed[kLevelScenes[level]], scripts::LevelFactory::levelName(level)) << "level " << level;
    EXPECT_EQ(scene(kPan).typeCounts[kStarTypeId], 3);
}

}  // namespace
