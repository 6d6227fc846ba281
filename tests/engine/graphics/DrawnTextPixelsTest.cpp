// Text drawn by the drawing interface and by labels, rendered on the tests'
// offscreen GL context and read back: a real font from the shared material and
// a generated one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/graphics/G.h"
#include "engine/graphics/Label.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/run/RunValues.h"
#include "platform/assets/Assets.h"
#include "platform/display/Sprite.h"
#include "tests/engine/graphics/MonoFont.h"
#include "tests/support/OffscreenGL.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// The size of each frame read back. The pixels come row by row, so the one at (x, y) has index y *
// kW + x; litPixels and pixelAt both rely on this.
constexpr int kW = 96, kH = 64;

// The shared font material beside the project (or beside its worktree folder).
std::filesystem::path sharedFonts() {
    // Without the variable the search starts at the current directory.
    const char* src = std::getenv("QUARVEL_SOURCE_DIR");
    const std::filesystem::path base = src ? std::filesystem::path(src) : std::filesystem::current_path();
    // The first folder that holds the font file itself wins; looking for the file and not just the
    // folder keeps an incomplete folder from being taken.
    for (const std::filesystem::path& p : {base / ".." / "shared" / "realdata" / "fonts",
                                           base / ".." / ".." / "shared" / "realdata" / "fonts"})
        if (std::filesystem::exists(p / "starling-mini" / "mini.fnt")) return p;
    // An empty path tells the caller to skip its test.
    return {};
}

// The bounds start inside out (left 96, right -1), so the first lit pixel sets all four through
// min and max. They mean nothing while count is 0.
struct Lit {
    int count = 0;
    int left = kW, top = kH, right = -1, bottom = -1;
};

// Pixels brighter than the black background.
Lit litPixels(const std::vector<std::uint32_t>& px, std::uint32_t minimum = 0x40) {
    Lit l;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t c = px[static_cast<std::size_t>(y) * kW + x];
            // The brightest channel decides, so a pure red or blue pixel counts as much as a white
            // one. Alpha is not looked at.
            const std::uint32_t bright = std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
            if (bright < minimum) continue;
            ++l.count;
            l.left = std::min(l.left, x);
            l.top = std::min(l.top, y);
            l.right = std::max(l.right, x);
            l.bottom = std::max(l.bottom, y);
        }
    return l;
}

std::uint32_t pixelAt(const std::vector<std::uint32_t>& px, int x, int y) {
    return px[static_cast<std::size_t>(y) * kW + x];
}

class DrawnTextPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader comes first because the tests depend on its context. After a skip the test
        // body does not run but TearDown still does, with root left null.
        frames = std::make_unique<testsupport::FrameReader>();
        if (!frames->ok()) GTEST_SKIP() << "no GL context on this machine";
        RunValues::reset();
        root = make<platform::Sprite>();
    }
    void TearDown() override {
        frames.reset();
        RunValues::reset();
    }
    std::vector<std::uint32_t> frame() { return frames->read(*root, kW, kH); }

    std::unique_ptr<testsupport::FrameReader> frames;
    Ref<platform::Sprite> root;
};

}  // namespace

TEST_F(DrawnTextPixelsTest, DrawStringWithARealFont) {
    const std::filesystem::path fonts = sharedFonts();
    if (fonts.empty()) GTEST_SKIP() << "no shared font material";
    // The asset root is shared by the whole process, so it is changed just for this load and put
    // back before the assertion that could end the test early.
    const std::filesystem::path previous = platform::Assets::root();
    platform::Assets::setRoot(fonts);
    Ref<fonts::BitmapFont> mini = fonts::BitmapFont::fromAsset("starling-mini/mini.fnt");
    platform::Assets::setRoot(previous);
    ASSERT_TRUE(mini && mini->_tileSheet);

    testsupport::TraceCapture quiet;
    auto g = make<G>();
    auto font = make<Font>();
    font->font = mini;
    font->fontScale = 1;
    auto surface = make<platform::Sprite>();
    root->addChild(surface);
    g->graphics = surface->graphicsRef();
    g->translateToScreen();
    g->setFont(font);
    g->drawString("HI", 10, 20);

    const Lit lit = litPixels(frame());
    // Guards the bounds below: with nothing lit, left would be 96 and right -1, and all four
    // comparisons would hold for an empty frame.
    ASSERT_GT(lit.count, 4);
    // The limits come from the font's own metrics, since the exact pixels of a real font are not
    // known here; the text has to stay inside the box that starts at the pen.
    const std::int32_t width = mini->getTextWidth("HI");
    EXPECT_GE(lit.left, 10);
    EXPECT_LE(lit.right, 10 + width);
    EXPECT_GE(lit.top, 20);
    EXPECT_LE(lit.bottom, 20 + mini->getFontHeight());
}

