// Script's scene, layer, camera and screen-shake statics.
#include <gtest/gtest.h>

#include "engine/graphics/transitions/Transition.h"
#include "engine/layers/TileLayer.h"
#include "engine/layers/BackgroundLayer.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Runs Script's scene, layer, camera and shake statics against a game of three scenes and reads
// the results from the engine and layer objects. SetUp registers the scenes, puts two tile layers
// and a background layer into the current scene, and calls layersDone() last, once the layers are
// in place. Tests call Script directly or through callByName, which finds the static by reflection
// and passes Dynamic values, so argument conversion and defaults are covered too. Lookups that
// fail are checked by their trace lines as well as their results.
Dynamic callByName(const char* name, std::initializer_list<Dynamic> args) {
    return runtime::reflect::getStatic(Script::staticClass(), name)(args);
}

class ScriptScenesTest : public scripttest::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // Id 0 belongs to a real scene, so a lookup that answers 0 may be either a hit on "Title"
        // or a miss.
        GameModel::instance->scenes[0] = make<Scene>(0, "Title");
        GameModel::instance->scenes[5] = make<Scene>(5, "Level 5");
        GameModel::instance->scenes[1] = scene;
        front = addTileLayer(3, "Front", 20, 15);
        back = addTileLayer(4, "Back", 20, 15);
        sky = make<BackgroundLayer>(6, "Sky", 2, 0, 0, 1, platform::BlendMode::NORMAL, -1, false);
        scene->layers->set(6, sky);
        // Swallows whatever layersDone() traces; it ends with SetUp, before a test starts its own
        // capture.
        testsupport::TraceCapture quiet;
        layersDone();
    }
    Ref<Layer> front, back;
    Ref<BackgroundLayer> sky;
};

}  // namespace

TEST_F(ScriptScenesTest, TheCurrentSceneAndItsSizes) {
    scene->tileWidth = 16;
    scene->tileHeight = 24;
    EXPECT_EQ(Script::getScene(), scene);
    EXPECT_EQ(Script::getCurrentScene(), 1);
    EXPECT_EQ(Script::getCurrentSceneName(), "Level");
    // The size does not follow the tile size set above: twenty tiles of 16 would be 320 wide, yet
    // the scene stays 640.
    EXPECT_EQ(Script::getSceneWidth(), 640);
    EXPECT_EQ(Script::getSceneHeight(), 480);
    EXPECT_EQ(Script::getTileWidth(), 16);
    EXPECT_EQ(Script::getTileHeight(), 24);
}

TEST_F(ScriptScenesTest, SceneIdsByNameAreExactAndNoMatchIsTracedBesideItsZero) {
    testsupport::TraceCapture trace;
    EXPECT_EQ(Script::getIDForScene("Level 5"), 5);
    EXPECT_EQ(Script::getIDForScene("Title"), 0);
    EXPECT_TRUE(trace.messages().empty());
    // Differs from "Level 5" only in case. The answer equals that for "Title", so the trace is the
    // only sign of a miss.
    EXPECT_EQ(Script::getIDForScene("level 5"), 0);
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"getIDForScene: no scene is named \"level 5\"; answering 0"});
}

TEST_F(ScriptScenesTest, SwitchingToAnUnknownSceneIsTraced) {
    testsupport::TraceCapture trace;
    Script::switchScene(5, nullptr, nullptr);
    EXPECT_EQ(engine->sceneToEnter, 5);
    EXPECT_FALSE(trace.contains("no scene has the id"));
    // Clears the transitions of the first switch so that the next one starts with none under way.
    engine->leave = nullptr;
    engine->enter = nullptr;
    Script::switchScene(77, nullptr, nullptr);
    // The unknown id is still stored as the scene to enter; the trace warns but does not stop the
    // switch.
    EXPECT_EQ(engine->sceneToEnter, 77);
    EXPECT_TRUE(trace.contains("switchScene: no scene has the id 77; the default scene will load"));
    engine->leave = nullptr;
    engine->enter = nullptr;
    Script::reloadCurrentScene(nullptr, nullptr);
    EXPECT_EQ(engine->sceneToEnter, 1);
}

TEST_F(ScriptScenesTest, LayerReferencesByIdAndName) {
    struct Case {
        // 0 reads ref as a layer id in decimal text, 1 reads it as a layer name.
        std::int32_t refType;
        const char* ref;
        RegularLayer* expected;
    };
    const Case cases[] = {
        {0, "3", front.get()}, {1, "Back", back.get()}, {1, "Sky", sky.get()}, {1, "Nowhere", nullptr},
        {1, "3", nullptr},     {0, "9", nullptr},       // no layer with that id
        {0, "Front", nullptr}, {0, "", nullptr},        // not a number: no layer, not layer 0
    };
    // With a real layer 0 present, a reference such as "Front" or "" that was wrongly parsed as 0
    // would find this layer, and the null expectations would fail. Without it the mistake would go
    // unnoticed.
    scene->layers->set(0, Layer::create(0, "Zero", 5, 1, 1, 1, platform::BlendMode::NORMAL, nullptr));
    layersDone();
    for (const Case& c : cases) EXPECT_EQ(Script::getLayer(c.refType, c.ref).get(), c.expected) << c.ref;
    // An integer passed by name is its decimal text.
    EXPECT_EQ(callByName("getLayer", {Dynamic(0), Dynamic(3)}).as<Layer>(), front);
}

