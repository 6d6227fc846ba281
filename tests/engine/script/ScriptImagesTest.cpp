// The image statics: wrappers attached and ordered, tweens, pixel operations
// read back as pixels, the image text form and Base64, and hostile input
// refused with one trace line.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/data/Animation.h"
#include "engine/run/RunValues.h"
#include "engine/utils/Base64.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "platform/system/ByteArray.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/graphics/MonoFont.h"
#include "tests/support/OffscreenGL.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Runs the image statics on small bitmaps made in the test and compares single pixels, positions
// and trace counts. The engine is made by hand with just a HUD layer, at SCALE 1 unless a case
// raises it. Tweens run on a clock the test owns: a case starts them and then calls at() to move
// the time and update once. Calls that must be refused are checked by their null or unchanged
// result and, mostly, by the number of lines a TraceCapture collects.
class ScriptImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tweens left from an earlier case are dropped before the clock is replaced.
        platform::Actuate::reset();
        // The lambda reads this fixture's clock through this, so TearDown has to take it away
        // before the fixture is destroyed.
        platform::Actuate::setTimeSource([this] { return now; });
        engine = make<Engine>();
        engine->hudLayer = make<platform::Sprite>();
        RunValues::SCALE = 1;
    }
    void TearDown() override {
        platform::Actuate::reset();
        platform::Actuate::setTimeSource(nullptr);
        // Both statics are cleared so that a later case cannot reach this engine.
        Engine::engine = nullptr;
        Script::engine = nullptr;
        RunValues::reset();
    }
    // Sets the time in milliseconds and runs a single update, so a tween jumps straight to its
    // value at that moment.
    void at(double ms) {
        now = ms;
        platform::Actuate::update();
    }
    // Every wrapper gets a bitmap of its own, opaque blue, so wrappers in one case share no
    // pixels.
    static Ref<BitmapWrapper> wrapper(int w = 4, int h = 4) {
        return make<BitmapWrapper>(make<platform::Bitmap>(BitmapData::create(w, h, true, 0xFF0000FFu)));
    }
    // A bare actor in the simple physics mode, with its cached size set by hand because no
    // animation supplies one.
    static Ref<Actor> actor(double w, double h) {
        auto a = make<Actor>();
        a->physicsMode = 1;
        a->cacheWidth = w;
        a->cacheHeight = h;
        return a;
    }
    // Counts the messages that contain the fragment, not its occurrences, so a line holding it
    // twice counts once.
    static std::size_t countOf(const testsupport::TraceCapture& t, const std::string& fragment) {
        auto all = t.messages();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const std::string& m) { return m.find(fragment) != std::string::npos; }));
    }
    double now = 0;
    Ref<Engine> engine;
};

// Null becomes an empty list, so the comparisons below need no check of their own; it also means
// they cannot tell null from an empty array.
std::vector<std::uint8_t> bytesOf(const Ref<platform::ByteArray>& a) { return a ? a->bytes : std::vector<std::uint8_t>{}; }

TEST_F(ScriptImagesTest, Base64PadsAndReadsBack) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // The lengths cover the three endings: one leftover byte pads with two signs, two with one,
    // three with none. For 4D 61 the bits split into 010011, 010110 and 0001 filled up with 00,
    // which are 19, 22 and 4: T, W, E and one sign. FB FF yields + and /, the last two letters of
    // the alphabet.
    for (const Case& c : {Case{{}, ""}, Case{{0x4D}, "TQ=="}, Case{{0x4D, 0x61}, "TWE="}, Case{{0x4D, 0x61, 0x6E}, "TWFu"},
                          Case{{0xFF, 0x00, 0xFF, 0x00}, "/wD/AA=="}, Case{{0xFB, 0xFF}, "+/8="}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Script::toBase64(make<platform::ByteArray>(c.bytes)), c.text);
        EXPECT_EQ(bytesOf(Script::fromBase64(c.text)), c.bytes);
    }
    // Missing padding is read as well.
    EXPECT_EQ(bytesOf(Script::fromBase64("TQ")), (std::vector<std::uint8_t>{0x4D}));
    EXPECT_EQ(Script::toBase64(nullptr), "");
}

