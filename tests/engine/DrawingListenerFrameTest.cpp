// An actor's drawing listener in a scene of the sample data: the text it draws
// shows on screen at the actor's place, moved by the camera, or fixed on the
// HUD; and the scripting statics that re-target the drawing interface.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/io/Data.h"
#include "engine/data/Font.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/layers/Layer.h"
#include "runtime/Error.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/graphics/MonoFont.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

using quarvel::Engine;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr std::int32_t kWideScene = 34;  // 1280 x 480: the camera can move right

class DrawingListenerFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = coretest::prepareFixtureScene(harness, "Drawing", kWidth, kHeight, "1x", 1, false);
            !why.empty())
            GTEST_SKIP() << why;
        gl = harness.hasGL();
        coretest::Settings::initSceneID = kWideScene;
        engine = Ref<Engine>(&harness.boot());
        harness.run(1500);  // past the fade-in
    }
    void TearDown() override {
        actor = nullptr;
        engine = nullptr;
        harness.shutdown();
    }

    // A 10 x 10 actor on the tile layer with its top-left corner at (x, y), whose
    // drawing listener writes "HI" in the generated font at (0, 0).
    void addWriter(double x, double y) {
        actor = make<quarvel::Actor>();
        actor->ID = 9001;
        actor->physicsMode = 1;
        actor->layerID = 1;
        actor->cacheWidth = actor->cacheHeight = 10;
        actor->colX = x;
        actor->colY = y;
        actor->realX = x + 5;
        actor->realY = y + 5;
        font = make<quarvel::Font>();
        font->font = drawingtest::monoFont();
        font->fontScale = 1;
        actor->whenDrawingListeners = make<runtime::Array>();
        actor->whenDrawingListeners->push(Dynamic(runtime::fn([this](runtime::Args a) {
            auto g = runtime::arg(a, 0).as<quarvel::G>();
            if (!g) return Dynamic();
            ++drawings;
            g->setFont(font);
            g->drawString("HI", 0, 0);
            return Dynamic();
        })));
        engine->actors().registerActor(actor);
    }
    // Whether the 4 x 6 white block of the first glyph covers (x, y) .. (x + 3, y + 5).
    bool whiteBlockAt(const std::vector<std::uint32_t>& px, int x, int y) {
        for (int dy = 0; dy < 6; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                if ((px[static_cast<std::size_t>(y + dy) * kWidth + static_cast<std::size_t>(x + dx)] & 0xFFFFFF) !=
                    0xFFFFFF)
                    return false;
        return true;
    }

    testsupport::EngineHarness harness;
    bool gl = false;
    Ref<Engine> engine;
    Ref<quarvel::Actor> actor;
    Ref<quarvel::Font> font;
    int drawings = 0;
};

}  // namespace

TEST_F(DrawingListenerFrame, TheEngineMakesOneDrawingInterface) {
    auto g = runtime::cast<quarvel::G>(engine->g);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->scaleX, Engine::SCALE);
    harness.run(100);
    EXPECT_EQ(engine->g.get(), g.get());
}

TEST_F(DrawingListenerFrame, TextShowsAtTheActorMovedByTheCameraAndFixedOnTheHUD) {
    if (!gl) GTEST_SKIP() << "no offscreen GL context here";
    testsupport::TraceCapture quiet;
    addWriter(700, 100);
    engine->camera().moveTo(960, 240);  // the view's right half: scene x 640 at the left edge
    ASSERT_EQ(Engine::cameraX, -640);
    harness.frame(20);
    ASSERT_GT(drawings, 0);
    std::vector<std::uint32_t> px = harness.readFrame();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kWidth * kHeight));
    EXPECT_TRUE(whiteBlockAt(px, 60, 100));
    EXPECT_TRUE(whiteBlockAt(px, 65, 100));

    // On the HUD the pen is a screen position: the camera does not move it.
    actor->colX = 200;
    actor->realX = 205;
    actor->isHUD = true;
    engine->camera().moveTo(960, 240);
    harness.frame(20);
    px = harness.readFrame();
    EXPECT_TRUE(whiteBlockAt(px, 200, 100));
    EXPECT_FALSE(whiteBlockAt(px, 60, 100));
}

TEST_F(DrawingListenerFrame, StaticsChooseTheDrawingTarget) {
    using quarvel::Script;
    auto g = runtime::cast<quarvel::G>(engine->g);
    ASSERT_TRUE(g);
    auto tiles = runtime::cast<quarvel::Layer>(engine->layers().getLayer(0, "1"));
    ASSERT_TRUE(tiles);

    Script::setDrawingLayerToSceneLayer();
    EXPECT_EQ(g->graphics.get(), engine->transitionLayer->graphicsRef().get());
    EXPECT_EQ(g->canvas.get(), engine->transitionBitmapLayer.get());

    Script::setDrawingLayer(0, "1");
    EXPECT_EQ(g->graphics.get(), tiles->overlay->graphicsRef().get());
    EXPECT_EQ(g->canvas.get(), tiles->bitmapOverlay.get());

    Script::setDrawingLayerToSceneLayer();
    Script::transitionToLayer(tiles);
    EXPECT_EQ(g->canvas.get(), tiles->bitmapOverlay.get());

    Script::setDrawingLayerToSceneLayer();
    auto a = make<quarvel::Actor>();
    a->layerID = 1;
    Script::setDrawingLayerToActorLayer(a);
    EXPECT_EQ(g->canvas.get(), tiles->bitmapOverlay.get());

    // References to no layer, null actors and null layers leave the target.
    Script::setDrawingLayerToSceneLayer();
    Script::setDrawingLayer(1, "No such layer");
    Script::setDrawingLayerToActorLayer(nullptr);
    a->layerID = 77;
    Script::setDrawingLayerToActorLayer(a);
    Script::transitionToLayer(nullptr);
    EXPECT_EQ(g->canvas.get(), engine->transitionBitmapLayer.get());

    // A background layer cannot be drawn on: a type error (a text, so the
    // listener guard reports it), the target unchanged; transitionToLayer ignores it.
    EXPECT_THROW(Script::setDrawingLayer(1, "Clouds"), runtime::ScriptError);
    a->layerID = 0;
    EXPECT_THROW(Script::setDrawingLayerToActorLayer(a), runtime::ScriptError);
    Script::transitionToLayer(engine->layers().getLayer(1, "Clouds"));
    EXPECT_EQ(g->canvas.get(), engine->transitionBitmapLayer.get());

    // By name, in the catalogue.
    const runtime::ClassInfo& info = Script::staticClass();
    ASSERT_TRUE(info.findStatic("setDrawingLayer"));
    std::vector<Dynamic> args{Dynamic(0), Dynamic(1)};
    info.findStatic("setDrawingLayer")->invoke(args);
    EXPECT_EQ(g->canvas.get(), tiles->bitmapOverlay.get());
    std::vector<std::string> names;
    for (const runtime::Static& s : info.statics()) names.push_back(s.name);
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("getStepSize"), at("transitionToLayer"));
    EXPECT_EQ(at("setDrawingLayer"), at("transitionToLayer") + 1);
    EXPECT_EQ(at("setDrawingLayerToActorLayer"), at("transitionToLayer") + 2);
    EXPECT_EQ(at("setDrawingLayerToSceneLayer"), at("transitionToLayer") + 3);
}