TEST_F(ScriptScenesTest, BlendModeOfALayersTilesByName) {
    Script::setBlendModeForLayer(1, "Front", Dynamic("ADD"));
    EXPECT_EQ(front->tiles->blendName, "ADD");
    EXPECT_EQ(front->tiles->blendFlags(), platform::Tilesheet::TILE_BLEND_ADD);
    // Both the integer reference 4 and the lower-case mode name are accepted; the name is stored
    // in upper case.
    callByName("setBlendModeForLayer", {Dynamic(0), Dynamic(4), Dynamic("multiply")});
    EXPECT_EQ(back->tiles->blendName, "MULTIPLY");
    // A background layer or no layer: nothing.
    Script::setBlendModeForLayer(1, "Sky", Dynamic("ADD"));
    Script::setBlendModeForLayer(1, "None", Dynamic("ADD"));
    EXPECT_EQ(back->tiles->blendName, "MULTIPLY");
}

TEST_F(ScriptScenesTest, ShowHideAndFadeALayerAndAMissingOneIsTracedAndIgnored) {
    Script::hideTileLayer(1, "Front");
    EXPECT_EQ(front->alpha(), 0);
    Script::showTileLayer(0, "3");
    EXPECT_EQ(front->alpha(), 1);
    testsupport::TraceCapture trace;
    Script::hideTileLayer(1, "Missing");
    // "Front" exists as a name, but reference type 0 looks for an id, so this counts as missing
    // and its message uses the id wording without quotes.
    Script::showTileLayer(0, "Front");
    Script::fadeTileLayerTo(1, "Missing", 0.5, 1);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"hideTileLayer: no layer \"Missing\"", "showTileLayer: no layer id Front",
                                                         "fadeTileLayerTo: no layer \"Missing\""}));
    double clock = 0;
    platform::Actuate::reset();
    // The tween runs on this hand-set clock in milliseconds, so the test needs no waiting. The
    // source must be in place before the fade starts.
    platform::Actuate::setTimeSource([&clock] { return clock; });
    Script::fadeTileLayerTo(1, "Back", 0.2, 1);
    clock = 500;
    platform::Actuate::update();
    // Halfway through the one-second fade from 1 to 0.2: 1 - 0.5 * 0.8 = 0.6.
    EXPECT_NEAR(back->alpha(), 0.6, 1e-6);
    clock = 1000;
    platform::Actuate::update();
    EXPECT_NEAR(back->alpha(), 0.2, 1e-6);
    platform::Actuate::reset();
    // The lambda refers to the local clock, so it must be removed before this test returns.
    platform::Actuate::setTimeSource(nullptr);
}

TEST_F(ScriptScenesTest, ScreenPositionFollowsTheCameraInLogicalPixels) {
    Engine::SCALE = 2;
    Engine::screenWidth = 640;
    Engine::screenHeight = 480;
    EXPECT_EQ(Script::getScreenX(), 0);
    EXPECT_EQ(Script::getScreenXCenter(), 320);
    Engine::cameraX = -100 * Engine::SCALE;
    Engine::cameraY = -30 * Engine::SCALE;
    EXPECT_EQ(Script::getScreenX(), 100);
    EXPECT_EQ(Script::getScreenY(), 30);
    // The centre is the view's corner plus half the logical screen size: 100 + 640 / 2 = 420, and
    // 30 + 480 / 2 = 270.
    EXPECT_EQ(Script::getScreenXCenter(), 420);
    EXPECT_EQ(Script::getScreenYCenter(), 270);
    // A scene centred on a wider screen: the view starts left of it.
    Engine::cameraX = 40 * Engine::SCALE;
    // A positive camera offset gives a negative position, and the centre becomes -40 + 320 = 280.
    EXPECT_EQ(Script::getScreenX(), -40);
    EXPECT_EQ(Script::getScreenXCenter(), 280);
}

TEST_F(ScriptScenesTest, ShakingTakesItsDefaultsWhenCalledByNameWithout) {
    callByName("startShakingScreen", {});
    EXPECT_DOUBLE_EQ(engine->shakeIntensity, 0.05);
    EXPECT_EQ(engine->shakeTimer, 500);
    EXPECT_TRUE(engine->isShaking);
    // An explicit null takes the default just as a left-out argument does, so the timer is 500
    // again.
    callByName("startShakingScreen", {Dynamic(0.2), Dynamic()});
    EXPECT_DOUBLE_EQ(engine->shakeIntensity, 0.2);
    EXPECT_EQ(engine->shakeTimer, 500);
    Script::startShakingScreen();
    // A new call while shaking replaces the earlier 0.2 with the default.
    EXPECT_DOUBLE_EQ(engine->shakeIntensity, 0.05);
    Script::stopShakingScreen();
    EXPECT_FALSE(engine->isShaking);
}

TEST_F(ScriptScenesTest, TheLayerOrderStatics) {
    EXPECT_EQ(Script::getTopLayer(), engine->layers().getTopLayer());
    EXPECT_EQ(Script::getBottomLayer(), engine->layers().getBottomLayer());
    EXPECT_EQ(Script::getMiddleLayer(), engine->layers().getMiddleLayer());
    // Keeps the comparisons above from passing merely because every getter returned null.
    EXPECT_NE(Script::getTopLayer(), Script::getBottomLayer());
}
