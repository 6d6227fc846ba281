// Glyph tables of bitmap fonts: AngelCode descriptions, pixelizer grids,
// measuring and the draw records of a line.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "platform/assets/Assets.h"
#include "platform/display/Graphics.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/GeomText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using quarvel::fonts::BitmapFont;
using quarvel::fonts::FontDescriptor;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

using testsupport::rectText;

namespace {

// The parsed document ends with this function, so a font may keep nothing that points into it. The
// default image is made anew for each call, so fonts do not share one.
Ref<BitmapFont> angelCode(const std::string& xml, const Ref<BitmapData>& image = BitmapData::create(64, 32)) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    auto font = make<BitmapFont>();
    font->loadAngelCode(image, doc);
    return font;
}

// A font of "A" (advance 5), "B" (advance 5) and "j" (6 wide, advance 4).
const char* kSmall = R"(<font><chars>
  <char id="65" x="0" y="0" width="4" height="6" xoffset="1" yoffset="2" xadvance="5"/>
  <char id="66" x="5" y="0" width="4" height="6" xoffset="0" yoffset="3" xadvance="5"/>
  <char id="106" x="10" y="0" width="6" height="9" xoffset="-2" yoffset="1" xadvance="4"/>
</chars></font>)";

}  // namespace

TEST(BitmapFontTest, NewFontIsEmpty) {
    auto font = make<BitmapFont>();
    EXPECT_EQ(font->get_numLetters(), 0);
    EXPECT_EQ(font->getFontHeight(), 0);
    EXPECT_FALSE(font->_tileSheet);
    // A new font has a glyph table without entries. After dispose there is no table at all, which
    // is a different state.
    EXPECT_TRUE(font->_glyphs && font->_glyphs->empty());
    EXPECT_EQ(font->getTextWidth("abc"), 0);
}

TEST(BitmapFontTest, AngelCodeGlyphsAndTheirRules) {
    // For the height below, yoffset plus height gives 2 + 6 = 8 for A, 3 + 6 = 9 for B and 1 + 9 =
    // 10 for j.
    auto font = angelCode(kSmall);
    EXPECT_EQ(font->get_numLetters(), 3);
    EXPECT_EQ(font->_glyphString, "ABj");
    ASSERT_TRUE(font->_tileSheet);
    EXPECT_EQ(font->_tileSheet->tileCount(), 3);

    auto a = font->glyph('A');
    ASSERT_TRUE(a);
    // Tiles are numbered from 0 in the order of the char elements, so A, B and j get 0, 1 and 2.
    EXPECT_EQ(a->tileID, 0);
    EXPECT_EQ(a->xoffset, 1);
    EXPECT_EQ(a->yoffset, 2);
    EXPECT_EQ(a->xadvance, 5);
    // Wider than its advance: advances by its width, drawn without x offset.
    auto j = font->glyph('j');
    ASSERT_TRUE(j);
    EXPECT_EQ(j->tileID, 2);
    EXPECT_EQ(j->xadvance, 6);
    EXPECT_EQ(j->xoffset, 0);
    EXPECT_EQ(font->_tileSheet->tileRect(2).x, 10);
    EXPECT_EQ(font->_tileSheet->tileRect(2).width, 6);
    // Height: the largest yoffset + height.
    EXPECT_EQ(font->getFontHeight(), 10);
    EXPECT_TRUE(font->containsCharacter("Bj"));
    EXPECT_FALSE(font->containsCharacter("C"));
}

TEST(BitmapFontTest, SpaceTakesVerticalOffsetOne) {
    auto font = angelCode(R"(<font><chars>
        <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="13" xadvance="3"/>
    </chars></font>)");
    // The described offset of 13 is replaced by 1. Otherwise a space without any height would make
    // the font 13 pixels high.
    EXPECT_EQ(font->glyph(32)->yoffset, 1);
    EXPECT_EQ(font->getFontHeight(), 1);
}

