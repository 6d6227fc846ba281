// Fixed-grid bitmap text: cells of the font image, composing single and
// multi-line texts, missing characters, empty texts and a missing image.

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/BitmapFont.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TraceCapture.h"

using quarvel::graphics::BitmapFont;
using platform::BitmapData;
using runtime::make;
using runtime::Ref;

namespace {

// Width and height differ, so a mix-up of the axes gives a wrong coordinate in the checks below.
constexpr std::int32_t CW = 3, CH = 2, PER_ROW = 8;

// A font image of TEXT_SET10, 8 cells a row, cell i filled with colour 0xFF0000(i+1).
Ref<BitmapData> letterCells() {
    // Four rows of eight cells make 24 x 8 pixels. The 26 letters leave the last six cells fully
    // transparent.
    auto image = make<BitmapData>(CW * PER_ROW, CH * 4, true, 0);
    // Cell 8, the letter I, is the first of the second row: it lands at x 0, y 2 with colour
    // 0xFF000009.
    for (std::int32_t i = 0; i < 26; ++i)
        image->fillRect(platform::Rectangle((i % PER_ROW) * CW, (i / PER_ROW) * CH, CW, CH),
                        0xFF000000u | static_cast<std::uint32_t>(i + 1));
    return image;
}

Ref<BitmapFont> letterFont() { return make<BitmapFont>(letterCells(), CW, CH, BitmapFont::TEXT_SET10, PER_ROW); }

// Holds for 'A' to 'Z' alone and has to match the fill in letterCells: 'A' gives 0xFF000001, 'B'
// 0xFF000002.
std::uint32_t cellColour(char c) { return 0xFF000000u | static_cast<std::uint32_t>(c - 'A' + 1); }

}  // namespace

TEST(GridBitmapFontTest, CellsFollowTheCharacterOrder) {
    auto f = letterFont();
    ASSERT_TRUE(f->grabData.count('I'));
    EXPECT_EQ(f->grabData.at('I').x, 0);
    EXPECT_EQ(f->grabData.at('I').y, CH);
    EXPECT_EQ(f->grabData.at('H').x, 7 * CW);
    // A character's place in its set picks its cell, so a character lost from a set would shift
    // the cells of those after it.
    EXPECT_EQ(BitmapFont::TEXT_SET1.size(), 95u);
    EXPECT_EQ(BitmapFont::TEXT_SET2.size(), 59u);
    EXPECT_EQ(BitmapFont::TEXT_SET25.size(), 55u);
    for (const std::string* set : {&BitmapFont::TEXT_SET5, &BitmapFont::TEXT_SET6, &BitmapFont::TEXT_SET7,
                                   &BitmapFont::TEXT_SET11})
        EXPECT_EQ(set->size(), 48u);
    EXPECT_EQ(BitmapFont::TEXT_SET9.size(), 46u);
}

TEST(GridBitmapFontTest, LowerCaseShowsUpperCaseCells) {
    auto f = letterFont();
    // The setter returns the text as it is kept, already in upper case, and not the argument.
    EXPECT_EQ(f->set_text("ab"), "AB");
    ASSERT_TRUE(f->bitmapData);
    EXPECT_EQ(f->bitmapData->width(), 2 * CW);
    EXPECT_EQ(f->bitmapData->getPixel32(0, 0), cellColour('A'));
    EXPECT_EQ(f->bitmapData->getPixel32(CW, 0), cellColour('B'));
}

TEST(GridBitmapFontTest, MissingCharacterClosesUpAndLeavesTheEndEmpty) {
    auto f = letterFont();
    f->set_text("A#B");
    ASSERT_TRUE(f->bitmapData);
    // The width still counts all three characters, 9 pixels, though # has no cell. B moves up to x
    // 3 and the cell at x 6 keeps the background colour.
    EXPECT_EQ(f->bitmapData->width(), 3 * CW);
    EXPECT_EQ(f->bitmapData->getPixel32(CW, 0), cellColour('B'));
    EXPECT_EQ(f->bitmapData->getPixel32(2 * CW, 0), 0x0000000Fu);
    // A space moves on like a character.
    f->set_text("A B");
    EXPECT_EQ(f->bitmapData->getPixel32(CW, 0), 0x0000000Fu);
    EXPECT_EQ(f->bitmapData->getPixel32(2 * CW, 0), cellColour('B'));
    EXPECT_EQ(f->removeUnsupportedCharacters(), "A B");
}

