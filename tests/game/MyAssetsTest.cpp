// The game's settings by name, its default controls, the image and font
// registration from the game's generated data and the scene table.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/world/Actor.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/AbstractReader.h"
#include "engine/io/Data.h"
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "game/MyAssetsFiles.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

using runtime::Dynamic;
using scripts::MyAssets;

namespace {

// Registration comes first because the lookup by name can only find classes already in the
// registry. A failed lookup is recorded as a test failure, and the fallback to staticClass() then
// keeps the returned reference valid instead of dereferencing null.
const runtime::ClassInfo& myAssetsClass() {
    scripts::registerGameClasses();
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("scripts.MyAssets");
    EXPECT_NE(cls, nullptr);
    return cls ? *cls : MyAssets::staticClass();
}

// The expected value carries its type as well, so a test can compare both with what reflection
// returns.
struct Setting {
    const char* name;
    Dynamic value;
};

// All 32, in declaration order, with their starting values.
const std::vector<Setting>& settings() {
    // Built on the first call and then shared by reference, so the Dynamic values are not
    // constructed during static initialisation and every caller sees the same order.
    static const std::vector<Setting> all = {
        {"landscape", true},          {"autorotate", true},          {"stretchToFit", false},
        {"scaleToFit1", false},       {"scaleToFit2", false},        {"scaleToFit3", true},
        {"stageWidth", 640},          {"stageHeight", 480},          {"initSceneID", 63},
        {"physicsMode", 0},           {"gameScale", 2.0},            {"gameImageBase", "2x"},
        {"antialias", false},         {"pixelsnap", false},          {"startInFullScreen", true},
        {"scaleMode", 5},             {"adPositionBottom", true},    {"testAds", false},
        {"whirlID", ""},              {"whirlID1", ""},              {"ioswhirlID", ""},
        {"ioswhirlID1", ""},          {"cpmstarID", ""},             {"newgroundsID", ""},
        {"newgroundsKey", ""},        {"releaseMode", true},         {"showConsole", false},
        {"debugDraw", false},         {"always1x", false},           {"maxScale", 1.0},
        {"disableBackButton", false}, {"androidPublicKey", ""},
    };
    return all;
}

TEST(MyAssetsSettings, AllThirtyTwoReadableByNameWithTheirStartingValues) {
    // The settings are statics that live across tests in one process, so each settings test resets
    // them first and does not depend on the order in which tests run.
    MyAssets::resetSettings();
    const auto& cls = myAssetsClass();
    ASSERT_EQ(settings().size(), 32u);
    std::vector<std::string> registered;
    for (const auto& s : cls.statics()) registered.push_back(s.name);
    std::vector<std::string> expectedNames;
    for (const auto& s : settings()) expectedNames.push_back(s.name);
    // Comparing whole vectors checks the order too, and fails on an extra, missing or repeated
    // static as well as on a renamed one.
    EXPECT_EQ(registered, expectedNames);
    for (const auto& s : settings()) {
        Dynamic v = runtime::reflect::getStatic(cls, s.name);
        EXPECT_EQ(v, s.value) << s.name << " reads " << v;
        // The type is checked on its own, whatever equality makes of mixed numbers: gameScale has
        // to hold the type of 2.0, and stageWidth that of 640.
        EXPECT_EQ(v.type(), s.value.type()) << s.name;
    }
}

TEST(MyAssetsSettings, NoneCanBeWrittenByName) {
    MyAssets::resetSettings();
    const auto& cls = myAssetsClass();
    for (const auto& s : settings()) {
        EXPECT_THROW(runtime::reflect::setStatic(cls, s.name, Dynamic(1)), runtime::ScriptError) << s.name;
        // Reading back after the throw shows that the refused write did not replace the value on
        // its way out.
        EXPECT_EQ(runtime::reflect::getStatic(cls, s.name), s.value) << s.name;
    }
}

TEST(MyAssetsSettings, CodeChangesAreSeenByName) {
    MyAssets::resetSettings();
    // The assignment goes straight to the C++ static, past reflection. Reading 853 by name, and
    // 640 again after the reset, shows that getStatic reads the live variable and not a copy taken
    // at registration.
    MyAssets::stageWidth = 853;
    EXPECT_EQ(runtime::reflect::getStatic(myAssetsClass(), "stageWidth"), Dynamic(853));
    MyAssets::resetSettings();
    EXPECT_EQ(runtime::reflect::getStatic(myAssetsClass(), "stageWidth"), Dynamic(640));
}

// The tests built on this fixture change process-wide state: the input controls, the image folder
// name and the current Data object. SetUp and TearDown keep those changes from reaching the next
// test.
class MyAssetsObject : public ::testing::Test {
protected:
    void SetUp() override {
        quarvel::Input::disable();
        saved = quarvel::Engine::IMG_BASE;
    }
    void TearDown() override {
        quarvel::Input::disable();
        quarvel::Engine::IMG_BASE = saved;
        // The progress test installs its own recorder here. Clearing it keeps later loads from
        // reporting into an object that belongs to a finished test.
        quarvel::Data::instance = nullptr;
    }
    std::string saved;
};

TEST_F(MyAssetsObject, ConstructorDefinesTheEighteenControlsInOrder) {
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"up", 38},           {"down", 40},          {"left", 37},         {"right", 39},     {"action1", 90},
        {"action2", 88},      {"enter", 13},         {"gravityUp", 87},    {"gravityDown", 83},
        {"gravityRight", 68}, {"gravityLeft", 65},   {"DoorEnterKey", 69}, {"Restart", 82},   {"Exit", 27},
        {"musicOff", 77},     {"showPause", 80},     {"hidePause", 219},   {"Test", 84},
    };
    auto made = runtime::ClassRegistry::create("scripts.MyAssets", {});
    ASSERT_TRUE(made);
    // The settings are statics of the class, so an instance shows no fields of its own. What the
    // constructor did is visible only in the control map read below.
    EXPECT_TRUE(runtime::reflect::fields(made).empty());
    auto map = quarvel::Input::getControlMap();
    ASSERT_TRUE(map);
    auto keys = map->keys();
    // Fatal on a mismatch, because the loop below indexes both lists up to 18.
    ASSERT_EQ(keys->length(), 18);
    for (std::int32_t i = 0; i < 18; ++i) {
        const auto& [name, code] = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(keys->get(i), Dynamic(name));
        // A control maps to an array of key codes, not to a single number: "up" has to hold an
        // array with the one entry 38.
        auto codes = map->get(name).asArray();
        ASSERT_TRUE(codes) << name;
        ASSERT_EQ(codes->length(), 1) << name;
        EXPECT_EQ(codes->get(0), Dynamic(code)) << name;
    }
}