TEST(BitmapFontTest, DescriptionShapes) {
    struct Case {
        const char* what;
        const char* xml;
        int glyphs;
    };
    // The count attribute of 9 is not believed: the single char element decides. Numbers that
    // cannot be read become 0 and do not cost the glyph.
    const Case cases[] = {
        {"other elements and attributes are skipped",
         R"(<font><info face="x"/><chars count="9"><comment/><char id="0x41" x="1" y="1" width="2" height="2" page="0" chnl="3"/><other id="66"/></chars><kernings/></font>)",
         1},
        {"no font element: no glyphs", R"(<root/>)", 0},
        {"no chars: a tile sheet and no glyphs", R"(<font><info/></font>)", 0},
        {"bad numbers read 0", R"(<font><chars><char id="65" x="a" width="?"/></chars></font>)", 1},
    };
    for (const Case& c : cases) {
        auto font = angelCode(c.xml);
        EXPECT_EQ(font->get_numLetters(), c.glyphs) << c.what;
    }
    // Two fonts: the glyphs of the last one that has chars.
    pugi::xml_document doc;
    // The second font replaces the A of the first with B and C. The third has no chars and leaves
    // them in place.
    doc.load_string(R"(<font><chars><char id="65"/></chars></font><font><chars><char id="66"/><char id="67"/></chars></font><font/>)",
                    pugi::parse_default | pugi::parse_fragment);
    auto font = make<BitmapFont>();
    font->loadAngelCode(BitmapData::create(8, 8), doc);
    EXPECT_EQ(font->_glyphString, "BC");
    EXPECT_FALSE(font->glyph('A'));
    // Hexadecimal id.
    EXPECT_TRUE(angelCode(cases[0].xml)->glyph(65));
}

TEST(BitmapFontTest, WithoutImageTheFontStaysEmpty) {
    auto font = angelCode(kSmall, nullptr);
    // Without an image the description is not used at all, though it names three glyphs.
    EXPECT_EQ(font->get_numLetters(), 0);
    EXPECT_FALSE(font->_tileSheet);
    EXPECT_EQ(font->getFontHeight(), 0);
    std::vector<double> data;
    // Rendering with such a font is allowed and adds nothing to the list.
    font->render(data, "AB", 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(data.empty());
}

TEST(BitmapFontTest, RectanglesStayInsideTheirPage) {
    // Must exist before the font is loaded, because the message comes during loading.
    testsupport::TraceCapture trace;
    auto font = angelCode(R"(<font><chars>
        <char id="32" x="64" y="10" width="0" height="0" xadvance="4"/>
        <char id="65" x="60" y="30" width="10" height="10" xadvance="5"/>
    </chars></font>)");
    // x + width may reach the edge (a 0-wide glyph at x = width is fine).
    EXPECT_EQ(font->_tileSheet->tileRect(0).x, 64);
    // The page is 64 x 32, so a 10 x 10 glyph at (60, 30) keeps 64 - 60 = 4 columns and 32 - 30 =
    // 2 rows.
    const auto& r = font->_tileSheet->tileRect(1);
    EXPECT_EQ(r.x, 60);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 2);
    // One message sums up the whole load, and it counts just the A; the space at the right edge is
    // within the rule.
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_TRUE(trace.contains("1 glyph rectangle(s) outside their page"));
}

TEST(BitmapFontTest, RenderAppendsDrawRecords) {
    auto font = angelCode(kSmall);
    std::vector<double> data{42};  // render appends
    font->render(data, "AxB", 0xFF8000, 0.5, 10, 20, 3, 2.0);
    // The value already in the list plus nine numbers for each drawn glyph. The x in the text has
    // no glyph and gets no record.
    ASSERT_EQ(data.size(), 1u + 2 * 9);
    // A is drawn at 10 + 1 x 2 = 12 and 20 + 2 x 2 = 24. The rest of a record is tile, scale, two
    // fixed matrix entries here, then red, green, blue and alpha; 0xFF8000 gives 1, 128 / 255 and
    // 0.
    const std::vector<double> a{12, 24, 0, 2, 0, 1, 128 / 255.0, 0, 0.5};
    // The pen moves by 5 x 2 + 3 = 13, so the scale applies to the advance and not to the letter
    // spacing. The unknown x between the letters moves it by nothing.
    const std::vector<double> b{10 + 10 + 3, 26, 1, 2, 0, 1, 128 / 255.0, 0, 0.5};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(data[1 + i], a[i]) << i;
        EXPECT_DOUBLE_EQ(data[10 + i], b[i]) << i;
    }
    // The spacing is added after the last glyph too, which leaves the pen at 36.
    EXPECT_DOUBLE_EQ(font->_point->x, 10 + 2 * (10 + 3));

    // Without colour: white; with skipFlags: plain triples.
    data.clear();
    font->render(data, "A", 0x123456, 1, 0, 0, 0, 1, 0, false);
    EXPECT_DOUBLE_EQ(data[5], 1);
    EXPECT_DOUBLE_EQ(data[6], 1);
    EXPECT_DOUBLE_EQ(data[7], 1);
    // The switch is static and affects every font, so it is put back right after the call.
    BitmapFont::skipFlags = true;
    data.clear();
    font->render(data, "AB", 0, 1, 0, 0, 0, 1);
    BitmapFont::skipFlags = false;
    // Each glyph leaves x, y and tile: A at (1, 2) with tile 0, then B at (5, 3) with tile 1.
    EXPECT_EQ(data, (std::vector<double>{1, 2, 0, 5, 3, 1}));
}

