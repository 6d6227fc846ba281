// The font resource: the default font, resource fonts from the asset cache and
// the image folder, unloading to the default glyphs, and missing files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/Engine.h"
#include "engine/data/Font.h"
#include "platform/assets/Assets.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/GeomText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

using quarvel::Engine;
using quarvel::Font;
using quarvel::fonts::BitmapFont;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

using testsupport::rectText;

namespace {

// Creates the folders on the way. The stream is a temporary, so the file is closed when the
// statement ends and can be read straight after the call.
void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Fills the whole image with one colour, so a single pixel is enough to tell which file was
// loaded. The function has to return void, because ASSERT_TRUE leaves it with a bare return.
void writePng(const std::filesystem::path& p, int w, int h, std::uint32_t color) {
    platform::Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<std::size_t>(w * h), color);
    auto bytes = platform::encodePng(img);
    ASSERT_TRUE(bytes);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

// One glyph "A" of the given height.
std::string description(int height) {
    // The height is the mark by which tests recognise a description: 9 is the default font, 12 is
    // font 7 on disk, and other values belong to single tests.
    return "<font><chars><char id=\"65\" x=\"0\" y=\"0\" width=\"4\" height=\"" + std::to_string(height) +
           "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"5\"/></chars></font>";
}

// Builds a temporary asset folder holding a default font and a font 7 that differ in both glyph
// height and image colour. The asset root, image folder, scale, sources and default font are
// static, so they are set before and put back or cleared after each test.
class FontResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = platform::Assets::root();
        previousBase = Engine::IMG_BASE;
        previousScale = Engine::SCALE;
        platform::Assets::setRoot(dir.path());
        Engine::IMG_BASE = "1x";
        Engine::SCALE = 2;
        writeText(dir.path() / "assets/graphics/default-font.fnt", description(9));
        writePng(dir.path() / "assets/graphics/default-font.png", 16, 16, 0xFFFFFFFF);
        writeText(dir.path() / "assets/graphics/1x/font-7.fnt", description(12));
        writePng(dir.path() / "assets/graphics/1x/font-7.png", 16, 16, 0xFF00FF00);
        // Clearing the sources and the default font makes each test start from the files above,
        // not from what an earlier test left behind.
        Font::resetSources();
        Font::defaultFont = nullptr;
    }
    void TearDown() override {
        Font::resetSources();
        Font::defaultFont = nullptr;
        platform::Assets::setRoot(previousRoot);
        Engine::IMG_BASE = previousBase;
        Engine::SCALE = previousScale;
    }

    testsupport::TempDir dir;
    std::filesystem::path previousRoot;
    std::string previousBase;
    double previousScale = 1;
};

}  // namespace