TEST_F(ScriptImagesTest, InvalidBase64GivesNullWithOneLine) {
    // A lone T carries six bits, too few for a byte. The others put data after the padding, use a
    // character outside the alphabet, or end in a line break; the last two literals join into one
    // string.
    for (const char* bad : {"T", "TQ=x", "T*==", "TQ==TQ==", "A=A=", "TQ=="  "\n"}) {
        SCOPED_TRACE(bad);
        testsupport::TraceCapture trace;
        EXPECT_FALSE(Script::fromBase64(bad));
        EXPECT_EQ(trace.messages().size(), 1u);
    }
    EXPECT_FALSE(Base64::decode("AB\n="));
}

TEST_F(ScriptImagesTest, ImageTextRoundTrip) {
    auto img = BitmapData::create(1, 1, true, 0xFF00FF00u);
    // The text is width, height and the Base64 of the pixels, four bytes each with alpha first: FF
    // 00 FF 00 becomes /wD/AA==.
    std::string text = Script::imageToText(img);
    EXPECT_EQ(text, "1;1;/wD/AA==");
    auto back = Script::imageFromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 1);
    EXPECT_EQ(back->height(), 1);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF00FF00u);

    // 2 x 1: twelve Base64 characters for its eight bytes, half-transparent kept unmultiplied.
    auto two = BitmapData::create(2, 1, true, 0);
    // A half-transparent pixel would lose precision if its colour were stored multiplied by its
    // alpha; it must come back bit for bit.
    two->setPixel32(0, 0, 0x80FF0000u);
    two->setPixel32(1, 0, 0xFF123456u);
    text = Script::imageToText(two);
    EXPECT_EQ(text.substr(0, 4), "2;1;");
    // Eight bytes fill two groups of three and part of a third, and each group takes four
    // characters: 3 * 4 = 12, after the four of "2;1;".
    EXPECT_EQ(text.size(), 4u + 12u);
    auto twoBack = Script::imageFromText(text);
    ASSERT_TRUE(twoBack);
    EXPECT_EQ(twoBack->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(twoBack->getPixel32(1, 0), 0xFF123456u);
}

TEST_F(ScriptImagesTest, HostileImageTextIsRefused) {
    // These fail in different places: fields absent, sizes that are no whole positive number or
    // too large for 32 bits, bytes that do not match the size (2 x 2 needs 16, four are given),
    // and Base64 that cannot be read. A large size with three bytes of data must be turned down as
    // well, and whatever the cause, one line is traced.
    for (const char* bad : {"", "1;1", "1", "a;1;/wD/AA==", "-1;1;/wD/AA==", "0;1;", "1;0;", "1.5;1;/wD/AA==",
                            "16385;1;AAAA", "99999999999;1;AAAA", "5000;5000;AAAA", "2;2;/wD/AA==", "1;1;*wD/AA==",
                            "1;1;/wD/A"}) {
        SCOPED_TRACE(bad);
        testsupport::TraceCapture trace;
        EXPECT_FALSE(Script::imageFromText(bad));
        EXPECT_EQ(trace.messages().size(), 1u);
    }
    // Extra fields after the bytes are ignored.
    EXPECT_TRUE(Script::imageFromText("1;1;/wD/AA==;x"));
}