TEST(GridBitmapFontTest, EmptyTextShowsNoImage) {
    auto f = letterFont();
    f->set_text("AB");
    EXPECT_TRUE(f->bitmapData);
    EXPECT_EQ(f->set_text(""), "");
    // The image made for "AB" must go, or the old text would stay on show.
    EXPECT_FALSE(f->bitmapData);
    f->setText("", true);
    EXPECT_FALSE(f->bitmapData);
    EXPECT_EQ(f->getLongestLine(), 0);
}

TEST(GridBitmapFontTest, MissingFontImageGivesNoCells) {
    // Set up before the font, so that it is in place while the constructor looks for the missing
    // file.
    testsupport::TraceCapture trace;
    auto f = make<BitmapFont>("assets/graphics/no-such-font.png", CW, CH, BitmapFont::TEXT_SET10, PER_ROW);
    EXPECT_FALSE(f->fontSet);
    EXPECT_TRUE(f->grabData.empty());
    f->set_text("AB");
    // Without cells a text still gets its image, filled with background only, so callers need no
    // special case.
    ASSERT_TRUE(f->bitmapData);
    EXPECT_EQ(f->bitmapData->getPixel32(0, 0), 0x0000000Fu);
    EXPECT_EQ(f->getCharacter("A")->bitmapData->getPixel32(0, 0), 0x0000000Fu);
}

TEST(GridBitmapFontTest, MultiLineAlignment) {
    auto f = letterFont();
    // Spacing 2: cells every 5 pixels.
    f->setText("ABC\nA", true, 2, 1, BitmapFont::ALIGN_RIGHT);
    ASSERT_TRUE(f->bitmapData);
    // Each character brings its spacing, the last one too: 3 x 5 = 15. Line spacing counts between
    // lines only, which makes the height 2 x 3 - 1 = 5.
    EXPECT_EQ(f->bitmapData->width(), 3 * (CW + 2));
    EXPECT_EQ(f->bitmapData->height(), 2 * (CH + 1) - 1);
    // The short line ends, with its spacing, at the right edge.
    EXPECT_EQ(f->bitmapData->getPixel32(2 * (CW + 2), CH + 1), cellColour('A'));

    f->setText("ABC\nA", true, 2, 1, BitmapFont::ALIGN_CENTER);
    // A line as long as the longest starts at floor(spacing / 2).
    EXPECT_EQ(f->bitmapData->getPixel32(1, 0), cellColour('A'));
    // floor(2 / 2) = 1, so column 0 stays background.
    EXPECT_EQ(f->bitmapData->getPixel32(0, 0), 0x0000000Fu);
}

TEST(GridBitmapFontTest, CharacterImages) {
    auto f = letterFont();
    EXPECT_EQ(f->getCharacter("C")->bitmapData->getPixel32(0, 0), cellColour('C'));
    EXPECT_EQ(f->getCharacter(" ")->bitmapData->getPixel32(0, 0), 0x0000000Fu);
    // A character without a cell gives a blank image of one cell and not null.
    EXPECT_EQ(f->getCharacter("#")->bitmapData->getPixel32(0, 0), 0x0000000Fu);
    EXPECT_EQ(f->getCharacter("#")->bitmapData->width(), CW);
}

TEST(GridBitmapFontTest, ADifferentClassFromTheGlyphFont) {
    // Called before the lookup by name, so that the class is there to be found.
    BitmapFont::staticClass();
    const runtime::ClassInfo* grid = runtime::ClassRegistry::find("com.quarvel.graphics.BitmapFont");
    ASSERT_TRUE(grid);
    // Both classes are called BitmapFont in C++; the one for glyph fonts must be written with its
    // namespace here.
    EXPECT_NE(grid, &quarvel::fonts::BitmapFont::staticClass());
    EXPECT_TRUE(grid->findStatic("TEXT_SET3"));
    // The result is used without a null check: TEXT_SET1 has to stay listed even though it is not
    // reachable.
    EXPECT_FALSE(grid->findStatic("TEXT_SET1")->reachable);
}