TEST_F(DrawnTextPixelsTest, DrawStringWithAGeneratedFontAtAnActorAndTheCamera) {
    RunValues::cameraX = -30;
    auto g = make<G>();
    auto font = make<Font>();
    font->font = drawingtest::monoFont();
    auto surface = make<platform::Sprite>();
    root->addChild(surface);
    g->graphics = surface->graphicsRef();
    auto a = make<Actor>();
    a->colX = 50;
    a->colY = 10;
    g->translateToActor(a);
    g->setFont(font);
    g->drawString("AB", 2, 3);
    // Scene x 52 is screen x 22; two 4-pixel blocks 5 apart.
    const std::vector<std::uint32_t> px = frame();
    const Lit lit = litPixels(px);
    EXPECT_EQ(lit.left, 22);
    // The actor's 10 plus the text's 3; the camera is moved along x alone.
    EXPECT_EQ(lit.top, 13);
    // Bounds are inclusive: the blocks cover columns 22 to 25 and 27 to 30, and rows 13 to 18.
    EXPECT_EQ(lit.right, 22 + 8);
    EXPECT_EQ(lit.bottom, 13 + 5);
    // Column 26 is the gap between the two blocks.
    EXPECT_EQ(pixelAt(px, 26, 15) & 0xFFFFFF, 0u);
}

TEST_F(DrawnTextPixelsTest, LabelWithOutlineShadowBackgroundCentredAndWrapped) {
    struct Check {
        int x, y;
        std::uint32_t rgb;
    };
    auto label = make<Label>(drawingtest::monoFont());
    root->addChild(label);
    // Away from the corner, so that a pixel outside the label, (2, 2), can be checked as well.
    label->setX(4);
    label->setY(4);
    label->set_multiLine(true);
    label->setWidth(30);
    label->set_alignment(TextAlign::CENTER);
    label->set_color(0xFF0000);
    label->set_background(true);
    label->set_backgroundColor(0x0000FF);
    label->set_text("ab cde");
    // Wrapped: "ab " and "cde " do not fit together in 30 pixels.
    ASSERT_EQ(label->lines(), (std::vector<std::string>{"ab", "cde"}));
    std::vector<std::uint32_t> px = frame();
    const int H = label->_font->getFontHeight();
    // Line 0 centred: floor((30 - 10) / 2) = 10; line 1: floor((30 - 15) / 2) = 7.
    for (const Check& c : std::vector<Check>{{4 + 10, 4, 0xFF0000},
                                             {4 + 10 + 3, 4 + 5, 0xFF0000},
                                             {4 + 9, 4, 0x0000FF},
                                             {4 + 7, 4 + H, 0xFF0000},
                                             {4 + 6, 4 + H, 0x0000FF},
                                             {2, 2, 0x000000}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(pixelAt(px, c.x, c.y) & 0xFFFFFF, c.rgb);
    }

    // The outline lies one pixel around the text, in its own colour.
    label->set_background(false);
    label->set_outlineColor(0x00FF00);
    label->set_outline(true);
    px = frame();
    // Line 0's text now starts at 4 + 10 + 1; its outline reaches one pixel further left.
    EXPECT_EQ(pixelAt(px, 4 + 11, 4 + 1) & 0xFFFFFF, 0xFF0000u);
    // The outline's column beside the text, and with the next check its row above: the text itself
    // has moved one pixel right and down to make room, to (15, 5).
    EXPECT_EQ(pixelAt(px, 4 + 10, 4 + 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixelAt(px, 4 + 11, 4) & 0xFFFFFF, 0x00FF00u);

    // The shadow replaces the outline: one pixel right and down, under the text.
    label->set_shadowColor(0xFFFFFF);
    label->set_shadow(true);
    // Turning the shadow on switches the outline off, so the two never have to be drawn together
    // here.
    EXPECT_FALSE(label->_outline);
    px = frame();
    // Without the outline the text is back at its own place, (14, 4), no longer moved by one
    // pixel.
    EXPECT_EQ(pixelAt(px, 4 + 10, 4) & 0xFFFFFF, 0xFF0000u);
    // The first block covers columns 14 to 17 and rows 4 to 9. Its shadow covers 15 to 18 and 5 to
    // 10, so it shows in column 18 here and in row 10 below.
    EXPECT_EQ(pixelAt(px, 4 + 14, 4 + 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixelAt(px, 4 + 11, 4 + 6) & 0xFFFFFF, 0xFFFFFFu);
}