TEST_F(ScriptImagesTest, FillClearSwapAndPixels) {
    auto img = BitmapData::create(3, 2, true, 0xFF336699u);
    // The colour has no alpha part; the fill makes the pixels opaque, so 0x000000 becomes
    // 0xFF000000.
    Script::fillImage(img, Dynamic(0x000000));
    EXPECT_EQ(img->getPixel32(2, 1), 0xFF000000u);
    Script::clearImage(img);
    EXPECT_EQ(img->getPixel32(1, 1), 0u);

    img->setPixel32(0, 0, 0xFFFF0000u);
    img->setPixel32(1, 0, 0x80FF0000u);
    img->setPixel32(2, 0, 0xFF0000FFu);
    // The swap matches opaque pixels of the given colour. The half-transparent red at (1, 0) has
    // the same colour but another alpha, so it stays.
    Script::imageSwapColor(img, Dynamic(0xFF0000), Dynamic(0x00FF00));
    EXPECT_EQ(img->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(img->getPixel32(1, 0), 0x80FF0000u);
    EXPECT_EQ(img->getPixel32(2, 0), 0xFF0000FFu);
    // The reading leaves the alpha out: 0xFF00FF00 comes back as 0x00FF00.
    EXPECT_EQ(Script::imageGetPixel(img, 0, 0), 0x00FF00);

    auto part = BitmapData::create(4, 4, true, 0xFFFFFFFFu);
    // Two pixels each way from (1, 1) reach (2, 2); (3, 3) lies outside and keeps its white.
    Script::clearImagePartially(part, 1, 1, 2, 2);
    EXPECT_EQ(part->getPixel32(1, 1), 0u);
    EXPECT_EQ(part->getPixel32(2, 2), 0u);
    EXPECT_EQ(part->getPixel32(3, 3), 0xFFFFFFFFu);

    // Null bitmaps: nothing, or 0.
    Script::fillImage(nullptr, Dynamic(1));
    Script::clearImage(nullptr);
    EXPECT_EQ(Script::imageGetPixel(nullptr, 0, 0), 0);
}

TEST_F(ScriptImagesTest, SetPixelCoversTheLogicalPixelAtScaleTwo) {
    RunValues::SCALE = 2;
    auto img = BitmapData::create(10, 10, true, 0);
    // Coordinates are logical: at scale 2, (3, 1) covers the device pixels 6 to 7 across and 2 to
    // 3 down. The checks at 8 and 5 make sure the block does not spill over.
    Script::imageSetPixel(img, 3, 1, Dynamic(0x112233));
    for (auto [x, y] : {std::pair{6, 2}, std::pair{7, 2}, std::pair{6, 3}, std::pair{7, 3}})
        EXPECT_EQ(img->getPixel(x, y), 0x112233u) << x << "," << y;
    EXPECT_EQ(img->getPixel(8, 2), 0u);
    EXPECT_EQ(img->getPixel(5, 2), 0u);
    // Reading scales the coordinates too, so the same logical pair finds the pixel again.
    EXPECT_EQ(Script::imageGetPixel(img, 3, 1), 0x112233);
}

TEST_F(ScriptImagesTest, FlipsMirrorThePixels) {
    auto img = BitmapData::create(2, 2, true, 0);
    // Four different values, one with another alpha, so a pixel that moved wrongly or lost its
    // alpha shows up. The rows 1 2 / 3 4 become 2 1 / 4 3 after the horizontal flip and 4 3 / 2 1
    // after the vertical one.
    img->setPixel32(0, 0, 0xFF000001u);
    img->setPixel32(1, 0, 0xFF000002u);
    img->setPixel32(0, 1, 0xFF000003u);
    img->setPixel32(1, 1, 0x80000004u);
    Script::flipImageHorizontal(img);
    EXPECT_EQ(img->getPixel32(0, 0), 0xFF000002u);
    EXPECT_EQ(img->getPixel32(1, 0), 0xFF000001u);
    EXPECT_EQ(img->getPixel32(0, 1), 0x80000004u);
    Script::flipImageVertical(img);
    EXPECT_EQ(img->getPixel32(0, 0), 0x80000004u);
    EXPECT_EQ(img->getPixel32(1, 1), 0xFF000001u);
    testsupport::TraceCapture trace;
    Script::flipImageHorizontal(nullptr);
    Script::flipImageVertical(nullptr);
    EXPECT_EQ(trace.messages().size(), 2u);
}

TEST_F(ScriptImagesTest, ResizeAndSubImages) {
    auto img = BitmapData::create(7, 4, true, 0xFF445566u);
    img->setPixel32(6, 3, 0xFF010203u);
    // The width 7 * 0.5 = 3.5 is cut to 3. The height factor is left out and counts as 1, so the
    // height stays 4.
    auto half = Script::resizeImage(img, 0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 3);
    EXPECT_EQ(half->height(), 4);
    EXPECT_EQ(half->getPixel32(0, 0), 0xFF445566u);
    // At twice the size the pixel (6, 3) covers 12 to 13 across and 6 to 7 down, so the bottom
    // right corner must show it.
    auto twice = Script::resizeImage(img, 2, 2, false);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->width(), 14);
    EXPECT_EQ(twice->getPixel32(13, 7), 0xFF010203u);
    EXPECT_EQ(img->width(), 7);  // unchanged

    // The marked pixel (6, 3) lies at (1, 1) when counted from (5, 2).
    auto sub = Script::getSubImage(img, 5, 2, 2, 2);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->width(), 2);
    EXPECT_EQ(sub->getPixel32(1, 1), 0xFF010203u);
    // In turn: no width, a negative start, a start at the right edge and one at the bottom edge.
    // Each gives an image of 1 x 1 and not null, so a caller may use the result without a check.
    for (auto [x, y, w, h] : {std::tuple{0.0, 0.0, 0.0, 10.0}, std::tuple{-1.0, 0.0, 2.0, 2.0},
                              std::tuple{7.0, 0.0, 2.0, 2.0}, std::tuple{0.0, 4.0, 2.0, 2.0}}) {
        auto one = Script::getSubImage(img, x, y, w, h);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->width(), 1);
        EXPECT_EQ(one->height(), 1);
    }
    EXPECT_EQ(Script::getSubImage(nullptr, 0, 0, 2, 2)->width(), 1);
}

