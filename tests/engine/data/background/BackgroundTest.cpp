#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/background/ColorBackground.h"
#include "engine/data/background/GradientBackground.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "platform/assets/Assets.h"
#include "platform/display/Graphics.h"
#include "tests/engine/io/DataFixture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

class BackgroundTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        writeData("", "", datatest::gameXml(R"(<atlas id="1" name="on" members="" allScenes="true"/>)"));
        Data::get();
    }
    // The image an image background of one w x h frame ends with after tiling.
    std::pair<int, int> tiled(int w, int h, int screenW, int screenH) {
        ImageBackground bg(40, 0, "B", {}, 1, 1, true);
        bg.img = make<platform::BitmapData>(w, h);
        bg.drawRepeated({}, screenW, screenH);
        EXPECT_TRUE(bg.repeated);
        return {bg.img->width(), bg.img->height()};
    }
};

}  // namespace

TEST_F(BackgroundTest, ColourAndGradientBackgrounds) {
    ColorBackground white(ColorBackground::WHITE);
    EXPECT_EQ(white.bgColor, 0xFFFFFF);
    EXPECT_FALSE(white.transparent);
    auto g = make<platform::Graphics>();
    white.draw(*g, 5, 5, 20, 10);
    EXPECT_FALSE(g->empty());
    white.loadGraphics();  // nothing to load or unload
    white.unloadGraphics();

    ColorBackground clear(ColorBackground::TRANSPARENT);
    EXPECT_TRUE(clear.transparent);
    auto g2 = make<platform::Graphics>();
    clear.draw(*g2, 0, 0, 20, 10);
    EXPECT_TRUE(g2->empty());

    GradientBackground grad(0xFF0000, 0x0000FF);
    EXPECT_EQ(grad.name, "Gradient Background");
    auto g3 = make<platform::Graphics>();
    grad.draw(*g3, 100, 100, 20, 10);
    EXPECT_FALSE(g3->empty());
}

TEST_F(BackgroundTest, RepeatedImagesCoverTheScreenByWholeTiles) {
    EXPECT_EQ(tiled(500, 400, 1280, 960), std::make_pair(1500, 1200));
    EXPECT_EQ(tiled(640, 480, 1280, 960), std::make_pair(1920, 1440));  // one more tile than needed
    EXPECT_EQ(tiled(2000, 1000, 1280, 960), std::make_pair(2000, 1000));
    EXPECT_EQ(tiled(300, 2000, 1280, 960), std::make_pair(1500, 2000));

    ImageBackground none(41, 0, "N", {}, 1, 1, true);
    none.drawRepeated({}, 100, 100);  // no image: nothing to tile
    EXPECT_FALSE(none.repeated);
}

