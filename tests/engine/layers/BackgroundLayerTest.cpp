/*
 * Checks how a background layer shows its image and where the image lands as the camera moves.
 * Most tests register a blank background, build a layer for its id, call load to create the child
 * that shows it, then step updatePosition with the camera's offset and the elapsed time. A plain
 * image moves the layer itself, while a repeating or drifting one becomes a ScrollingBitmap whose
 * copies move inside the layer. The resource must be registered before the layer is built, since
 * the constructor looks it up. The engine's sizes are static, so the fixture restores them after
 * each test.
 */
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "engine/layers/ScrollingBitmap.h"
#include "engine/layers/BackgroundLayer.h"
#include "runtime/Error.h"
#include "tests/engine/io/SceneFixture.h"
#include "tests/support/OffscreenGL.h"
#include "tests/support/TraceCapture.h"

using quarvel::BackgroundLayer;
using quarvel::Engine;
using quarvel::ImageBackground;
using quarvel::ScrollingBitmap;
using runtime::make;
using runtime::Ref;

namespace {

// Screen 640 x 480 and a 3200 x 960 scene at scale 2.
class BackgroundLayerTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Doubles hold 32-bit integers exactly, so one array keeps the scale and the four sizes;
        // TearDown reads them back in this order.
        saved = {Engine::SCALE, double(Engine::screenWidth), double(Engine::screenHeight), double(Engine::sceneWidth),
                 double(Engine::sceneHeight)};
        // Positions below are in scaled pixels: the screen is 1280 x 960 and the scene 6400 x
        // 1920.
        Engine::SCALE = 2;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        Engine::sceneWidth = 3200;
        Engine::sceneHeight = 960;
    }
    void TearDown() override {
        Engine::SCALE = saved[0];
        Engine::screenWidth = static_cast<std::int32_t>(saved[1]);
        Engine::screenHeight = static_cast<std::int32_t>(saved[2]);
        Engine::sceneWidth = static_cast<std::int32_t>(saved[3]);
        Engine::sceneHeight = static_cast<std::int32_t>(saved[4]);
        SceneTest::TearDown();
    }
    // An image background resource of one or more frames of the given size.
    template <class B = ImageBackground, class... Extra>
    Ref<B> background(std::int32_t id, int w, int h, std::vector<std::int32_t> durations, bool repeats, Extra... extra) {
        auto b = make<B>(id, 0, "bg", durations, 0.5, 0.25, repeats, extra...);
        // An empty duration list still gets one frame, because img takes the first.
        std::size_t frames = std::max<std::size_t>(1, durations.size());
        b->frames.clear();
        for (std::size_t i = 0; i < frames; ++i) b->frames.push_back(platform::BitmapData::create(w, h));
        b->img = b->frames.front();
        data->resources[id] = b;
        return b;
    }
    // For a plain image sx and sy count only with custom set; otherwise load works the factors out
    // from the sizes.
    Ref<BackgroundLayer> layer(std::int32_t rid, bool custom = false, double sx = 1, double sy = 1) {
        return make<BackgroundLayer>(1, "bg", 0, sx, sy, 1, std::nullopt, rid, custom);
    }
    std::array<double, 5> saved{};
};

}  // namespace

TEST_F(BackgroundLayerTest, PlainImageScrollsToTheSceneEdge) {
    background(129, 2000, 100, {}, false);
    auto l = layer(129);
    l->load();
    EXPECT_EQ(l->bgChild, l->bitmap);
    EXPECT_EQ(l->bgChild->parent(), l.get());
    // The image has 2000 - 1280 = 720 pixels to spare and the camera can travel 6400 - 1280 =
    // 5120, so the factor is 720 / 5120. At the far end, offset -5120, the layer stands at -720
    // and the image's right edge meets the screen's.
    EXPECT_DOUBLE_EQ(l->scrollFactorX, 0.140625);
    EXPECT_DOUBLE_EQ(l->scrollFactorY, 0);  // shorter than the screen: fixed
    EXPECT_DOUBLE_EQ(l->cacheWidth, 2000);
    l->updatePosition(-5120, -300, 10);
    EXPECT_DOUBLE_EQ(l->x(), -720);
    EXPECT_DOUBLE_EQ(l->y(), 0);

    // At least as wide as the scene: it moves with the scene, centred on it.
    background(130, 6400, 100, {}, false);
    auto wide = layer(130);
    wide->load();
    EXPECT_DOUBLE_EQ(wide->scrollFactorX, 0);
    wide->updatePosition(-5120, -300, 10);
    // The image is exactly as wide as the scaled scene, so the centring shift is 0.
    EXPECT_DOUBLE_EQ(wide->x(), -5120);
    EXPECT_DOUBLE_EQ(wide->y(), 0);
    // A scene narrower than the screen stands centred (the camera's offset,
    // 170 stage pixels); a wider image reaches past both of its sides.
    Engine::sceneWidth = 300;
    Engine::sceneHeight = 50;
    background(131, 1000, 100, {}, false);
    auto behind = layer(131);
    behind->load();
    behind->updatePosition(340, 430, 10);
    // The scaled scene is 600 wide and the image 1000, so 200 pixels stick out on either side.
    // Vertically both are 100 high, which leaves the camera's 430 unchanged.
    EXPECT_DOUBLE_EQ(behind->x(), 340 - 200);
    EXPECT_DOUBLE_EQ(behind->y(), 430);
    Engine::sceneWidth = 3200;
    Engine::sceneHeight = 960;

    // The scene file's factors, when the layer asks for them.
    auto custom = layer(129, true, 0.3, 0.7);
    custom->load();
    EXPECT_DOUBLE_EQ(custom->scrollFactorX, 0.3);
    EXPECT_DOUBLE_EQ(custom->scrollFactorY, 0.7);
}