TEST_F(ScriptImagesTest, HugeSizesAreRefusedBeforeAnythingIsMade) {
    auto img = BitmapData::create(4, 4, true, 0xFFFFFFFFu);
    testsupport::TraceCapture trace;
    auto sub = Script::getSubImage(img, 0, 0, 16384, 16384);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->width(), 1);
    // Growing 4 pixels by 4096 asks for 16384 a side. Unlike getSubImage, resizeImage answers with
    // null, so its callers do need a check.
    EXPECT_FALSE(Script::resizeImage(img, 4096, 4096));
    EXPECT_FALSE(Script::resizeImage(img, 0, 1));
    EXPECT_FALSE(Script::resizeImage(img, std::nan(""), 1));
    EXPECT_FALSE(Script::resizeImage(nullptr));
    // Five calls were made and three leave this line. The count goes by a fragment, so other
    // messages do not disturb it.
    EXPECT_EQ(countOf(trace, "refused an image"), 3u);
}

TEST_F(ScriptImagesTest, MasksEraseOrKeepByTheMasksAlpha) {
    auto dest = BitmapData::create(4, 4, true, 0xFFFF0000u);
    auto mask = BitmapData::create(2, 2, true, 0xFF000000u);
    mask->setPixel32(1, 1, 0x00000000u);
    // The mask covers 1 to 2 on both axes. It is opaque except for its own (1, 1), which falls on
    // (2, 2) of the image, so that pixel survives.
    Script::clearImageUsingMask(dest, mask, 1, 1);
    EXPECT_EQ(dest->getPixel32(1, 1) >> 24, 0u);  // erased: fully transparent
    EXPECT_EQ(dest->getPixel32(2, 1) >> 24, 0u);
    EXPECT_EQ(dest->getPixel32(2, 2), 0xFFFF0000u);  // the mask is clear there
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dest->getPixel32(3, 3), 0xFFFF0000u);

    auto keep = BitmapData::create(4, 4, true, 0xFF00FF00u);
    auto alpha = BitmapData::create(2, 1, true, 0x00000000u);
    alpha->setPixel32(1, 0, 0x80000000u);
    // The mask covers (2, 3) and (3, 3). Its alpha replaces what was opaque: 0 at the first, where
    // the colour stays behind as 0x0000FF00, and 0x80 at the second. Pixels outside the mask are
    // left as they were, not cleared.
    Script::retainImageUsingMask(keep, alpha, 2, 3);
    EXPECT_EQ(keep->getPixel32(2, 3), 0x0000FF00u);
    EXPECT_EQ(keep->getPixel32(3, 3) >> 24, 0x80u);
    EXPECT_EQ(keep->getPixel32(1, 3), 0xFF00FF00u);

    testsupport::TraceCapture trace;
    Script::clearImageUsingMask(nullptr, mask, 0, 0);
    Script::retainImageUsingMask(keep, nullptr, 0, 0);
    EXPECT_EQ(trace.messages().size(), 2u);
}

