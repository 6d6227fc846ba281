// A frame of a generated scene drawn by the GL renderer on the harness's
// offscreen context and read back: the colour background and the tile layers stand where
// the scene puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/layers/Layer.h"
#include "engine/data/Tileset.h"
#include "platform/assets/Assets.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

using quarvel::Engine;
using runtime::Ref;

namespace {

class SceneFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = coretest::prepareFixtureScene(harness, "Frame", kWidth, kHeight); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override {
        engine = nullptr;
        harness.shutdown();
    }

    // Starts on the scene, runs frames for `ms` and reads the frame back.
    std::vector<std::uint32_t> frameOf(std::int32_t sceneID, double ms) {
        coretest::Settings::initSceneID = sceneID;
        engine = Ref<Engine>(&harness.boot());
        harness.run(ms);
        return harness.readFrame();
    }
    std::vector<std::uint32_t> render() { return harness.readFrame(); }
    static std::uint32_t at(const std::vector<std::uint32_t>& px, int x, int y) {
        return px[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }
    // The pixel of a tile's image at (dx, dy) inside the tile: 32-pixel tiles, 8 to a row.
    static std::uint32_t tilePixel(std::int32_t tileset, std::int32_t tile, int dx, int dy) {
        std::optional<platform::Image> image =
            platform::Assets::getImage("assets/graphics/1x/tileset-" + std::to_string(tileset) + ".png");
        if (!image || image->width < 256) return 0;
        const int x = (tile % 8) * 32 + dx, y = (tile / 8) * 32 + dy;
        return image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                             static_cast<std::size_t>(x)];
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    testsupport::EngineHarness harness;
    Ref<Engine> engine;
};

TEST_F(SceneFrame, ThePhysicsSceneShowsItsBackgroundAndTiles) {
    testsupport::TraceCapture quiet;
    std::vector<std::uint32_t> px = frameOf(34, 3000);  // past the fade-in
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kWidth * kHeight));
    ASSERT_TRUE(quarvel::Data::instance);

    // The floor (rows 13 and 14 of dirt) and the left wall (column 0 of bricks)
    // show their tiles' own pixels, opaque.
    for (int x : {40, 200, 330, 600}) {
        for (int dy : {3, 17, 30}) {
            SCOPED_TRACE("floor x " + std::to_string(x) + " dy " + std::to_string(dy));
            const std::uint32_t want = tilePixel(44, 0, x % 32, dy);
            ASSERT_EQ(want >> 24, 0xFFu);
            EXPECT_EQ(at(px, x, 13 * 32 + dy), want);
            EXPECT_EQ(at(px, x, 14 * 32 + dy), want);
        }
    }
    for (int y : {40, 200, 390}) EXPECT_EQ(at(px, 12, y), tilePixel(44, 1, 12, y % 32)) << "wall y " << y;

    // The colour background fills what no layer covers (the clouds leave most of it).
    const std::uint32_t sky = 0xFF000000u | (70u << 16) | (110u << 8) | 170u;
    int skyPixels = 0;
    for (int y = 0; y < 13 * 32; ++y)
        for (int x = 32; x < kWidth; ++x) skyPixels += at(px, x, y) == sky ? 1 : 0;
    EXPECT_GT(skyPixels, (kWidth - 32) * 13 * 32 / 4);
    // No background colour inside the floor.
    for (int x = 0; x < kWidth; x += 7) EXPECT_NE(at(px, x, 440), sky) << x;
}

// The tile layer's blend name reaches the pixels: "ADD" adds the tiles to what
// lies behind them, channel by channel.
TEST_F(SceneFrame, AnAddingTileLayerAddsItsTilesToTheBackground) {
    testsupport::TraceCapture quiet;
    frameOf(34, 3000);
    auto tiles = runtime::cast<quarvel::Layer>(engine->layers().getLayer(0, "1"));
    ASSERT_TRUE(tiles);
    const std::vector<std::uint32_t> normal = render();
    tiles->setVisible(false);
    const std::vector<std::uint32_t> behind = render();
    tiles->setVisible(true);
    tiles->tiles->blendName = "ADD";
    tiles->tiles->draw(0, 0);
    const std::vector<std::uint32_t> added = render();
    int checked = 0, brighter = 0;
    for (int x = 0; x < kWidth; x += 37) {
        for (int y : {420, 440, 470}) {
            const std::uint32_t t = at(normal, x, y), b = at(behind, x, y), got = at(added, x, y);
            for (int shift : {0, 8, 16}) {
                const int want = std::min(255, static_cast<int>((t >> shift) & 255) + static_cast<int>((b >> shift) & 255));
                EXPECT_NEAR(static_cast<int>((got >> shift) & 255), want, 1) << x << "," << y;
            }
            ++checked;
            brighter += got != t ? 1 : 0;
        }
    }
    EXPECT_GT(checked, 40);
    EXPECT_GT(brighter, checked / 2);  // the sky behind the floor shows through
}

}  // namespace