// Without a map the loaders neither fail nor read or trace anything; with maps,
// on the same empty asset folder, they fill them and say which images are
// missing, so the quiet first half is not for want of work.
TEST_F(MyAssetsObject, LoadingIntoNoMapDoesNothing) {
    testsupport::TempDir empty;
    const std::filesystem::path before = platform::Assets::root();
    platform::Assets::setRoot(empty.path());
    quarvel::Engine::IMG_BASE = "1x";
    MyAssets assets;
    {
        // The inner scope ends this capture before the second half opens its own, so the lines of
        // the two loads are not mixed.
        testsupport::TraceCapture trace;
        EXPECT_NO_THROW(assets.loadResources(nullptr));
        EXPECT_NO_THROW(assets.loadScenes(nullptr));
        // The streamed message is evaluated only when the check fails, that is when there is at
        // least one line, so front() is not called on an empty list.
        EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();
    }
    auto resources = runtime::make<runtime::Map>();
    auto scenes = runtime::make<runtime::IntMap>();
    {
        testsupport::TraceCapture trace;
        assets.loadResources(resources);
        assets.loadScenes(scenes);
        EXPECT_FALSE(trace.lines().empty());
    }
    // Keys are registered even though no file behind them exists.
    EXPECT_GT(resources->keys()->length(), 0);
    // The scene names come from the code and not from the asset folder, so the table fills even
    // when that folder is empty.
    EXPECT_EQ(scenes->get(4), Dynamic("MainScene"));
    // TearDown does not restore the asset root, so the test puts it back itself.
    platform::Assets::setRoot(before);
}

// The game's own data the build generates, when it is there.
std::filesystem::path sampleRoot() {
    return testsupport::EngineHarness::gameData();
}

bool haveSampleData() {
    auto root = sampleRoot();
    // One known sprite stands for the whole data set. The empty root is ruled out first, since
    // joining onto it would give a relative path and search the working directory.
    return !root.empty() && std::filesystem::exists(root / "assets" / "graphics" / "1x" / "sprite-3-0.png");
}