TEST(BitmapFontTest, TildeEscapeGivesAnyCode) {
    auto font = angelCode(R"(<font><chars>
        <char id="65" width="4" height="4" xadvance="5"/>
        <char id="126" width="2" height="2" xadvance="3"/>
        <char id="8364" width="6" height="5" xadvance="7"/>
    </chars></font>)");
    struct Case {
        std::string text;
        // Tiles follow the description: 0 is A, 1 is the tilde and 2 is code 8364.
        std::vector<double> tiles;
        std::int32_t width;
    };
    // An escape takes exactly four hexadecimal digits. In "~x20ACA" the digits 20AC make 8364, and
    // the last A is a letter again, so the width is 7 + 5 = 12.
    const Case cases[] = {
        {"~x0041", {0}, 5},
        {"~x20ACA", {2, 0}, 12},
        {"~y", {1}, 3},      // only a lowercase x escapes
        {"~X0041", {1}, 3},  // "X", "0", "0", "4", "1" have no glyphs
        {"A~", {0, 1}, 8},
        {"~xZZZZA", {0}, 5},  // unreadable digits: code 0, no glyph
    };
    for (const Case& c : cases) {
        BitmapFont::skipFlags = true;
        std::vector<double> data;
        font->render(data, c.text, 0, 1, 0, 0, 0, 1);
        BitmapFont::skipFlags = false;
        std::vector<double> tiles;
        // With skipFlags on, records are triples, and entry 2 of each is the tile.
        for (std::size_t i = 2; i < data.size(); i += 3) tiles.push_back(data[i]);
        EXPECT_EQ(tiles, c.tiles) << c.text;
        EXPECT_EQ(font->getTextWidth(c.text), c.width) << c.text;
    }
    // Codes above 255 are not in the glyph string but are glyphs.
    EXPECT_EQ(font->_glyphString, "A~");
    EXPECT_TRUE(font->glyph(8364));
}

TEST(BitmapFontTest, TextWidth) {
    auto font = angelCode(kSmall);
    // 5 + 5 for the letters and one gap of 2.
    EXPECT_EQ(font->getTextWidth("AB", 2, 1.0), 12);
    // The scale applies to the letters alone: 10 x 1.5 + 2 = 17.
    EXPECT_EQ(font->getTextWidth("AB", 2, 1.5), 17);
    EXPECT_EQ(font->getTextWidth("A", 9, 1.0), 5);  // no spacing for one character
    EXPECT_EQ(font->getTextWidth("", 9, 1.0), 0);
    // Characters without a glyph still count for the spacing: two gaps of 2.9 make 5.8, cut to 5.
    EXPECT_EQ(font->getTextWidth("xyz", 2.9, 1.0), 5);  // no glyphs: (3 - 1) x 2.9, truncated
    EXPECT_EQ(font->getTextWidth("A\nB", 1, 1.0), 12);  // a line break is one more character, no room
}

// Drawing and measuring walk a line the same way: the pen of a drawn line ends
// where the measured width says, and a kerning pair in the description moves
// neither (it is kept for layout, not applied).
TEST(BitmapFontTest, DrawnLineEndsAtItsMeasuredWidth) {
    auto font = angelCode(R"(<font><chars>
        <char id="65" width="4" height="4" xoffset="1" xadvance="5"/>
        <char id="86" width="5" height="4" xadvance="6"/>
        <char id="8364" width="6" height="5" xadvance="7"/>
    </chars><kernings><kerning first="65" second="86" amount="-2"/></kernings></font>)");
    // Asserted first: if the pair were not read, the widths below would prove nothing about
    // kerning. Applied, it would turn the 11 pixels of "AV" into 9.
    ASSERT_EQ(font->kerning(65, 86), -2);
    // The texts cover escapes, a character without a glyph, an empty line and an escape that
    // breaks off at the end.
    for (const std::string text : {"AV", "VA", "A~x20ACV", "A?V", "~x20AC~x20AC", "", "~x"}) {
        std::vector<double> data;
        // The letter spacing has to be 0 here. The pen adds it after the last glyph as well, while
        // the measured width counts it between characters only.
        font->render(data, text, 0, 1, 10, 0, 0, 1);
        EXPECT_EQ(font->_point->x - 10, font->getTextWidth(text)) << text;
    }
}

