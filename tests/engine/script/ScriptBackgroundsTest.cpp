// Script's background statics: the colour layer and background layers added,
// changed and removed by reference.
#include <gtest/gtest.h>

#include "engine/layers/ScrollingBitmap.h"
#include "engine/layers/BackgroundLayer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// Adds, scrolls and removes backgrounds through Script and checks the layer tables and the colour
// layer of the engine. Each case starts with one tile layer, id 3 and named "Front", already built
// into the engine, so layer counts are compared with a count taken first. Layers are found by a
// kind and a text: kind 0 reads the text as an id, kind 1 as a name.
class ScriptBackgroundsTest : public scripttest::ScriptFixture {
protected:
    void SetUp() override {
        // The base makes the engine and scene that the next two calls fill, and the layer must be
        // in the scene before layersDone() builds the tables.
        ScriptFixture::SetUp();
        tiles = addTileLayer(3, "Front", 4, 4);
        layersDone();
    }
    std::int32_t layerCount() const { return engine->master->numChildren(); }
    Ref<Layer> tiles;
};

}  // namespace

TEST_F(ScriptBackgroundsTest, AnUnknownBackgroundNameAddsNoLayer) {
    const std::int32_t before = layerCount();
    testsupport::TraceCapture trace;
    Script::addBackground("Nebula", "Far", 0);
    EXPECT_EQ(layerCount(), before);
    EXPECT_EQ(Script::getLayer(1, "Far"), nullptr);
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"addBackground: no image background is named \"Nebula\"; no layer added"});
}

TEST_F(ScriptBackgroundsTest, ABackgroundFromAnImageIsAddedScrolledAndRemoved) {
    auto img = make<platform::BitmapData>(8, 8, false, 0xFF336699);
    Script::addBackgroundFromImage(img, true, "Far", 0);
    auto far = runtime::cast<BackgroundLayer>(Script::getLayer(1, "Far"));
    ASSERT_TRUE(far);
    // A background made from a bitmap has no resource behind it, which the id -1 marks.
    EXPECT_EQ(far->resourceID, -1);
    EXPECT_EQ(far->scrollFactorX, 0);
    // It is listed among the backgrounds as well as among the layers, and removal has to clear
    // both.
    EXPECT_EQ(engine->backgroundLayers->indexOf(runtime::Dynamic(far)), 0);

    Script::setScrollFactorForLayer(1, "Far", 0.5, 0.25);
    EXPECT_EQ(far->scrollFactorX, 0.5);
    EXPECT_EQ(far->scrollFactorY, 0.25);
    Script::setScrollSpeedForBackground(0, "-1", 2, 3);
    // The speeds are read only where the background's child is a scrolling bitmap; any other child
    // skips these two checks.
    if (auto s = runtime::cast<ScrollingBitmap>(far->bgChild)) {
        EXPECT_EQ(s->xVelocity, 2);
        EXPECT_EQ(s->yVelocity, 3);
    }

    // A tile layer takes scroll factors but is no background to remove.
    Script::setScrollFactorForLayer(0, "3", 0.5, 2);
    EXPECT_EQ(tiles->scrollFactorX, 0.5);
    EXPECT_EQ(tiles->scrollFactorY, 2);
    // The call finds the tile layer but leaves it in place, since it is no background.
    Script::removeBackground(0, "3");
    EXPECT_EQ(Script::getLayer(0, "3"), tiles);

    Script::removeBackground(1, "Far");
    EXPECT_EQ(Script::getLayer(1, "Far"), nullptr);
    EXPECT_EQ(engine->backgroundLayers->length(), 0);
}

TEST_F(ScriptBackgroundsTest, ColourBackgroundsAndTheTransparentColour) {
    Engine::screenWidth = 64;
    Engine::screenHeight = 48;
    Script::setColorBackground(0x102030);
    EXPECT_FALSE(engine->colorLayer->graphics().empty());
    // The value -2 means transparent: the earlier fill is wiped and nothing is drawn in its place.
    Script::setColorBackground(-2);
    EXPECT_TRUE(engine->colorLayer->graphics().empty());
    // With a second colour the layer is filled again, so the transparent state does not stick.
    Script::setColorBackground(0x102030, 0x000000);
    EXPECT_FALSE(engine->colorLayer->graphics().empty());
}
