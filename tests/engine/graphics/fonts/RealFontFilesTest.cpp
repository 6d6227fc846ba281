// Font descriptions that real tools wrote, read in place from the shared test
// material: kerning, five pages, Latin-1 glyphs, extra attributes and elements,
// loose document shapes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/graphics/fonts/BitmapFont.h"
#include "platform/assets/Assets.h"
#include "tests/support/GeomText.h"
#include "tests/support/TraceCapture.h"

using quarvel::fonts::BitmapFont;
using quarvel::fonts::FontDescriptor;
using platform::BitmapData;
using runtime::Ref;

using testsupport::rectText;

namespace {

std::filesystem::path realFonts() {
    const char* src = std::getenv("QUARVEL_SOURCE_DIR");
    std::filesystem::path base = src ? std::filesystem::path(src) : std::filesystem::current_path();
    return base / ".." / "shared" / "realdata" / "fonts";
}

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RealFontFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = realFonts();
        if (!std::filesystem::exists(root / "montserrat-32")) GTEST_SKIP() << "no real font files at " << root;
        previous = platform::Assets::root();
        platform::Assets::setRoot(root);
    }
    void TearDown() override {
        if (!previous.empty()) platform::Assets::setRoot(previous);
    }
    FontDescriptor descriptor(const std::string& file) { return FontDescriptor::parse(readText(root / file)); }

    std::filesystem::path root;
    std::filesystem::path previous;
};

}  // namespace

TEST_F(RealFontFilesTest, FullyPopulatedDescriptionWithKerning) {
    FontDescriptor d = descriptor("montserrat-32/montserrat-32.fnt");
    ASSERT_TRUE(d.hasChars);
    EXPECT_EQ(d.info.face, "Montserrat");
    EXPECT_EQ(d.info.size, 32);
    EXPECT_TRUE(d.info.bold);
    EXPECT_TRUE(d.info.unicode);
    EXPECT_EQ(d.info.spacing[0], 1);
    EXPECT_EQ(d.common.lineHeight, 32);
    EXPECT_EQ(d.common.base, 27);
    EXPECT_EQ(d.common.scaleW, 256);
    EXPECT_EQ(d.common.alphaChnl, 1);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pageFile(0), "montserrat-32_0.png");
    EXPECT_EQ(d.chars.size(), 95u);
    ASSERT_EQ(d.kernings.size(), 234u);
    std::map<int, int> amounts;
    for (const auto& k : d.kernings) ++amounts[k.amount];
    EXPECT_EQ(amounts[1], 26);
    EXPECT_EQ(amounts[2], 4);

    testsupport::TraceCapture trace;
    Ref<BitmapFont> font = BitmapFont::fromAsset("montserrat-32/montserrat-32.fnt");
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_EQ(font->get_numLetters(), 95);
    EXPECT_EQ(font->_tileSheet->image()->width(), 256);
    // The space is a 3 x 1 rectangle that keeps its metrics, on the line's second row.
    auto space = font->glyph(32);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->xoffset, -1);
    EXPECT_EQ(space->xadvance, 6);
    EXPECT_EQ(space->yoffset, 1);
    EXPECT_EQ(rectText(font->_tileSheet->tileRect(space->tileID)), "88,44,3,1");
    // "j" is wider than its advance.
    EXPECT_EQ(font->glyph('j')->xadvance, 11);
    EXPECT_EQ(font->glyph('j')->xoffset, 0);
    // Kerning pairs are kept for layout.
    const auto& k = d.kernings.front();
    EXPECT_EQ(font->kerning(k.first, k.second), k.amount);
    EXPECT_EQ(font->kerning(1, 2), 0);
    EXPECT_GT(font->getFontHeight(), 27);
}

TEST_F(RealFontFilesTest, FivePagesStackIntoOneGlyphImage) {
    FontDescriptor d = descriptor("roboto-msdf-5page/Roboto-Regular.fnt");
    ASSERT_TRUE(d.hasChars);
    EXPECT_EQ(d.common.pages, 5);
    ASSERT_EQ(d.pages.size(), 5u);
    EXPECT_EQ(d.pageFile(3), "atlas.3.png");
    std::map<int, int> perPage;
    for (const auto& c : d.chars) ++perPage[c.page];
    EXPECT_EQ(perPage, (std::map<int, int>{{0, 25}, {1, 21}, {2, 19}, {3, 15}, {4, 15}}));
    // The generator's own element and the character itself, unescaped.
    ASSERT_EQ(d.extras.size(), 1u);
    EXPECT_EQ(d.extras[0].name, "distanceField");
    EXPECT_EQ(d.extras[0].attributes,
              (std::vector<std::pair<std::string, std::string>>{{"fieldType", "msdf"}, {"distanceRange", "4"}}));
    std::map<int, std::string> letters;
    for (const auto& c : d.chars) letters[c.id] = c.letter;
    EXPECT_EQ(letters['&'], "&");
    EXPECT_EQ(letters['<'], "<");
    EXPECT_EQ(letters['"'], "\"");
    EXPECT_EQ(letters['\\'], "\\");
    int zero = 0;
    for (const auto& k : d.kernings) zero += k.amount == 0;
    EXPECT_EQ(d.kernings.size(), 434u);
    EXPECT_EQ(zero, 207);

    testsupport::TraceCapture trace;
    Ref<BitmapFont> font = BitmapFont::fromAsset("roboto-msdf-5page/Roboto-Regular.fnt");
    EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();  // the space at x = 128 is inside its page
    EXPECT_EQ(font->get_numLetters(), 95);
    const Ref<BitmapData>& atlas = font->_tileSheet->image();
    ASSERT_EQ(atlas->width(), 128);
    ASSERT_EQ(atlas->height(), 5 * 128);

    // "&" lies on page 1 at (0, 74): its tile is 128 rows further down, with
    // the pixels of that page.
    auto amp = font->glyph('&');
    ASSERT_TRUE(amp);
    const platform::Rectangle& r = font->_tileSheet->tileRect(amp->tileID);
    EXPECT_EQ(rectText(r), "0,202,28,35");
    auto page1 = BitmapData::fromAsset("roboto-msdf-5page/atlas.1.png");
    ASSERT_TRUE(page1);
    for (int y = 0; y < 35; y += 7)
        for (int x = 0; x < 28; x += 5)
            EXPECT_EQ(atlas->getPixel32(x, 128 + 74 + y), page1->getPixel32(x, 74 + y)) << x << "," << y;
    // Glyph taller than the line.
    EXPECT_GE(font->getFontHeight(), 44);
    EXPECT_EQ(font->glyph('(')->xadvance, 15);  // 15 wide, advance 14
}