// The scene names the game registers are the game data's scene table.
TEST_F(MyAssetsObject, SceneTableIsTheGameDatasSceneTable) {
    MyAssets assets;
    auto map = runtime::make<runtime::IntMap>();
    assets.loadScenes(map);
    std::int32_t count = 0;
    // The ids have gaps, so the range is probed one by one: 67 of the 81 ids from 0 to 80 are
    // taken.
    for (std::int32_t id = 0; id <= 80; ++id) count += map->exists(id) ? 1 : 0;
    EXPECT_EQ(count, 67);
    const std::vector<std::pair<std::int32_t, const char*>> named = {
        {4, "MainScene"},  {28, "MainIos"}, {33, "test"},   {62, "TitleScene"},         {63, "LogoScene"},
        {64, "comix0"},    {65, "emty_scene"}, {66, "comix1"}, {71, "GamepadCalibration"},
        {72, "crocodiles jaws hardcore"},
    };
    for (const auto& [id, name] : named) EXPECT_EQ(map->get(id), Dynamic(name)) << id;

    // The checks above need no data and have already run by this point; only the comparison with
    // the file is skipped.
    if (!haveSampleData()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((sampleRoot() / "assets/data/scenes.xml").c_str()));
    std::int32_t inData = 0;
    for (pugi::xml_node scene : doc.child("scenes").children("scene")) {
        ++inData;
        // The check runs from the data to the table: each scene in the file must be registered
        // under its id with the same name, while extra table entries are allowed.
        EXPECT_EQ(map->get(scene.attribute("id").as_int()), Dynamic(scene.attribute("name").value()))
            << "scene " << scene.attribute("id").value();
    }
    // Levels without a map have no scene in the data; the table keeps them.
    EXPECT_LE(inData, count);
    // A document without scene nodes would pass the loop without checking anything, so at least
    // one is required.
    EXPECT_GT(inData, 0);
}


// The resource id of a registered key: "3-0.png", "44.png", "133.fnt".
std::int32_t keyResource(const std::string& key) { return std::stoi(key.substr(0, key.find_first_of("-."))); }

// Stands in as Data::instance and keeps each reported percentage in call order. The override does
// not call the base version, so recording is all that happens on a report.
class RecordingData : public quarvel::Data {
public:
    std::vector<std::int32_t> reported;
    void updatePreloader(std::int32_t percent) override { reported.push_back(percent); }
};

TEST_F(MyAssetsObject, RegistersEveryImageAndFontOfTheGameData) {
    if (!haveSampleData()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    platform::Assets::setRoot(sampleRoot());
    quarvel::Engine::IMG_BASE = "1x";
    MyAssets assets;
    auto map = runtime::make<runtime::Map>();
    assets.loadResources(map);
    auto keys = map->keys();
    std::vector<std::string> got;
    for (std::int32_t i = 0; i < keys->length(); ++i) got.push_back(keys->get(i).toString());

    // Exactly the image folder's files, under their keys, in ascending resource id.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(sampleRoot() / "assets" / "graphics" / "1x")) {
        std::string name = e.path().filename().string();
        // Keys leave out the kind of resource: "sprite-3-0.png" becomes "3-0.png". A file with
        // none of these prefixes keeps its full name.
        for (const char* prefix : {"sprite-", "tileset-", "background-", "font-"})
            if (name.starts_with(prefix)) name = name.substr(std::string(prefix).size());
        files.push_back(name);
    }
    // Directory iteration has no fixed order, so both lists are sorted before comparing. The sort
    // works on a copy because got must keep the registration order for the checks below.
    std::vector<std::string> sortedGot = got;
    std::sort(sortedGot.begin(), sortedGot.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(sortedGot, files);
    // Equal ids are allowed because one resource can own several files, such as 3-0.png and
    // 3-9.png. The comparison is numeric: 44 comes before 129, which text order would reverse.
    for (std::size_t i = 1; i < got.size(); ++i) EXPECT_LE(keyResource(got[i - 1]), keyResource(got[i])) << got[i];
    // The player's first and last animation, the ground sheet, the sky, a font's two files.
    for (const char* key : {"3-0.png", "3-41.png", "44.png", "129-0.png", "133.fnt", "133.png", "271.fnt"})
        EXPECT_TRUE(map->exists(key)) << key;
    // Within a resource: animations by id, a font's description before its image.
    const auto at = [&got](const char* key) { return std::find(got.begin(), got.end(), key) - got.begin(); };
    // Animation ids are ordered as numbers too; as text, "3-13.png" would come before "3-9.png".
    EXPECT_LT(at("3-9.png"), at("3-13.png"));
    EXPECT_LT(at("3-13.png"), at("3-21.png"));
    EXPECT_EQ(at("133.fnt") + 1, at("133.png"));

    for (const auto& key : got) {
        Dynamic v = map->get(key);
        // A font description is stored as its XML text, while every other key must hold a decoded
        // bitmap.
        if (key.ends_with(".fnt")) {
            ASSERT_TRUE(v.isString()) << key;
            EXPECT_NE(v.stringValue().find("<font"), std::string::npos) << key;
        } else {
            auto bitmap = v.as<platform::BitmapData>();
            ASSERT_TRUE(bitmap) << key;
            EXPECT_GT(bitmap->width(), 0) << key;
        }
    }
    // The 2x images are twice the size of the 1x ones.
    quarvel::Engine::IMG_BASE = "2x";
    // A second map keeps the 1x bitmaps available for comparison. The same assets object is used
    // again, so the folder name has to be read at load time and not at construction.
    auto doubled = runtime::make<runtime::Map>();
    assets.loadResources(doubled);
    EXPECT_EQ(doubled->get("44.png").as<platform::BitmapData>()->width(),
              2 * map->get("44.png").as<platform::BitmapData>()->width());
}

// The registered set is the generated art's: of each kind, how many
// resources and how many files.
TEST(MyAssetsFiles, TheRegisteredSetIsTheGeneratedArts) {
    struct Kind {
        const char* prefix;
        std::size_t resources = 0, files = 0;
    };
    Kind kinds[] = {{"sprite-"}, {"tileset-"}, {"background-"}, {"font-"}};
    for (const scripts::ResourceFiles& r : scripts::registeredFiles()) {
        // Must stop here on an empty list, since front() below needs at least one file.
        ASSERT_FALSE(r.files.empty()) << r.id;
        for (Kind& k : kinds) {
            // The first file alone decides the kind of the whole resource, and all its files are
            // then counted under that kind.
            if (!std::string(r.files.front()).starts_with(k.prefix)) continue;
            ++k.resources;
            k.files += r.files.size();
        }
    }
    // The resources add up to 81 + 4 + 18 + 5 = 108, the total checked at the end. A resource
    // matching no prefix would be missing from these rows but still raise that total. Fonts count
    // two files each, 5 resources giving 10.
    const std::size_t resources[] = {81, 4, 18, 5}, files[] = {266, 4, 18, 10};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinds[i].prefix);
        EXPECT_EQ(kinds[i].resources, resources[i]);
        EXPECT_EQ(kinds[i].files, files[i]);
    }
    EXPECT_EQ(scripts::registeredFiles().size(), 108u);
}

