#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/Assets.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using platform::Assets;
namespace fs = std::filesystem;

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "root/assets/data");
        std::ofstream(dir.path() / "root/assets/data/game.xml") << "<game/>";
        std::ofstream(dir.path() / "secret.txt") << "outside";
        Assets::setRoot(dir.path() / "root");
    }
    testsupport::TempDir dir;
};

TEST_F(AssetsTest, ReadsTextAndBytesByRelativePath) {
    EXPECT_EQ(Assets::getText("assets/data/game.xml"), "<game/>");
    auto bytes = Assets::getBytes("assets/data/game.xml");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 7u);
}

TEST_F(AssetsTest, RefusesPathsThatLeaveTheFolder) {
    for (const char* p : {"../secret.txt", "assets/../../secret.txt", "/etc/passwd", "assets\\..\\..\\secret.txt",
                          "..", "", "C:/x"}) {
        EXPECT_FALSE(Assets::isSafePath(p)) << p;
        testsupport::TraceCapture traces;
        EXPECT_FALSE(Assets::getText(p)) << p;
        EXPECT_EQ(traces.lines().size(), 1u) << p;
    }
    EXPECT_TRUE(Assets::isSafePath("assets/data/a..b.png"));
}

TEST_F(AssetsTest, AMissingAssetGivesNothingAndOneTraceLine) {
    testsupport::TraceCapture traces;
    EXPECT_FALSE(Assets::getText("assets/data/none.xml"));
    ASSERT_EQ(traces.messages().size(), 1u);
    EXPECT_EQ(traces.messages()[0], "Assets: missing asset: assets/data/none.xml");
}

TEST_F(AssetsTest, PngRoundTripKeepsEveryPixel) {
    platform::Image img;
    img.width = 3;
    img.height = 2;
    img.pixels = {0xFF112233, 0x80FF0000, 0x00000000, 0xFFFFFFFF, 0x0100FF00, 0x7F0000FF};
    auto png = platform::encodePng(img);
    ASSERT_TRUE(png);
    {
        std::ofstream out(dir.path() / "root/assets/img.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    auto back = Assets::getImage("assets/img.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);
    testsupport::TraceCapture traces;
    EXPECT_FALSE(Assets::getImage("assets/data/game.xml"));
    EXPECT_TRUE(traces.contains("not an image"));
}
