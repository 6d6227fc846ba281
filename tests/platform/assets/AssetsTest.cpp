#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

TEST_F(AssetsTest, AnImageClaimingAHugeSizeIsRefusedBeforeDecoding) {
    platform::Image img;
    img.width = 2;
    img.height = 2;
    img.pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    auto png = platform::encodePng(img);
    ASSERT_TRUE(png);
    auto claim = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> bytes = *png;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        return bytes;
    };
    EXPECT_EQ(platform::pngHeaderSize(*png), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
    EXPECT_FALSE(platform::pngHeaderSize(std::vector<std::uint8_t>(png->begin(), png->begin() + 20)));
    struct Case {
        std::uint32_t w, h;
    };
    for (Case c : {Case{16384, 16384}, Case{1000000, 1000000}, Case{0xFFFFFFFF, 1}, Case{1, 20000}, Case{5000, 5000}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        {
            std::ofstream out(dir.path() / "root/assets/big.png", std::ios::binary);
            auto bytes = claim(c.w, c.h);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        testsupport::TraceCapture traces;
        EXPECT_FALSE(Assets::getImage("assets/big.png"));
        ASSERT_EQ(traces.messages().size(), 1u);
        EXPECT_NE(traces.messages()[0].find("pixel limit; not decoded: assets/big.png"), std::string::npos)
            << traces.messages()[0];
        std::string why;
        EXPECT_FALSE(platform::decodeImage(claim(c.w, c.h), &why));
        EXPECT_NE(why.find(std::to_string(c.w) + " x " + std::to_string(c.h)), std::string::npos);
    }
}