TEST_F(MyAssetsObject, AMissingFileLeavesItsKeyEmptyAndTheRestLoads) {
    if (!haveSampleData()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    platform::Assets::setRoot(sampleRoot());
    // With a folder that does not exist, each lookup fails, yet the number of keys must still
    // equal the number of files in the real 1x folder.
    quarvel::Engine::IMG_BASE = "no-such-folder";
    MyAssets assets;
    auto map = runtime::make<runtime::Map>();
    testsupport::TraceCapture trace;
    assets.loadResources(map);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(sampleRoot() / "assets" / "graphics" / "1x")) files += e.is_regular_file();
    EXPECT_EQ(static_cast<std::size_t>(map->size()), files);
    EXPECT_TRUE(map->exists("3-0.png"));
    // Checked together with exists(), this tells a key registered with a null value from a key
    // that was never added.
    EXPECT_TRUE(map->get("3-0.png").isNull());
    EXPECT_TRUE(map->get("133.fnt").isNull());
    EXPECT_FALSE(trace.lines().empty());
}

TEST_F(MyAssetsObject, ReportsProgressPerResourceAndPerScene) {
    if (!haveSampleData()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    platform::Assets::setRoot(sampleRoot());
    quarvel::Engine::IMG_BASE = "1x";
    auto data = runtime::make<RecordingData>();
    // Has to be in place before loading starts, because the loaders report through this shared
    // instance.
    quarvel::Data::instance = data;
    MyAssets assets;
    assets.loadResources(runtime::make<runtime::Map>());
    // One report per graphic resource of the game data: 15 + floor(50 / 452 * k).
    std::vector<std::int32_t> expected;
    // k counts from zero, so the first report is 15. With 108 resources the last k is 107, and 50
    // / 452 * 107 is about 11.8, so loading images ends at 26.
    for (std::size_t k = 0; k < scripts::registeredFiles().size(); ++k)
        expected.push_back(15 + static_cast<std::int32_t>(50.0 / 452 * static_cast<double>(k)));
    ASSERT_GT(expected.size(), 10u);
    // The step falls between these two: k = 9 gives about 0.996, cut to 0, and k = 10 gives about
    // 1.106, cut to 1.
    EXPECT_EQ(expected[9], 15);
    EXPECT_EQ(expected[10], 16);
    EXPECT_EQ(data->reported, expected);

    // Drops the image reports so that the counts and positions below refer to scenes only.
    data->reported.clear();
    assets.loadScenes(runtime::make<runtime::IntMap>());
    ASSERT_EQ(data->reported.size(), 67u);
    EXPECT_EQ(data->reported.front(), 90);
    EXPECT_EQ(data->reported[7], 91);  // floor(7 * 10 / 67) = 1
    // The last index is 66, and 66 * 10 / 67 is about 9.85, cut to 9, so scene loading stops at 99
    // and does not report 100.
    EXPECT_EQ(data->reported.back(), 99);
}

}  // namespace