TEST_F(FontResourceTest, DefaultFontLoadsAtTheEngineScale) {
    // The flag in the last argument selects the default font. Its sID is the id, a comma and the
    // name, which is empty here.
    auto font = make<Font>(-1, 0, "", true);
    EXPECT_TRUE(font->isDefault);
    EXPECT_EQ(font->sID, "-1,");
    ASSERT_TRUE(font->font);
    // Constructing the default font also stores its glyph set in the static field, where other
    // fonts find it as their fallback.
    EXPECT_EQ(Font::defaultFont, font->font);
    EXPECT_DOUBLE_EQ(font->fontScale, 2);
    EXPECT_EQ(font->getHeight(), 9);
    EXPECT_EQ(font->font->_tileSheet->image()->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST_F(FontResourceTest, ResourceFontFromTheImageFolder) {
    auto font = make<Font>(7, 3, "Title", false);
    EXPECT_EQ(font->atlasID, 3);
    EXPECT_EQ(font->name, "Title");
    // The path is built from the image folder set in SetUp and the font id. The scale stays 1
    // although the engine's is 2, which the default font does take on.
    EXPECT_EQ(font->imagePath(), "assets/graphics/1x/font-7.png");
    EXPECT_DOUBLE_EQ(font->fontScale, 1);
    EXPECT_EQ(font->getHeight(), 12);
    EXPECT_EQ(font->font->_tileSheet->image()->getPixel32(0, 0), 0xFF00FF00u);
}

TEST_F(FontResourceTest, LetterSpacingTruncatesAndLoadingResetsIt) {
    auto font = make<Font>(7, 0, "Title", false);
    // The fraction is dropped toward zero, so 2.7 becomes 2 and -1.5 becomes -1, not -2.
    font->setLetterSpacing(2.7);
    EXPECT_EQ(font->letterSpacing, 2);
    font->setLetterSpacing(-1.5);
    EXPECT_EQ(font->letterSpacing, -1);
    // Loading and unloading both set the spacing back to 0, so a caller has to set it again after
    // either.
    font->loadGraphics();
    EXPECT_EQ(font->letterSpacing, 0);
    font->setLetterSpacing(4);
    font->unloadGraphics();
    EXPECT_EQ(font->letterSpacing, 0);
}

TEST_F(FontResourceTest, UnloadedFontDrawsWithTheDefaultGlyphs) {
    // The default font has to exist first, since unloading switches to whatever glyph set the
    // static field holds. The scale of 3 is there to show that unloading sets it back to 1.
    auto def = make<Font>(-1, 0, "", true);
    auto font = make<Font>(7, 0, "Title", false);
    font->fontScale = 3;
    font->unloadGraphics();
    EXPECT_EQ(font->font, Font::defaultFont);
    EXPECT_EQ(font->getHeight(), 9);
    EXPECT_DOUBLE_EQ(font->fontScale, 1);
}

TEST_F(FontResourceTest, ReloadReadsTheImageAnewAndTheDescriptionFromTheCache) {
    // Sources standing in for the resource database's cache.
    std::map<std::string, std::string> texts{{"7.fnt", description(6)}};
    std::map<std::string, Ref<BitmapData>> images;
    int imageReads = 0;
    std::vector<std::string> paths;
    // An empty optional means the text is not cached. These lambdas refer to locals of the test
    // body and must not run after it ends; TearDown resets the sources.
    Font::sources.cachedText = [&](const std::string& key) -> std::optional<std::string> {
        auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
    // Reads the file on a miss and keeps the image under its key, so imageReads counts real reads
    // and not requests.
    Font::sources.graphicAsset = [&](const std::string& key, const std::string& path) {
        auto it = images.find(key);
        if (it != images.end()) return it->second;
        ++imageReads;
        paths.push_back(path);
        return images[key] = BitmapData::fromAsset(path);
    };
    Font::sources.removeGraphicAsset = [&](const std::string& key) { images.erase(key); };

    auto font = make<Font>(7, 0, "Title", false);
    EXPECT_EQ(font->getHeight(), 6);  // the cached text, not the file
    // The constructor has already loaded once, so this second load finds the image in the cache
    // and the count stays at 1.
    font->loadGraphics();
    EXPECT_EQ(imageReads, 1);  // cached under "7.png"
    font->unloadGraphics();
    // Unloading drops the cached image but not the text. That is why the next load picks up the
    // blue image written below yet still has a height of 6.
    EXPECT_EQ(images.count("7.png"), 0u);
    writePng(dir.path() / "assets/graphics/1x/font-7.png", 16, 16, 0xFF0000FF);
    font->loadGraphics();
    EXPECT_EQ(imageReads, 2);
    EXPECT_EQ(paths.back(), "assets/graphics/1x/font-7.png");
    EXPECT_EQ(font->font->_tileSheet->image()->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(font->getHeight(), 6);
}

TEST_F(FontResourceTest, MissingOrBrokenFilesTraceAndFallBack) {
    auto def = make<Font>(-1, 0, "", true);
    // Font 8 gets a description that breaks off in the middle of a tag, font 9 a good one without
    // an image, and font 5 no files at all.
    writeText(dir.path() / "assets/graphics/1x/font-8.fnt", "<font><chars><char id=");
    writeText(dir.path() / "assets/graphics/1x/font-9.fnt", description(3));
    struct Case {
        std::int32_t id;
        const char* trace;
    };
    // Font 8 has no image either, yet its trace names the description, so the description is dealt
    // with before the image.
    const Case cases[] = {
        {5, "Font: missing description of font 5,F"},
        {8, "Font: unreadable description of font 8,F"},
        {9, "Font: missing image assets/graphics/1x/font-9.png of font 9,F"},
    };
    for (const Case& c : cases) {
        testsupport::TraceCapture trace;
        auto font = make<Font>(c.id, 0, "F", false);
        EXPECT_TRUE(trace.contains(c.trace)) << c.id;
        // Each failure ends with the default glyphs, hence the height of 9. The scale is 1, not
        // the 2 of the default font itself.
        EXPECT_EQ(font->font, Font::defaultFont) << c.id;
        EXPECT_EQ(font->getHeight(), 9) << c.id;
        EXPECT_DOUBLE_EQ(font->fontScale, 1);
    }

    // Before the default font exists a broken font gets an empty glyph set.
    Font::defaultFont = nullptr;
    testsupport::TraceCapture trace;
    auto early = make<Font>(5, 0, "F", false);
    ASSERT_TRUE(early->font);
    EXPECT_EQ(early->getHeight(), 0);
    // With no default font to switch to, unloading must still leave a glyph set behind, so users
    // of the font need no null check.
    early->unloadGraphics();
    ASSERT_TRUE(early->font);

    // The default font's own files missing: an empty font, traced.
    std::filesystem::remove(dir.path() / "assets/graphics/default-font.fnt");
    Font::resetSources();
    // The same capture already holds the messages of the early font, so it is emptied before the
    // next check.
    trace.clear();
    auto none = make<Font>(-1, 0, "", true);
    EXPECT_TRUE(trace.contains("Font: missing description of the default font"));
    ASSERT_TRUE(none->font);
    // Even an empty glyph set is stored as the default, so later fallbacks find an object and not
    // null.
    EXPECT_EQ(Font::defaultFont, none->font);
    EXPECT_EQ(none->getHeight(), 0);
}

TEST_F(FontResourceTest, SecondPageBesideTheFirst) {
    writeText(dir.path() / "assets/graphics/1x/font-7.fnt", R"(<font><pages>
        <page id="0" file="font-7.png"/><page id="1" file="font-7-extra.png"/></pages><chars>
        <char id="65" x="0" y="0" width="4" height="4" xadvance="5" page="0"/>
        <char id="66" x="1" y="2" width="4" height="4" xadvance="5" page="1"/>
        </chars></font>)");
    writePng(dir.path() / "assets/graphics/1x/font-7-extra.png", 8, 8, 0xFFFF0000);
    auto font = make<Font>(7, 0, "Two", false);
    ASSERT_EQ(font->font->get_numLetters(), 2);
    const auto& sheet = font->font->_tileSheet;
    // The second page is placed below the first in one sheet: 16 + 8 = 24 rows. Glyph 66 at y 2 of
    // its page therefore lands at 16 + 2 = 18, with x unchanged.
    EXPECT_EQ(sheet->image()->height(), 24);
    EXPECT_EQ(rectText(sheet->tileRect(1)), "1,18,4,4");
    EXPECT_EQ(sheet->image()->getPixel32(1, 18), 0xFFFF0000u);

    // A page file naming a path outside the folder is refused.
    writeText(dir.path() / "assets/graphics/1x/font-7.fnt", R"(<font><pages>
        <page id="1" file="../../secret.png"/></pages><chars>
        <char id="66" width="4" height="4" xadvance="5" page="1"/></chars></font>)");
    testsupport::TraceCapture trace;
    font->loadGraphics();
    // The refused page is traced and its glyph left out. It was the one glyph described, so the
    // font ends up with no letters.
    EXPECT_TRUE(trace.contains("Font: page file refused: ../../secret.png"));
    EXPECT_EQ(font->font->get_numLetters(), 0);
}

TEST_F(FontResourceTest, GeneratedDefaultFont) {
    const std::filesystem::path bin = testsupport::EngineHarness::fixtureData();
    // These assets come from outside the test, so their absence skips it and does not fail it.
    if (bin.empty() || !std::filesystem::exists(bin / "assets/graphics/default-font.fnt"))
        GTEST_SKIP() << "no generated fixture assets";
    // Replaces the temporary folder from SetUp as the asset root; TearDown restores the earlier
    // one.
    platform::Assets::setRoot(bin);
    testsupport::TraceCapture trace;
    auto font = make<Font>(-1, 0, "", true);
    EXPECT_TRUE(trace.lines().empty());
    ASSERT_TRUE(font->font);
    EXPECT_GT(font->font->get_numLetters(), 90);
    EXPECT_GT(font->getHeight(), 0);
    EXPECT_TRUE(font->font->glyph('A'));
    EXPECT_GT(font->font->getTextWidth("Vextorra"), 0);

    // The game's resource fonts from the 1x image folder.
    for (std::int32_t id : {133, 144}) {
        auto resource = make<Font>(id, 0, "F", false);
        // A font that failed to load would take over the default glyphs and still have a height
        // above 0, so the height alone would not reveal it.
        EXPECT_NE(resource->font, Font::defaultFont) << id;
        EXPECT_GT(resource->getHeight(), 0) << id;
    }
    EXPECT_TRUE(trace.lines().empty());
}

TEST_F(FontResourceTest, ReachableByName) {
    quarvel::registerFontClasses();
    // The arguments follow the constructor's order: id, atlas id, name and the default flag.
    const Dynamic args[] = {Dynamic(7), Dynamic(1), Dynamic("Title"), Dynamic(false)};
    auto font = runtime::ClassRegistry::create("com.quarvel.models.Font", args);
    ASSERT_TRUE(font);
    // The height of 12 shows that construction by name also loaded font 7 from the image folder.
    EXPECT_EQ(runtime::reflect::callMethod(font, "getHeight", {}), Dynamic(12));
    const Dynamic spacing[] = {Dynamic(2.7)};
    runtime::reflect::callMethod(font, "setLetterSpacing", spacing);
    EXPECT_EQ(runtime::reflect::getField(font, "letterSpacing"), Dynamic(2));
    EXPECT_EQ(runtime::reflect::getField(font, "fontScale"), Dynamic(1.0));
    EXPECT_TRUE(runtime::reflect::getField(font, "font").isObject());
    // A resource font that loads properly does not bring the default font into being; the field
    // stays null until one is made.
    EXPECT_TRUE(runtime::reflect::getStatic(Font::staticClass(), "defaultFont").isNull());
}