// The tiled image holds what merging each copy onto an empty image gives:
// every pixel as in the tile, a fully transparent one as 0; an opaque tile
// stays opaque.
TEST_F(BackgroundTest, TilingKeepsEveryPixelOfTheTile) {
    struct Size {
        int screenW, screenH, w, h;
    };
    // Tiled both ways, only down, only across.
    for (Size size : {Size{8, 5, 9, 6}, Size{2, 5, 3, 6}, Size{8, 1, 9, 2}}) {
        // A tile of set pixels, transparent or opaque, or a picture decoded when first needed.
        for (const char* kind : {"transparent", "opaque", "on demand"}) {
            const bool transparent = kind != std::string("opaque"), onDemand = kind == std::string("on demand");
            const std::uint32_t px[6] = {0x00FFFFFF, 0x80FF0000, 0xFF00FF00, 0x010000FF, 0x00000000, 0xFF123456};
            Ref<platform::BitmapData> tile;
            if (onDemand) {
                auto png = platform::encodePng(platform::Image{3, 2, std::vector<std::uint32_t>(px, px + 6)});
                ASSERT_TRUE(png);
                tile = platform::BitmapData::fromEncoded(std::move(*png), 3, 2, "tile.png");
            } else {
                tile = make<platform::BitmapData>(3, 2, transparent, 0);
                for (int i = 0; i < 6; ++i) tile->setPixel32(i % 3, i / 3, px[i]);
            }
            ImageBackground bg(42, 0, "T", {}, 1, 1, true);
            bg.img = tile;
            bg.drawRepeated({}, size.screenW, size.screenH);
            // Tiled from the picture's bytes when first needed; the picture itself stays undecoded.
            EXPECT_EQ(bg.img->pixelsHeld(), !onDemand);
            EXPECT_EQ(tile->pixelsHeld(), !onDemand);
            EXPECT_TRUE(bg.repeated);
            EXPECT_NE(bg.img, tile);
            ASSERT_EQ(bg.img->width(), size.w);
            ASSERT_EQ(bg.img->height(), size.h);
            EXPECT_TRUE(bg.img->transparent());
            auto expected = make<platform::BitmapData>(bg.img->width(), bg.img->height(), true, 0);
            for (int y = 0; y < expected->height(); y += 2)
                for (int x = 0; x < expected->width(); x += 3)
                    expected->copyPixels(*tile, platform::Rectangle(0, 0, 3, 2), platform::Point(x, y), nullptr,
                                         nullptr, true);
            EXPECT_EQ(bg.img->pixels(), expected->pixels()) << size.screenW << "x" << size.screenH << " " << kind;
            if (!onDemand) continue;
            // Freed once made, and the same when made again.
            platform::BitmapData::releaseMadePixels();
            EXPECT_FALSE(bg.img->pixelsHeld());
            EXPECT_EQ(bg.img->pixels(), expected->pixels()) << size.screenW << "x" << size.screenH << " " << kind;
        }
    }
}

TEST_F(BackgroundTest, FramesLoadWithTheAtlasAndBecomePlaceholders) {
    writeImage("assets/graphics/1x/background-50-0.png", 4, 4);
    writeImage("assets/graphics/1x/background-50-1.png", 4, 4);
    writeImage("assets/graphics/1x/background-50-2.png", 4, 4);
    ImageBackground three(50, 1, "Three", {100, 100, 100}, 0.5, 0.5, false);
    ASSERT_EQ(three.frames.size(), 3u);
    EXPECT_EQ(three.img, three.frames[0]);
    EXPECT_FALSE(three.repeated);
    Data* data = Data::instance.get();
    EXPECT_TRUE(data->resourceAssets->exists("50-2.png"));
    three.unloadGraphics();
    ASSERT_EQ(three.frames.size(), 3u);
    EXPECT_EQ(three.frames[0], three.frames[2]);
    EXPECT_EQ(three.img->width(), 1);
    for (const char* key : {"50-0.png", "50-1.png", "50-2.png"}) EXPECT_FALSE(data->resourceAssets->exists(key)) << key;

    writeImage("assets/graphics/1x/background-51-0.png", 300, 200);
    ScrollingBackground still(51, 1, "Still", {}, 1, 1, true, 0.5, 0);
    ASSERT_EQ(still.frames.size(), 1u);  // no durations: frame 0 alone
    // Tiled while loading, yet reported as not tiled after construction.
    EXPECT_EQ(still.img->width(), 900);  // for the 640 x 480 screen
    EXPECT_EQ(still.img->height(), 600);
    EXPECT_FALSE(still.repeated);
    EXPECT_EQ(still.xVelocity, 0.5);
    still.unloadGraphics();
    EXPECT_TRUE(still.frames.empty());
    EXPECT_FALSE(data->resourceAssets->exists("51-0.png"));

    // A missing frame stays missing and is not tiled.
    testing::internal::CaptureStdout();
    ImageBackground missing(52, 1, "Missing", {}, 1, 1, true);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(missing.frames.size(), 1u);
    EXPECT_FALSE(missing.img);

    // An atlas that is not active loads nothing.
    ImageBackground later(50, 9, "Later", {10}, 1, 1, false);
    EXPECT_TRUE(later.frames.empty());
}