TEST(BitmapFontTest, PixelizerCellsInReadingOrder) {
    // Background red; cells of other colours: two in the first row, one below.
    auto image = BitmapData::create(12, 9, true, 0xFFFF0000);
    image->fillRect(platform::Rectangle(1, 1, 3, 4), 0xFFFFFFFF);
    image->fillRect(platform::Rectangle(6, 1, 2, 3), 0x80FFFFFF);
    image->fillRect(platform::Rectangle(1, 6, 5, 2), 0xFF00FF00);

    auto font = make<BitmapFont>();
    std::vector<platform::Rectangle> rects;
    // The rectangles go into the caller's list, and the picture returned is a separate one, so the
    // source can be loaded again below.
    auto prepared = font->prepareBitmapData(image, rects);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rectText(rects[0]), "1,1,3,4");
    EXPECT_EQ(rectText(rects[1]), "6,1,2,3");
    EXPECT_EQ(rectText(rects[2]), "1,6,5,2");
    EXPECT_EQ(prepared->getPixel32(0, 0), 0u);  // background keyed out
    EXPECT_EQ(prepared->getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFFF0000u);  // source unchanged

    // Letters are matched to cells in reading order. Two letters for three cells leave the third
    // under code 0.
    font->loadPixelizer(image, "ab");
    EXPECT_EQ(font->get_numLetters(), 3);
    // A cell's width serves as its advance, and the tallest cell, 4 pixels, sets the font height.
    EXPECT_EQ(font->glyph('a')->xadvance, 3);
    EXPECT_EQ(font->glyph('b')->tileID, 1);
    EXPECT_EQ(font->glyph(0)->tileID, 2);  // more cells than letters
    EXPECT_EQ(font->getFontHeight(), 4);

    // Loading again replaces the earlier glyphs. With six letters for three cells, d, e and f get
    // no glyph.
    font->loadPixelizer(image, "abcdef");
    EXPECT_FALSE(font->glyph('d'));
    // The question is answered from the letter string and not from the glyph table, so true does
    // not promise a glyph.
    EXPECT_TRUE(font->containsCharacter("def"));  // listed without a cell

    // A null image clears the glyphs, yet the letter string is still taken over.
    font->loadPixelizer(nullptr, "xyz");
    EXPECT_EQ(font->_glyphString, "xyz");
    EXPECT_EQ(font->get_numLetters(), 0);
}