TEST_F(BackgroundLayerTest, RepeatingImagesFollowTheCameraInNineCopies) {
    auto model = background(131, 1280, 960, {}, true);
    auto l = layer(131);
    l->load();
    auto s = runtime::cast<ScrollingBitmap>(l->bgChild);
    ASSERT_TRUE(s);
    EXPECT_TRUE(model->repeated);
    EXPECT_EQ(s->numChildren(), 9);
    EXPECT_TRUE(s->parallax);
    EXPECT_FALSE(s->scrolling);
    EXPECT_DOUBLE_EQ(s->parallaxX, 0.5);
    s->parallaxX = 0.5;
    l->updatePosition(-3000, 0, 10);
    // -3000 * 0.5 = -1500, which wraps by the 1280-pixel tile to -220; the neighbours stand one
    // tile to the left and one to the right.
    EXPECT_DOUBLE_EQ(s->images[0]->x(), -220);
    EXPECT_DOUBLE_EQ(s->images[1]->x(), -1500);
    EXPECT_DOUBLE_EQ(s->images[2]->x(), 1060);
    EXPECT_DOUBLE_EQ(l->x(), 0);  // the layer itself stays

    l->setScrollFactor(0, 0);
    EXPECT_DOUBLE_EQ(s->parallaxX, 0);
    // Velocities on a bitmap built without drift change nothing on screen.
    l->setScrollSpeed(50, 0);
    EXPECT_DOUBLE_EQ(s->xVelocity, 50);
    EXPECT_FALSE(s->scrolling);
}

// A repeating background on a drawn frame: every screen pixel is the tile's
// pixel at its place in the endless tiling, before and after the camera moves.
TEST_F(BackgroundLayerTest, ARepeatingBackgroundDrawsTheTileEverywhere) {
    testsupport::FrameReader frames;
    if (!frames.ok()) GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
    constexpr int tw = 48, th = 40, sw = 1280, sh = 960;
    auto model = background(140, tw, th, {}, true);
    // x and y go into separate channels, at most 47 * 5 = 235 and 39 * 6 = 234, so no two tile
    // pixels share a colour. A tile wider than 52 or higher than 43 would overflow a channel.
    auto tileColour = [](int x, int y) {
        return 0xFF000000u | std::uint32_t(x * 5) << 16 | std::uint32_t(y * 6) << 8 | std::uint32_t((x + y) & 0xFF);
    };
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) model->img->setPixel32(x, y, tileColour(x, y));
    auto l = layer(140);
    l->load();
    auto s = runtime::cast<ScrollingBitmap>(l->bgChild);
    ASSERT_TRUE(s);
    for (double cameraX : {0.0, -3000.0, -70.0}) {
        l->updatePosition(cameraX, -36, 10);
        // The origin comes from the bitmap itself, so the loop checks the pixels against the
        // reported position, not the position.
        const int ox = static_cast<int>(s->images[0]->x()), oy = static_cast<int>(s->images[0]->y());
        const std::vector<std::uint32_t> frame = frames.read(*l, sw, sh);
        ASSERT_EQ(frame.size(), std::size_t{sw} * sh);
        int wrong = 0;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                // A remainder of a negative number is negative in C++, so the tile size is added
                // before the second modulo: x = 0 with ox = 5 gives -5, then 43.
                const std::uint32_t want = tileColour(((x - ox) % tw + tw) % tw, ((y - oy) % th + th) % th);
                // Each mismatch raises wrong, but only the first three are reported.
                if (frame[std::size_t(y) * sw + x] != want && ++wrong <= 3)
                    ADD_FAILURE() << "camera " << cameraX << ": pixel " << x << "," << y << " is " << std::hex
                                  << frame[std::size_t(y) * sw + x] << ", not " << want;
            }
        EXPECT_EQ(wrong, 0) << "camera " << cameraX;
    }
}

