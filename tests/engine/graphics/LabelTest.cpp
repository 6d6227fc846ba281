// Labels: line building (wrapping, cutting, line breaks), the size of the
// drawing, the setters' rules and the alpha the actor hands over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Label.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "platform/display/DisplayObject.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/graphics/MonoFont.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;
using Lines = std::vector<std::string>;

namespace {

// Every glyph advances 5 pixels.
constexpr std::int32_t kAdvance = 5;

// Each call builds its own font, so nothing a test does to a label's font reaches another test.
Ref<Label> monoLabel() { return make<Label>(drawingtest::monoFont()); }

}  // namespace

TEST(LabelTest, CuttingKeepsEveryLetterThatFitsAndAlwaysEnds) {
    struct Case {
        const char* name;
        std::string text;
        // Multiplied by kAdvance for the pixel width. A count of 0 still gives a field of one
        // pixel, because setWidth raises smaller values to 1.
        std::int32_t letters;  // field width in letters
        bool multiLine;
        Lines lines;
    };
    // In the third case the field is 20 pixels: "ab c" fills it exactly, the cut falls inside the
    // second word, and "ij" is not tried although it is short.
    const std::vector<Case> cases = {
        {"seven letters in a five-letter field", "abcdefg", 5, false, {"abcde"}},
        {"a word that fits but its space does not", "abc de", 3, false, {"abc"}},
        {"the rest of the row after a cut is dropped", "ab cdefgh ij", 4, false, {"ab c"}},
        {"an empty word from two spaces ends the row", "ab  cd", 3, false, {"ab"}},
        {"a leading space in a one-pixel field", " x", 0, false, {""}},
        {"a trailing space", "abc ", 3, false, {"abc"}},
        {"fitting words are kept", "ab cd", 6, false, {"ab cd"}},
        {"each row is cut on its own", "abcdef\nxy", 4, true, {"abcd", "xy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = monoLabel();
        // Turning word wrap off selects cutting by letters. The wrapping test below leaves the
        // default on.
        l->set_wordWrap(false);
        l->set_multiLine(c.multiLine);
        l->setWidth(c.letters * kAdvance);
        l->set_text(c.text);
        EXPECT_EQ(l->lines(), c.lines);
    }
}

TEST(LabelTest, WrappingAtWords) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t width;
        bool multiLine;
        // An empty list means no line at all. That differs from {""}, one line without letters,
        // which the cutting test gets for a leading space.
        Lines lines;
    };
    const std::vector<Case> cases = {
        // "aa bb " is 30 pixels wide, "aa bb cc " 45.
        {"three words, room for two: two lines", "aa bb cc", 30, true, {"aa bb", "cc"}},
        {"single line keeps the first wrapped line", "aa bb cc", 30, false, {"aa bb"}},
        {"a word wider than the field disappears", "aa bbbbbbbb cc", 30, true, {"aa", "cc"}},
        {"an empty row gives an empty line", "aa\n\nbb", 30, true, {"aa", "", "bb"}},
        {"defaults: a one-pixel field shows nothing", "hello", 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = monoLabel();
        // Word wrap is not set here, so these cases also pin that a new label wraps.
        l->set_multiLine(c.multiLine);
        l->setWidth(c.width);
        l->set_text(c.text);
        EXPECT_EQ(l->lines(), c.lines);
    }
}

TEST(LabelTest, LineBreaksAndFreeWidth) {
    auto l = monoLabel();
    l->set_multiLine(true);
    l->set_fixedWidth(false);
    // The literal holds a backslash and the letter n, four characters in all. set_text turns the
    // pair into a real line feed before it splits the rows.
    l->set_text("a\\nb");
    EXPECT_EQ(l->get_text(), "a\nb");
    EXPECT_EQ(l->lines(), (Lines{"a", "b"}));

    // Single line: only the first row, the text as wide as it.
    auto single = monoLabel();
    single->set_fixedWidth(false);
    single->set_text("hello\nworld");
    EXPECT_EQ(single->lines(), (Lines{"hello"}));
    EXPECT_EQ(single->totalWidth(), 25);
    single->setWidth(40);
    // A set width larger than the text counts even when the width is not fixed: 40 against 25.
    EXPECT_EQ(single->totalWidth(), 40);

    // A default label shows a text once it gets a width or loses the fixed width.
    auto d = monoLabel();
    d->set_text("hello");
    // A new label has a fixed width of one pixel, and the 25 pixels of "hello" do not fit, so no
    // line is left.
    EXPECT_TRUE(d->lines().empty());
    d->setWidth(100);
    // setWidth rebuilds the lines from the kept text; no second set_text is needed.
    EXPECT_EQ(d->lines(), (Lines{"hello"}));
}

TEST(LabelTest, SizeOfTheDrawing) {
    auto l = monoLabel();
    // Read from the font, so the height check below follows the font and not a number written
    // here.
    const std::int32_t H = l->_font->getFontHeight();
    l->set_fixedWidth(false);
    l->set_multiLine(true);
    l->set_padding(2);
    l->set_lineSpacing(3);
    l->set_text("ab\ncd");
    // Two letters of 5 pixels, plus the padding of 2 on both sides. In the height the line spacing
    // of 3 counts once, between the two rows.
    EXPECT_EQ(l->totalWidth(), 10 + 4);
    EXPECT_EQ(l->totalHeight(), 2 * H + 4 + 3);

    // The outline adds two pixels each way and moves the text by one.
    auto o = monoLabel();
    o->set_fixedWidth(false);
    o->set_text("a");
    // Measured before the outline is switched on, since the checks compare with the plain size.
    const double plainW = o->totalWidth(), plainH = o->totalHeight();
    o->set_outline(true);
    EXPECT_EQ(o->totalWidth(), plainW + 2);
    EXPECT_EQ(o->totalHeight(), plainH + 2);
    // Nine outline passes, then the text: 9 entries per glyph record.
    ASSERT_EQ(o->_drawData.size(), 10u * 9u);
    EXPECT_EQ(o->_drawData[0], 0);
    EXPECT_EQ(o->_drawData[1], 0);
    // Record 9, the tenth, starts at entry 81 and is the text itself. Its position (1, 1) against
    // (0, 0) of the first outline pass shows the shift.
    EXPECT_EQ(o->_drawData[9 * 9 + 0], 1);
    EXPECT_EQ(o->_drawData[9 * 9 + 1], 1);
}

TEST(LabelTest, SetterRules) {
    auto l = monoLabel();
    EXPECT_EQ(l->setWidth(0), 1);
    EXPECT_EQ(l->setWidth(-5), 1);
    // The setter hands back its argument while the field keeps the magnitude. set_letterSpacing
    // differs: it returns the magnitude.
    EXPECT_EQ(l->set_lineSpacing(-3), -3);
    EXPECT_EQ(l->_lineSpacing, 3);
    EXPECT_EQ(l->set_fontScale(-2), -2);
    EXPECT_EQ(l->_fontScale, 2);
    EXPECT_EQ(l->set_letterSpacing(-4), 4);

    // Outline and shadow exclude each other, and the one switched on last wins.
    l->set_outline(true);
    l->set_shadow(true);
    EXPECT_FALSE(l->_outline);
    l->set_outline(true);
    EXPECT_FALSE(l->_shadow);

    l->set_autoUpperCase(true);
    l->set_text("abc");
    EXPECT_EQ(l->get_text(), "ABC");

    // After destroy redraws do nothing: the last drawing stays.
    l->setWidth(100);
    // Taken while the label has a width that fits "ABC", so there is a drawing that could change.
    const std::size_t drawn = l->_drawData.size();
    l->destroy();
    l->set_text("x y z");
    EXPECT_EQ(l->_drawData.size(), drawn);
}

TEST(LabelTest, OwnAlphaFollowsThroughTheDisplayObject) {
    auto l = monoLabel();
    l->setWidth(100);
    l->set_text("ab");
    // The actor holds its label as a display object.
    Ref<platform::DisplayObject> asShown = l;
    // Called through the base type, the value must still reach the label. It goes into the glyph
    // records, and alpha() stays 1, so the opacity does not count twice.
    asShown->setAlpha(0.5);
    EXPECT_EQ(l->getAlpha(), 0.5);
    EXPECT_EQ(l->alpha(), 1);
    // Entry 8 is the last of the first nine-entry record and holds that glyph's alpha.
    EXPECT_EQ(l->_drawData[8], 0.5);
}

TEST(LabelTest, ByName) {
    Label::staticClass();
    // Has to run before the label is created without arguments, because the label takes the font
    // stored as "default".
    fonts::DefaultFontGenerator::generateAndStoreDefaultFont();
    Ref<runtime::Object> o = runtime::ClassRegistry::create("com.quarvel.graphics.fonts.Label", {});
    auto l = runtime::cast<Label>(o);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->_font.get(), fonts::BitmapFont::fetch("default").get());
    // Properties set by name go through the setters: the lines are rebuilt, which a plain write to
    // a field would not do.
    runtime::reflect::setProperty(o, "fixedWidth", runtime::Dynamic(false));
    runtime::reflect::setProperty(o, "text", runtime::Dynamic("HI"));
    EXPECT_EQ(l->lines(), (Lines{"HI"}));
    EXPECT_EQ(runtime::reflect::getProperty(o, "text").toString(), "HI");
    // A null text counts as empty.
    runtime::reflect::boundMethod(o, "set_text")->call({runtime::Dynamic()});
    EXPECT_EQ(l->get_text(), "");
    // Giving up the fixed width leaves the field width at its starting value of 1.
    EXPECT_EQ(runtime::reflect::getField(o, "_fieldWidth").toInt(), 1);
}