TEST(BitmapFontTest, DisposeResetAndStore) {
    auto font = angelCode(kSmall);
    // Disposing drops the table and the tile sheet. The calls that follow have to cope with both
    // being null.
    font->dispose();
    EXPECT_FALSE(font->_glyphs);
    EXPECT_FALSE(font->_tileSheet);
    EXPECT_EQ(font->get_numLetters(), 0);
    EXPECT_FALSE(font->glyph('A'));
    std::vector<double> data;
    font->render(data, "AB", 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(data.empty());
    platform::Graphics g;
    font->drawText(g, data);  // nothing to draw with: no failure
    // Brings back an empty table, so the font can be filled again.
    font->reset();
    EXPECT_TRUE(font->_glyphs);
    EXPECT_EQ(font->getFontHeight(), 0);

    // An unknown name gives null and does not create a font.
    EXPECT_FALSE(BitmapFont::fetch("tests.none"));
    auto other = make<BitmapFont>();
    BitmapFont::store("tests.x", font);
    BitmapFont::store("tests.x", other);
    // Storing under a name in use replaces the earlier font.
    EXPECT_EQ(BitmapFont::fetch("tests.x"), other);
    // The bits are 0x80FF0000. With the top bit set, the signed result is negative.
    EXPECT_EQ(font->toARGB(0xFF0000, 128), -2130771968);
    EXPECT_EQ(BitmapFont::_flags, 15);
}

TEST(BitmapFontTest, ReachableByName) {
    // Registers the classes before they are created by name.
    quarvel::fonts::registerBitmapFontClasses();
    auto font = runtime::ClassRegistry::create("com.quarvel.graphics.fonts.BitmapFont", {});
    ASSERT_TRUE(font);
    auto f = runtime::cast<BitmapFont>(font);
    f->loadAngelCode(BitmapData::create(64, 32), [] {
        // A pugixml node is only a handle into its document. The document is static so that it
        // outlives the lambda; with a local one the returned node would dangle.
        static pugi::xml_document doc;
        doc.load_string(kSmall);
        return pugi::xml_node(doc);
    }());
    EXPECT_EQ(runtime::reflect::getProperty(font, "numLetters"), Dynamic(3));
    const Dynamic args[] = {Dynamic("AB"), Dynamic(2)};
    // The scale is left out and counts as 1: 5 + 5 plus one gap of 2.
    EXPECT_EQ(runtime::reflect::callMethod(font, "getTextWidth", args), Dynamic(12));
    EXPECT_EQ(runtime::reflect::callMethod(font, "getFontHeight", {}), Dynamic(10));
    auto out = make<runtime::Array>();
    const Dynamic render[] = {Dynamic(out), Dynamic("A"), Dynamic(0), Dynamic(1.0), Dynamic(0), Dynamic(0)};
    runtime::reflect::callMethod(font, "render", render);
    // Called by name, render has to write its nine numbers back into the runtime array that was
    // passed in.
    EXPECT_EQ(out->length(), 9);
    Dynamic glyphs = runtime::reflect::getField(font, "_glyphs");
    ASSERT_TRUE(glyphs.isMap());
    // Seen by name, the table is a runtime map, and the character code is looked up as text.
    auto symbol = runtime::cast<runtime::Map>(glyphs.objectValue())->get("65").as<runtime::Object>();
    ASSERT_TRUE(symbol);
    EXPECT_EQ(runtime::reflect::getField(symbol, "xadvance"), Dynamic(5));
    const Dynamic store[] = {Dynamic("tests.byName"), Dynamic(font)};
    Ref<runtime::Function> fn = runtime::reflect::getStatic(BitmapFont::staticClass(), "store").asFunction();
    ASSERT_TRUE(fn);
    fn->call(store);
    // The very same object comes back, not a copy.
    EXPECT_EQ(BitmapFont::fetch("tests.byName"), f);
}

TEST(BitmapFontTest, BuiltInPixelFont) {
    using quarvel::fonts::DefaultFontGenerator;
    // Holds only while nothing in this process has generated the font, since the store outlives a
    // single test.
    EXPECT_FALSE(BitmapFont::fetch("default"));  // generated on demand only
    EXPECT_EQ(DefaultFontGenerator::fontData.size(), 2867u);
    DefaultFontGenerator::generateAndStoreDefaultFont();
    Ref<BitmapFont> font = BitmapFont::fetch("default");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_numLetters(), 96);
    EXPECT_EQ(font->getFontHeight(), 7);
    EXPECT_EQ(font->glyph(' ')->xadvance, 3);
    EXPECT_EQ(font->glyph('!')->xadvance, 2);
    EXPECT_EQ(font->glyph('A')->xadvance, 5);
    EXPECT_EQ(font->glyph('M')->xadvance, 6);
    EXPECT_TRUE(font->glyph('\\'));
    EXPECT_FALSE(font->glyph('`'));  // its place holds a second apostrophe
    // H takes 5, i takes 2 and ! takes 2; no letter spacing is given.
    EXPECT_EQ(font->getTextWidth("Hi!"), 5 + 2 + 2);

    // "A" is glyph 33 in the cell (7 x 33 + 1, 1): white ink, the rest clear.
    auto a = font->glyph('A');
    // The glyphs start at the space, code 32, so A with code 65 has number 65 - 32 = 33.
    EXPECT_EQ(a->tileID, 33);
    EXPECT_EQ(rectText(font->_tileSheet->tileRect(a->tileID)), "232,1,5,6");
    const auto& image = font->_tileSheet->image();
    EXPECT_EQ(image->getPixel32(232, 1), 0u);            // row "01100"
    EXPECT_EQ(image->getPixel32(233, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image->getPixel32(232, 4), 0xFFFFFFFFu);  // row "11110"
    EXPECT_EQ(image->getPixel32(0, 0), 0u);             // grey keyed out
    // The g is one row taller than the A, and it reaches the font height of 7.
    EXPECT_EQ(font->_tileSheet->tileRect(font->glyph('g')->tileID).height, 7);

    // Stored again, the new font replaces the old one.
    DefaultFontGenerator::generateAndStoreDefaultFont();
    // The first font is still held by the local reference, so the two can be compared.
    EXPECT_NE(BitmapFont::fetch("default"), font);
    EXPECT_TRUE(runtime::reflect::getStatic(DefaultFontGenerator::staticClass(), "fontData").isString());
}

TEST(BitmapFontTest, DescriptionTextForms) {
    struct Case {
        const char* what;
        std::string text;
        bool read;
        std::size_t chars;
    };
    // Text that cannot be read gives an empty descriptor: the truncated case does not keep the one
    // char it had begun.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<font><chars><char id=\"65\"/></chars></font>", true, 1},
        {"one line, declaration", "<?xml version=\"1.0\"?><font><chars><char id=\"65\"/><char id=\"66\"/></chars></font>",
         true, 2},
        {"comments first, no final newline", "<!-- a --><!-- b --><font><chars><char id=\"65\"/></chars></font>", true, 1},
        {"the text form is not read", "info face=\"x\" size=32\nchars count=1\nchar id=65 x=0\n", false, 0},
        {"truncated", "<font><chars><char id=\"65\"", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        FontDescriptor d = FontDescriptor::parse(c.text, &error);
        EXPECT_EQ(d.hasFont, c.read) << c.what;
        EXPECT_EQ(d.chars.size(), c.chars) << c.what;
    }
}

TEST(BitmapFontTest, GlyphMetricsOutOfRangeAreLeftOut) {
    testsupport::TraceCapture trace;
    auto font = angelCode(R"(<font><chars>
  <char id="65" x="0" y="0" width="4" height="6" xoffset="0" yoffset="2147483647" xadvance="5"/>
  <char id="66" x="0" y="0" width="4" height="6" xoffset="-2147483648" yoffset="0" xadvance="5"/>
  <char id="67" x="0" y="0" width="4" height="6" xoffset="0" yoffset="0" xadvance="2147483647"/>
  <char id="68" x="0" y="0" width="2147483647" height="6" xoffset="0" yoffset="0" xadvance="5"/>
  <char id="69" x="0" y="0" width="4" height="6" xoffset="0" yoffset="3" xadvance="5"/>
</chars></font>)");
    // A fails by its yoffset, B by its xoffset, C by its advance and D by its width. Only E is
    // left, with a height of 3 + 6 = 9.
    EXPECT_EQ(font->get_numLetters(), 1);
    EXPECT_TRUE(font->glyph('E'));
    EXPECT_EQ(font->getFontHeight(), 9);
    EXPECT_TRUE(trace.contains("4 glyph(s) with an offset, advance or width beyond 65536 were left out"));
    // Set by hand, a far offset holds the height at the int range.
    font->setGlyph(70, platform::Rectangle(0, 0, 4, 6), 1, 0, 2147483647, 5);
    // 2147483647 + 6 does not fit an int, so the sum is held at the largest value and does not
    // wrap to a negative height.
    EXPECT_EQ(font->getFontHeight(), 2147483647);
}

TEST(BitmapFontTest, PageCountsAndPageImagesAreBounded) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "fonts");
    platform::Image img;
    img.width = img.height = 2048;  // four of them make the limit
    // 2048 x 2048 is 4194304 pixels, and four times that is 16777216.
    img.pixels.assign(2048 * 2048, 0xFFFFFFFF);
    auto png = platform::encodePng(img);
    ASSERT_TRUE(png);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir.path() / "fonts/big.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // The asset root is shared by the process. It is kept here to be put back at the end.
    const std::filesystem::path previous = platform::Assets::root();
    platform::Assets::setRoot(dir.path());

    // A page count near the int limit, 63 pages naming one image, and a page
    // id at the int limit.
    std::string text = R"(<font><common lineHeight="10" base="8" scaleW="1024" scaleH="1024" pages="2147483647"/><pages>)";
    for (int i = 0; i < 63; ++i) text += "<page id=\"" + std::to_string(i) + "\" file=\"big.png\"/>";
    text += R"(<page id="2147483647" file="big.png"/></pages></font>)";
    FontDescriptor d = FontDescriptor::parse(text);
    // Begins after the parsing, so it covers the messages of loadPages.
    testsupport::TraceCapture trace;
    std::vector<Ref<BitmapData>> pages = BitmapFont::loadPages(d, "fonts/");
    // The list is cut to MAX_PAGES. Sized by the declared count, it would need over two billion
    // entries.
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(BitmapFont::MAX_PAGES));
    EXPECT_TRUE(trace.contains("are more than a font may have"));
    // One image for the file, and no more of it than one image may hold.
    std::int64_t pixels = 0;
    for (const auto& p : pages) {
        // Pages that would go over the pixel limit stay in the list as null, so page numbers still
        // match their places.
        if (!p) continue;
        EXPECT_EQ(p, pages[0]);
        pixels += std::int64_t{p->width()} * p->height();
    }
    // Shared use counts for each page: four entries with the one image fill the limit, and the
    // rest stay null.
    EXPECT_EQ(pixels, platform::MAX_IMAGE_PIXELS);
    EXPECT_TRUE(trace.contains("would make the pages larger than"));
    platform::Assets::setRoot(previous);
}