TEST_F(ScriptImagesTest, ImagesDrawnOntoImagesLandAtTheSamePlace) {
    auto source = BitmapData::create(2, 2, true, 0xFF204060u);
    for (Dynamic mode : {Dynamic(), Dynamic("normal"), Dynamic("add"), Dynamic("MULTIPLY")}) {
        SCOPED_TRACE(mode.toString());
        // A middle grey changes under each of these modes: normal puts 0x20 in the red channel,
        // add gives 0x80 + 0x20 = 0xA0, and multiply about 0x10. Black or white would hide some of
        // them.
        const std::uint32_t grey = 0xFF808080u;
        auto dest = BitmapData::create(5, 5, true, grey);
        // Two pixels each way from (2, 1) reach (3, 2), so the three grey checks lie just left,
        // right and below.
        Script::drawImageOnImage(source, dest, 2, 1, mode);
        EXPECT_NE(dest->getPixel32(2, 1), grey);
        EXPECT_NE(dest->getPixel32(3, 2), grey);
        EXPECT_EQ(dest->getPixel32(1, 1), grey);
        EXPECT_EQ(dest->getPixel32(4, 1), grey);
        EXPECT_EQ(dest->getPixel32(2, 3), grey);
    }
    // A null on either side must be passed over without a crash.
    Script::drawImageOnImage(nullptr, source, 0, 0, Dynamic());
    Script::drawImageOnImage(source, nullptr, 0, 0, Dynamic());
}

TEST_F(ScriptImagesTest, TextIsDrawnOntoTheImage) {
    testsupport::FrameReader gl;  // text is vector graphics: drawn by the renderer
    if (!gl.ok()) GTEST_SKIP() << "no GL context on this machine";
    auto font = make<Font>();
    font->font = drawingtest::monoFont();
    font->fontScale = 1;
    auto img = BitmapData::create(40, 10, true, 0);
    // From (2, 1) the first glyph fills 2 to 5 across and 1 to 6 down, column 6 is the gap, and
    // the second starts at 7.
    Script::drawTextOnImage(img, "AB", 2, 1, font);
    EXPECT_EQ(img->getPixel32(2, 1), 0xFFFFFFFFu);  // first glyph: a 4 x 6 block
    EXPECT_EQ(img->getPixel32(5, 6), 0xFFFFFFFFu);
    EXPECT_EQ(img->getPixel32(6, 1), 0u);  // the gap before the second
    EXPECT_EQ(img->getPixel32(7, 1), 0xFFFFFFFFu);
    EXPECT_EQ(img->getPixel32(1, 1), 0u);
    // The flag is shared by the class, so drawing must leave it off for text drawn later.
    EXPECT_FALSE(fonts::BitmapFont::skipFlags);

    testsupport::TraceCapture trace;
    auto untouched = BitmapData::create(4, 4, true, 0);
    Script::drawTextOnImage(untouched, "A", 0, 0, nullptr);
    EXPECT_EQ(untouched->getPixel32(0, 0), 0u);
    EXPECT_EQ(trace.messages().size(), 1u);
    Script::drawTextOnImage(nullptr, "A", 0, 0, font);
}

// At SCALE 2 the image's corner goes to the corner of the actor's own frame:
// the frame sits at minus its device width times SCALE over two.
TEST_F(ScriptImagesTest, AttachedToAnActorAtScaleTwo) {
    RunValues::SCALE = 2;
    auto a = actor(32, 16);
    // The frame is in device pixels: 64 x 32 for an actor of 32 x 16 at scale 2.
    auto frame = make<platform::BitmapData>(64, 32, true, 0xFFFFFFFFu);
    auto tiles = make<platform::Tilesheet>(frame);
    tiles->addTileRect(platform::Rectangle(0, 0, 64, 32));
    auto anim = make<SheetAnimation>(tiles, std::vector<std::int32_t>{100}, 64, 32, true, nullptr);
    a->addChild(anim);

    auto img = wrapper();
    // The frame's corner is at -64 * 2 / 2 = -64 and -32 * 2 / 2 = -32. The offsets are logical
    // and get scaled: -64 + 10 * 2 = -44 and -32 + 4 * 2 = -24.
    Script::attachImageToActor(img, a, 10, 4);
    EXPECT_EQ(img->imgX, -44);
    EXPECT_EQ(img->imgY, -24);
    EXPECT_EQ(a->attachedImages->length(), 1);
    EXPECT_EQ(Script::getOrderForImage(img), 1);

    auto atCorner = wrapper();
    Script::attachImageToActor(atCorner, a, 0, 0, 2);
    EXPECT_EQ(atCorner->imgX, anim->x());
    EXPECT_EQ(atCorner->imgY, anim->y());
    EXPECT_EQ(Script::getOrderForImage(atCorner), 0);  // beneath the frame

    // Positions 0 and 1 both put the image on top, which is the last child index at that moment.
    for (std::int32_t pos : {0, 1}) {
        auto top = wrapper();
        Script::attachImageToActor(top, a, 0, 0, pos);
        EXPECT_EQ(Script::getOrderForImage(top), a->numChildren() - 1);
    }

    Script::removeImage(img);
    EXPECT_FALSE(img->parent());
    // Four images were attached: the first, the one beneath and two on top. Removal must take the
    // wrapper off this list as well as off the display.
    EXPECT_EQ(a->attachedImages->length(), 3);

    testsupport::TraceCapture trace;
    auto loose = wrapper();
    Script::attachImageToActor(loose, nullptr, 0, 0);
    EXPECT_FALSE(loose->parent());
    EXPECT_EQ(trace.messages().size(), 1u);
    Script::attachImageToActor(nullptr, a, 0, 0);
    Script::removeImage(loose);  // no parent: nothing
    Script::removeImage(nullptr);
}