TEST_F(BackgroundLayerTest, DriftAdvancesByAFixedAmountPerStep) {
    auto s = ScrollingBitmap::create(platform::BitmapData::create(1280, 100), 5, 0);
    EXPECT_TRUE(s->scrolling);
    EXPECT_FALSE(s->parallax);
    // The elapsed time varies between 10 and 200, yet 1280 steps move exactly 1280 pixels: at
    // speed 5 a step is one pixel whatever time has passed.
    for (int i = 1; i <= 1280; ++i) s->update(0, 0, i % 3 == 0 ? 200 : 10);
    EXPECT_DOUBLE_EQ(s->xP, 1280);
    EXPECT_DOUBLE_EQ(s->images[0]->x(), 1280);
    s->update(0, 0, 10);  // 1281 is past the width: back to 0 in the same call
    EXPECT_DOUBLE_EQ(s->xP, 0);
    EXPECT_DOUBLE_EQ(s->images[0]->x(), 0);

    s->update(0, 0, 10);
    s->update(0, 0, 10);
    // Stopping keeps the position, so start goes on from 2 and not from 0.
    s->stop();
    s->update(0, 0, 10);
    EXPECT_DOUBLE_EQ(s->xP, 2);
    EXPECT_DOUBLE_EQ(s->images[0]->x(), 2);
    s->start();
    s->update(0, 0, 10);
    EXPECT_DOUBLE_EQ(s->xP, 3);
}

TEST_F(BackgroundLayerTest, ScrollingBackgroundsDrift) {
    background<quarvel::ScrollingBackground>(132, 200, 100, {}, false, 10.0, 0.0);
    auto l = layer(132);
    l->load();
    auto s = runtime::cast<ScrollingBitmap>(l->bgChild);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->repeats);
    EXPECT_EQ(s->numChildren(), 1);
    l->updatePosition(0, 0, 10);
    // One updatePosition call drives one drift step; speed 10 gives 2 pixels.
    EXPECT_DOUBLE_EQ(s->images[0]->x(), 2);
}

TEST_F(BackgroundLayerTest, AnimatedFramesFollowTheirDurations) {
    auto model = background(133, 100, 100, {100, 200}, false);
    auto l = layer(133);
    l->load();
    EXPECT_TRUE(l->isAnimated);
    EXPECT_EQ(l->frameCount, 2);
    // Nine steps make 90 of the first frame's 100, and the tenth switches. The second frame lasts
    // 200, so it takes twenty steps to return to frame 0.
    for (int i = 0; i < 9; ++i) l->updatePosition(0, 0, 10);
    EXPECT_EQ(l->currIndex, 0);
    l->updatePosition(0, 0, 10);
    EXPECT_EQ(l->currIndex, 1);
    EXPECT_EQ(l->bitmap->bitmapData, model->frames[1]);
    for (int i = 0; i < 19; ++i) l->updatePosition(0, 0, 10);
    EXPECT_EQ(l->currIndex, 1);
    l->updatePosition(0, 0, 10);
    EXPECT_EQ(l->currIndex, 0);
    // One frame at most per call.
    l->updateAnimation(10000);
    EXPECT_EQ(l->currIndex, 1);
    // The surplus of the 10000 is dropped, not carried into the next call.
    EXPECT_EQ(l->currTime, 0);
}

TEST_F(BackgroundLayerTest, ReloadAndImagesGivenDirectly) {
    background(129, 2000, 100, {}, false);
    background(134, 700, 100, {}, false);
    auto l = layer(129);
    l->load();
    // This reference keeps the old child alive, so its parent can be checked after reload detaches
    // it.
    Ref<platform::DisplayObject> old = l->bgChild;
    l->reload(134);
    EXPECT_EQ(old->parent(), nullptr);
    ASSERT_TRUE(l->bgChild);
    EXPECT_EQ(l->bgChild->parent(), l.get());
    EXPECT_EQ(l->numChildren(), 1);
    EXPECT_EQ(l->resourceID, 134);

    auto img = make<BackgroundLayer>(2, "img", 0, 0, 0, 1, std::nullopt, -1, false);
    img->loadFromImg(platform::BitmapData::create(64, 64), true);
    auto s = runtime::cast<ScrollingBitmap>(img->bgChild);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->repeats);
    EXPECT_FALSE(s->scrolling);
    EXPECT_EQ(img->getBitmap(), img->bgChild);
}

TEST_F(BackgroundLayerTest, MissingOrWrongResources) {
    testsupport::TraceCapture trace;
    auto none = layer(999);
    EXPECT_FALSE(none->model);
    none->load();
    EXPECT_TRUE(trace.contains("Warning: Could not load a background. Ignoring..."));
    EXPECT_FALSE(none->bgChild);
    EXPECT_EQ(none->numChildren(), 0);
    none->updatePosition(-100, -100, 10);
    // Without a model the layer still moves, by the full camera offset.
    EXPECT_DOUBLE_EQ(none->x(), -100);
    // A resource that is not an image background.
    EXPECT_THROW(layer(kTileset), runtime::ScriptError);
}