// The loading and drawing steps by name: an AngelCode description as parsed
// XML, the pixelizer's cells into the caller's list, one glyph set by hand and
// a line drawn from its records.
TEST(BitmapFontTest, LoadingAndDrawingStepsByName) {
    quarvel::fonts::registerBitmapFontClasses();
    auto font = runtime::ClassRegistry::create("com.quarvel.graphics.fonts.BitmapFont", {});
    ASSERT_TRUE(font);
    // By name the description is passed as text and parsed on the way in. The call returns the
    // font itself.
    const Dynamic load[] = {Dynamic(BitmapData::create(64, 32)), Dynamic(kSmall)};
    EXPECT_EQ(runtime::reflect::callMethod(font, "loadAngelCode", load), Dynamic(font));
    // Text that is not XML gives null and leaves the three glyphs of the load before untouched.
    const Dynamic notXml[] = {Dynamic(BitmapData::create(64, 32)), Dynamic("<font")};
    EXPECT_TRUE(runtime::reflect::callMethod(font, "loadAngelCode", notXml).isNull());
    EXPECT_EQ(runtime::reflect::getProperty(font, "numLetters"), Dynamic(3));

    auto image = BitmapData::create(12, 9, true, 0xFFFF0000);
    image->fillRect(platform::Rectangle(1, 1, 3, 4), 0xFFFFFFFF);
    // Starts empty; the call by name fills it with rectangle objects.
    auto cells = make<runtime::Array>();
    const Dynamic prepare[] = {Dynamic(image), Dynamic(cells)};
    const Dynamic prepared = runtime::reflect::callMethod(font, "prepareBitmapData", prepare);
    ASSERT_TRUE(prepared.as<BitmapData>());
    EXPECT_EQ(prepared.as<BitmapData>()->getPixel32(0, 0), 0u);
    ASSERT_EQ(cells->length(), 1);
    EXPECT_EQ(rectText(*cells->items[0].as<platform::Rectangle>()), "1,1,3,4");

    // Code, rectangle, tile, x offset, y offset and advance. Tile 3 is the next free number after
    // the three glyphs of kSmall.
    const Dynamic glyph[] = {Dynamic(67), Dynamic(make<platform::Rectangle>(20, 0, 3, 5)), Dynamic(3), Dynamic(0),
                             Dynamic(1), Dynamic(4)};
    runtime::reflect::callMethod(font, "setGlyph", glyph);
    ASSERT_TRUE(runtime::cast<BitmapFont>(font)->glyph('C'));
    EXPECT_EQ(runtime::cast<BitmapFont>(font)->glyph('C')->xadvance, 4);

    auto records = make<runtime::Array>();
    const Dynamic render[] = {Dynamic(records), Dynamic("AC"), Dynamic(0), Dynamic(1.0), Dynamic(0), Dynamic(0)};
    runtime::reflect::callMethod(font, "render", render);
    // Without records the drawing check at the end would have nothing to draw.
    ASSERT_GT(records->length(), 0);
    auto g = make<platform::Graphics>();
    const Dynamic draw[] = {Dynamic(g), Dynamic(records)};
    runtime::reflect::callMethod(font, "drawText", draw);
    EXPECT_FALSE(g->empty()) << "the line is drawn into the target";
}