TEST_F(ScriptImagesTest, HudAndOrder) {
    RunValues::SCALE = 2;
    auto a = wrapper(), b = wrapper(), c = wrapper();
    // HUD positions are logical too: 3 and 5 become 6 and 10 at scale 2.
    Script::attachImageToHUD(a, 3, 5);
    EXPECT_EQ(a->imgX, 6);
    EXPECT_EQ(a->imgY, 10);
    EXPECT_EQ(a->parent(), engine->hudLayer.get());
    Script::attachImageToHUD(b, 0, 0);
    Script::attachImageToHUD(c, 0, 0);
    Script::bringImageBack(a);  // asks for -1: nothing
    EXPECT_EQ(Script::getOrderForImage(a), 0);
    // With three children the top index is 2; the second call finds the image there already and
    // changes nothing.
    Script::bringImagetoFront(a);
    EXPECT_EQ(Script::getOrderForImage(a), 2);
    Script::bringImagetoFront(a);
    EXPECT_EQ(Script::getOrderForImage(a), 2);
    Script::bringImageToBack(a);
    EXPECT_EQ(Script::getOrderForImage(a), 0);
    Script::bringImageForward(a);
    EXPECT_EQ(Script::getOrderForImage(a), 1);
    // The index 7 is past the last child, so the request is ignored and not cut down to 2.
    Script::setOrderForImage(a, 7);
    EXPECT_EQ(Script::getOrderForImage(a), 1);
    // An image without a parent has no order, which -1 stands for; null gives the same answer.
    EXPECT_EQ(Script::getOrderForImage(wrapper()), -1);
    EXPECT_EQ(Script::getOrderForImage(nullptr), -1);

    testsupport::TraceCapture trace;
    auto d = wrapper();
    Script::attachImageToLayer(d, 1, "no such layer", 0, 0);
    EXPECT_FALSE(d->parent());
    EXPECT_EQ(trace.messages().size(), 1u);
}