TEST_F(RealFontFilesTest, OnlyThePagesGivenAreUsed) {
    FontDescriptor d = descriptor("roboto-msdf-5page/Roboto-Regular.fnt");
    auto page0 = BitmapData::fromAsset("roboto-msdf-5page/atlas.0.png");
    ASSERT_TRUE(page0);
    testsupport::TraceCapture trace;
    auto font = runtime::make<BitmapFont>();
    font->loadAngelCode(std::vector<Ref<BitmapData>>{page0}, d);
    // Glyphs of the other pages are not cut from page 0.
    EXPECT_EQ(font->get_numLetters(), 25);
    EXPECT_FALSE(font->glyph('&'));
    EXPECT_EQ(font->_tileSheet->image(), page0);
    EXPECT_TRUE(trace.contains("70 glyph(s) on a page without an image"));

    // A page file that is missing is traced; the others load.
    trace.clear();
    std::vector<Ref<BitmapData>> pages = BitmapFont::loadPages(d, "missing-folder/", page0);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[0], page0);
    EXPECT_FALSE(pages[4]);
    EXPECT_EQ(trace.lines().size(), 4u * 2);  // the asset layer's line and ours, per page
}

TEST_F(RealFontFilesTest, LatinOneGlyphsLooseShapeAndOddMetrics) {
    FontDescriptor d = descriptor("starling-mini/mini.fnt");
    ASSERT_TRUE(d.hasChars);
    EXPECT_TRUE(d.hasInfo);
    EXPECT_EQ(d.info.face, "mini");
    EXPECT_EQ(d.info.charset, "");  // spelled "chasrset" in the file
    EXPECT_FALSE(d.info.unicode);
    EXPECT_EQ(d.common.lineHeight, 8);
    EXPECT_EQ(d.common.alphaChnl, 0);  // not given
    EXPECT_TRUE(d.kernings.empty());
    EXPECT_EQ(d.chars.size(), 191u);
    std::map<int, std::string> letters;
    for (const auto& c : d.chars) letters[c.id] = c.letter;
    EXPECT_EQ(letters[195], "\xC3\x83");      // "Ã" as UTF-8
    EXPECT_EQ(letters[8364], "\xE2\x82\xAC");  // "€"
    EXPECT_EQ(letters[32], " ");

    testsupport::TraceCapture trace;
    Ref<BitmapFont> font = BitmapFont::fromAsset("starling-mini/mini.fnt");
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_EQ(font->get_numLetters(), 191);
    // Ids are code points, not reinterpreted: 8-bit codes for Latin-1.
    EXPECT_TRUE(font->containsCharacter("\xE9"));  // é
    EXPECT_EQ(font->_glyphString.size(), 190u);    // all but the euro sign
    EXPECT_TRUE(font->glyph(173));                 // soft hyphen
    ASSERT_TRUE(font->glyph(8364));
    std::vector<double> data;
    BitmapFont::skipFlags = true;
    font->render(data, "~x20AC\xE9", 0, 1, 0, 0, 0, 1);
    BitmapFont::skipFlags = false;
    ASSERT_EQ(data.size(), 6u);
    EXPECT_EQ(data[2], font->glyph(8364)->tileID);
    EXPECT_EQ(data[5], font->glyph(0xE9)->tileID);
    EXPECT_EQ(font->getTextWidth("\xE9\xE9"), 10);

    // The space's yoffset 127 does not count: its offset is 1. Accented
    // capitals rise above the line (negative yoffset).
    std::int32_t expected = 1;
    for (const auto& c : d.chars)
        if (c.id != 32) expected = std::max(expected, c.yoffset + c.height);
    EXPECT_EQ(font->getFontHeight(), expected);
    EXPECT_LT(font->getFontHeight(), 20);
    EXPECT_EQ(font->glyph(195)->yoffset, -2);
    EXPECT_EQ(font->_tileSheet->image()->height(), 64);
}