TEST_F(ScriptImagesTest, TweensMoveFadeGrowAndSpin) {
    RunValues::SCALE = 2;
    auto img = wrapper();
    img->set_imgX(40);
    // The distance is logical, so 5 means 10 device pixels, and the time left out counts as one
    // second: 40 becomes 45 halfway and 50 at the end.
    Script::moveImageBy(img, 5, 0);
    at(500);
    EXPECT_DOUBLE_EQ(img->imgX, 45);
    EXPECT_DOUBLE_EQ(img->x(), 45);  // the display position follows
    at(1000);
    EXPECT_DOUBLE_EQ(img->imgX, 50);

    // The clock goes back to zero and old tweens are dropped, so the next ones start at 0 and
    // their halves are easy to reckon.
    now = 0;
    platform::Actuate::reset();
    Script::spinImageBy(img, 90);
    Script::fadeImageTo(img, 0.5, 2);
    Script::growImageTo(img, 3, 5, 2);
    // The spin takes the default second and is done; the other two are halfway through theirs:
    // alpha 1 to 0.5 gives 0.75, the scales 1 to 3 and 1 to 5 give 2 and 3. Tweens on one image
    // must run side by side without ending each other.
    at(1000);
    EXPECT_DOUBLE_EQ(img->rotation(), 90);
    EXPECT_DOUBLE_EQ(img->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(img->scaleX(), 2);
    EXPECT_DOUBLE_EQ(img->scaleY(), 3);

    Script::setXForImage(img, 2.5);
    EXPECT_DOUBLE_EQ(img->imgX, 5);
    Script::setOriginForImage(img, 1, 1);
    // The origin is taken as given and not multiplied by SCALE, unlike the x set just above.
    EXPECT_EQ(img->offsetX, 1);
    img->setFilters(Dynamic(make<runtime::Array>(std::vector<Dynamic>{Dynamic(1)})));
    Script::setFilterForImage(img, Dynamic(2));
    // The count stays 1: the call does not add to the filters already there.
    EXPECT_EQ(img->filters().as<runtime::Array>()->length(), 1);
    Script::clearFiltersForImage(img);
    EXPECT_EQ(img->filters().as<runtime::Array>()->length(), 0);

    testsupport::TraceCapture trace;
    Script::moveImageTo(nullptr, 1, 1);
    Script::fadeImageTo(nullptr, 0);
    Script::spinImageBy(nullptr, 1);
    Script::setXForImage(nullptr, 1);
    // Four calls get null and three lines appear, so one of them ignores it silently.
    EXPECT_EQ(trace.messages().size(), 3u);
}

TEST_F(ScriptImagesTest, ActorAndExternalImages) {
    testsupport::TraceCapture trace;
    EXPECT_FALSE(Script::getImageForActor(nullptr));
    // A name may not lead out of the asset directory: by climbing at the start, by an absolute
    // path, or by climbing from a subfolder. Each is refused with one line, and the null actor
    // above makes the fourth.
    EXPECT_FALSE(Script::getExternalImage("../../etc/passwd"));
    EXPECT_FALSE(Script::getExternalImage("/etc/passwd"));
    EXPECT_FALSE(Script::getExternalImage("sub/../../graphics/x.png"));
    EXPECT_EQ(trace.messages().size(), 4u);
    // Comes after the count, so a line it might trace would not upset it.
    EXPECT_FALSE(Script::getImageForActor(actor(4, 4)));  // no frame: nothing to copy
}

TEST_F(ScriptImagesTest, ReachedByName) {
    const auto& cls = Script::staticClass();
    // Looks the function up by name and calls it with arguments that point into args, which lives
    // until the call returns. If the name is no function the check fails and null comes back, so
    // nothing is called through it.
    auto call = [&](const char* name, std::vector<Dynamic> args) {
        Dynamic f = runtime::reflect::getStatic(cls, name);
        EXPECT_TRUE(f.isFunction()) << name;
        return f.isFunction() ? f.asFunction()->call(runtime::Args(args.data(), args.size())) : Dynamic();
    };
    auto img = call("imageFromText", {Dynamic("1;1;/wD/AA==")});
    ASSERT_TRUE(img.as<BitmapData>());
    EXPECT_EQ(call("imageToText", {img}), Dynamic("1;1;/wD/AA=="));
    EXPECT_EQ(call("imageGetPixel", {img, Dynamic(0), Dynamic(0)}), Dynamic(0x00FF00));
    // A null argument counts as one left out, so the width factor takes its default and the height
    // becomes 1 * 3 = 3.
    auto resized = call("resizeImage", {img, Dynamic(), Dynamic(3)});
    EXPECT_EQ(resized.as<BitmapData>()->height(), 3);
    auto bytes = call("fromBase64", {Dynamic("TWE=")});
    EXPECT_EQ(call("toBase64", {bytes}), Dynamic("TWE="));
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "BASE_64_PADDING").isNull());
    // These are looked up but not called; the point is that each is registered as a function.
    for (const char* name : {"captureScreenshot", "loadImageFromURL", "attachImageToLayer", "bringImagetoFront",
                             "filterImage", "clearFiltersForImage"})
        EXPECT_TRUE(runtime::reflect::getStatic(cls, name).isFunction()) << name;
}

}  // namespace
