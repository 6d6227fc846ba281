// A frame that changes only some boxes of the picture is drawn and shown only
// inside them, and the window then holds exactly the pixels a whole frame
// draws: every change is drawn in the next frame, and nothing around it is
// lost. (SDL's offscreen driver draws into a surface that keeps its pixels,
// so the window can be read after the frame.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FrameSignature.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/GL.h"

using namespace platform;

namespace {

constexpr int kWidth = 640, kHeight = 360;  // rows: five tiles and a part of one

// An image whose every pixel differs from its neighbours, half transparent in
// one corner, so a sample from the wrong place shows.
runtime::Ref<BitmapData> patterned(int w, int h, std::uint32_t seed) {
    auto image = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = (static_cast<std::uint32_t>(x * 37 + y * 91) * 2654435761u) ^ seed;
            const std::uint32_t a = x < w / 3 && y < h / 3 ? 0x80u : 0xFFu;
            image->setPixel32(x, y, a << 24 | (v & 0xFFFFFF));
        }
    return image;
}

class FrameParts : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) driver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app_.emplace(AppBackend::Headless);
        app_->useOffscreenGL(true);
        WindowConfig c;
        c.width = kWidth;
        c.height = kHeight;
        c.frameRate = 65.0;
        c.background = 0x203040;
        c.title = "Test";
        if (!app_->create(nullptr, c) || !app_->renderer() || !app_->renderer()->ok())
            GTEST_SKIP() << "no offscreen GL context here";
        if (!app_->glContext()->presentsParts()) GTEST_SKIP() << "this GL context cannot show part of a frame";
        build();
    }
    void TearDown() override {
        app_.reset();
        if (driver_) setenv("SDL_VIDEODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    // A scene of each kind of part: a backdrop, images plain, smoothed,
    // rotated, scaled and at sub-pixel places, tinted and blended, a drawing
    // with lines and a repeated image fill, tiles, a scrolled group.
    void build() {
        Sprite& root = *app_->root();
        root.setScaleX(1.25);
        root.setScaleY(1.25);
        backdrop_ = runtime::make<Bitmap>(patterned(512, 288, 7));
        root.addChild(backdrop_);
        plain_ = runtime::make<Bitmap>(patterned(16, 12, 1));
        plain_->setX(10.5);
        plain_->setY(20.25);
        root.addChild(plain_);
        smooth_ = runtime::make<Bitmap>(patterned(12, 12, 2));
        smooth_->smoothing = true;
        smooth_->setX(40.3);
        smooth_->setY(10.7);
        smooth_->setScaleX(1.7);
        smooth_->setScaleY(0.8);
        root.addChild(smooth_);
        turned_ = runtime::make<Bitmap>(patterned(14, 10, 3));
        turned_->smoothing = true;
        turned_->setX(80);
        turned_->setY(40);
        turned_->setRotation(30);
        root.addChild(turned_);
        tinted_ = runtime::make<Bitmap>(patterned(10, 10, 4));
        tinted_->setX(60);
        tinted_->setY(60);
        tinted_->setAlpha(0.6);
        tinted_->setColorTransform(ColorTransform(1, 0.5, 0.8, 1, 20, 0, 0, 0));
        root.addChild(tinted_);
        added_ = runtime::make<Bitmap>(patterned(8, 8, 5));
        added_->setX(20);
        added_->setY(70);
        added_->setBlendMode(BlendMode::ADD);
        root.addChild(added_);
        drawing_ = runtime::make<Shape>();
        drawing_->setX(95);
        drawing_->setY(5);
        draw(0xCC3311);
        root.addChild(drawing_);
        sheet_ = runtime::make<Tilesheet>(patterned(16, 8, 6));
        sheet_->addTileRect(Rectangle(0, 0, 8, 8));
        sheet_->addTileRect(Rectangle(8, 0, 8, 8));
        tiles_ = runtime::make<Shape>();
        tiles_->setX(4);
        tiles_->setY(50);
        tile(0);
        root.addChild(tiles_);
        scrolled_ = runtime::make<Sprite>();
        scrolled_->setX(30);
        scrolled_->setY(75);
        scrolled_->setScrollRect(Rectangle(3, 2, 20, 14));
        inner_ = runtime::make<Bitmap>(patterned(30, 20, 8));
        scrolled_->addChild(inner_);
        root.addChild(scrolled_);
    }
    void draw(std::uint32_t color) {
        Graphics& g = drawing_->graphics();
        g.clear();
        g.lineStyle(1.5, 0xFFFFFF, 0.8);
        g.beginFill(color, 0.7);
        g.drawRect(0.5, 0.5, 20, 14);
        g.endFill();
        g.beginBitmapFill(patterned(4, 4, 9));
        g.drawRect(2, 18, 18, 9);
        g.endFill();
    }
    void tile(int which) {
        tiles_->graphics().clear();
        sheet_->drawTiles(tiles_->graphics(), {0, 0, static_cast<double>(which), 8, 0, 1.0 - which});
    }
    struct Change {
        const char* what;
        std::function<void()> change;
    };
    // One change of each kind a part can have.
    std::vector<Change> changes() {
        return {
            {"an image moved a fraction of a pixel", [&] { plain_->setX(plain_->x() + 0.37); }},
            {"an image moved far", [&] { plain_->setY(plain_->y() + 30); }},
            {"a smoothed image scaled", [&] { smooth_->setScaleY(smooth_->scaleY() * 1.3); }},
            {"a rotated image turned", [&] { turned_->setRotation(turned_->rotation() + 7); }},
            {"another frame of a rotated animation", [&] { turned_->bitmapData = turnedFrame_; }},
            {"another frame of an animation", [&] { plain_->bitmapData = patterned(16, 12, 11); }},
            {"alpha", [&] { tinted_->setAlpha(0.3); }},
            {"colour transform", [&] { tinted_->setColorTransform(ColorTransform(0.5, 1, 1, 1, 0, 40, 0, 0)); }},
            {"blend mode", [&] { added_->setBlendMode(BlendMode::MULTIPLY); }},
            {"a drawing redrawn", [&] { draw(0x11CC33); }},
            {"a drawing scaled", [&] { drawing_->setScaleX(1.1); }},
            {"another tile", [&] { tile(1); }},
            {"scrolled", [&] { scrolled_->setScrollRect(Rectangle(5.5, 1, 20, 14)); }},
            {"moved inside a scroll rectangle", [&] { inner_->setX(inner_->x() - 4); }},
            {"two places at once", [&] {
                 plain_->setX(plain_->x() - 3);
                 turned_->setX(turned_->x() + 2);
             }},
        };
    }
    // Each change drawn as a part frame holds the pixels of the whole frame;
    // tight counts the boxes drawn with a clip of their own size.
    void expectChangesDrawnAsWhole(int& tight) {
        ASSERT_EQ(app_->advance(1000.0 / 65.0 + 0.5), 1);
        // Frames drawn before the first clipped one may take the other texel
        // where a sample falls exactly between two (llvmpipe's own state); from
        // then on part and whole frames agree pixel for pixel.
        // Images are compared after they have been drawn a few times (a first
        // draw after an upload may take the other texel there too).
        turnedFrame_ = patterned(14, 10, 13);
        turnedFrame_->setPixel32(3, 3, 0xFF00FF00u);
        runtime::Ref<BitmapData> first = turned_->bitmapData;
        turned_->bitmapData = turnedFrame_;
        wholeFrame();
        wholeFrame();
        turned_->bitmapData = first;
        plain_->setX(plain_->x() + 1);
        app_->frame();
        wholeFrame();
        for (const Change& c : changes()) {
            SCOPED_TRACE(c.what);
            const std::vector<std::uint32_t> before = window();
            const std::int64_t drawn = app_->framesDrawn(), parts = app_->partFramesDrawn();
            app_->frame();
            ASSERT_EQ(app_->framesDrawn(), drawn) << "a still frame was drawn";
            c.change();
            app_->frame();
            EXPECT_EQ(app_->framesDrawn(), drawn + 1);
            EXPECT_EQ(app_->partFramesDrawn(), parts + 1) << "drawn whole";
            tight += app_->renderer()->tightBoxes();
            const std::vector<std::uint32_t> shown = window(), whole = wholeFrame();
            EXPECT_GT(differing(before, whole), 0) << "the change shows";
            EXPECT_EQ(differing(shown, whole), 0);
        }
    }

    // What the window shows.
    std::vector<std::uint32_t> window() {
        app_->glContext()->makeCurrent();
        realGL().bindFramebuffer(GL::FRAMEBUFFER, 0);
        return app_->renderer()->readPixels(0, 0, kWidth, kHeight);
    }
    // What the window shows after the same tree is drawn whole into it. (A
    // target of its own would not do: on the window, rows run the other way
    // up, and a sample that falls exactly between two texels may take the
    // other one.)
    std::vector<std::uint32_t> wholeFrame() {
        app_->redrawNextFrame();
        const std::int64_t parts = app_->partFramesDrawn();
        app_->frame();
        EXPECT_EQ(app_->partFramesDrawn(), parts);
        return window();
    }
    static int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }

    std::optional<std::string> driver_;
    std::optional<Application> app_;
    runtime::Ref<BitmapData> turnedFrame_;
    runtime::Ref<Bitmap> backdrop_, plain_, smooth_, turned_, tinted_, added_, inner_;
    runtime::Ref<Shape> drawing_, tiles_;
    runtime::Ref<Tilesheet> sheet_;
    runtime::Ref<Sprite> scrolled_;
};

}  // namespace

TEST_F(FrameParts, APartOfTheFrameIsDrawnAsTheWholeFrameDrawsIt) {
    int tight = 0;
    expectChangesDrawnAsWhole(tight);
}

// With no image sampled smoothed (a gradient samples its ramp so), a box is
// drawn with a clip of its own size even where the parts drawn in it reach
// out of it: a rotated image, tiles and a half-clear fill over the whole
// window, cut by every box, come out as the whole frame draws them.
TEST_F(FrameParts, WithNothingSmoothedBoxesCutToTheirOwnSizeAreAsTheWholeFrameDrawsThem) {
    smooth_->smoothing = false;
    turned_->smoothing = false;
    auto veil = runtime::make<Shape>();
    veil->graphics().beginFill(0x4080C0, 0.35);
    veil->graphics().drawRect(0, 0, kWidth, kHeight);
    veil->graphics().endFill();
    app_->root()->addChild(veil);
    int tight = 0;
    expectChangesDrawnAsWhole(tight);
    EXPECT_GE(tight, static_cast<int>(changes().size()));
}

// On a window shown from its back buffer only the boxes presented show: the
// kept picture may be put back over all boxes of a frame at once, unless the
// clip of one reaches into another (boxes on both row grids can lie closer
// than a tile). Inside the boxes the window holds what a whole frame draws.
TEST_F(FrameParts, BoxesShownFromTheBackBufferAreAsTheWholeFrameDrawsThem) {
    app_->glContext()->showOnlyPresentedBoxes();
    // A large image over the backdrop (the kept picture ends after it), and
    // one that moves every frame (it never settles), as an animation does.
    auto large = runtime::make<Bitmap>(patterned(300, 150, 16));
    large->setX(100);
    large->setY(60);
    app_->root()->addChildAt(large, 1);
    auto ticker = runtime::make<Bitmap>(patterned(6, 6, 17));
    ticker->setX(210);
    ticker->setY(8);
    app_->root()->addChild(ticker);
    auto tick = [&] { ticker->setX(ticker->x() < 215 ? ticker->x() + 1 : 210); };
    // Far from the rest; and a tile row below the tinted image, whose boxes
    // end on the two row grids.
    auto far = runtime::make<Bitmap>(patterned(12, 10, 14));
    far->setX(440);
    far->setY(120);
    app_->root()->addChild(far);
    auto below = runtime::make<Bitmap>(patterned(8, 8, 15));
    below->setX(60);
    below->setY(157);
    below->setAlpha(0.7);
    app_->root()->addChild(below);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"an image moving alone", [&] {}},
        {"two images far apart", [&] {
             plain_->setX(plain_->x() + 0.37);
             far->setX(far->x() - 2);
         }},
        {"an image and a drawing far apart", [&] {
             draw(0x3311CC);
             far->setAlpha(0.5);
         }},
        {"two boxes a tile row apart", [&] {
             tinted_->setAlpha(0.45);
             below->setAlpha(0.4);
         }},
        {"three boxes", [&] {
             turned_->setRotation(turned_->rotation() + 5);
             far->setY(far->y() + 1);
             below->setX(below->x() + 0.5);
         }},
    };
    app_->frame();
    for (int i = 0; i < 4; ++i) {
        tick();
        wholeFrame();  // the backdrop and the large image settle: a picture of them is kept
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tick();
        const std::vector<std::uint32_t> before = wholeFrame();
        const std::int64_t parts = app_->partFramesDrawn();
        c.change();
        tick();
        app_->frame();
        ASSERT_EQ(app_->partFramesDrawn(), parts + 1) << "drawn whole";
        const std::vector<Rectangle> boxes = app_->lastPartBoxes();
        EXPECT_GE(boxes.size(), 1u);
        EXPECT_GT(app_->renderer()->keptParts(), 0) << "drawn from the kept picture";
        const std::vector<std::uint32_t> shown = window(), whole = wholeFrame();
        int inside = 0, differ = 0, changed = 0;
        for (const Rectangle& b : boxes)
            for (int y = static_cast<int>(b.y); y < static_cast<int>(b.bottom()); ++y)
                for (int x = static_cast<int>(b.x); x < static_cast<int>(b.right()); ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
                    ++inside;
                    differ += shown[i] != whole[i];
                    changed += before[i] != whole[i];
                }
        EXPECT_GT(inside, 0);
        EXPECT_GT(changed, 0) << "the change shows";
        EXPECT_EQ(differ, 0);
    }
}

// An image whose rows all differ, at 2.25 times, so that many samples fall
// exactly between two texels, nearest and smoothed, reaching the window's
// edges (its last tile row is cut by them) or ending inside it: a part in
// each tile of the window in turn (every edge a part can have, and clips of
// the part's own size as well as out to whole tiles) is drawn as the whole
// frame draws it.
TEST_F(FrameParts, EveryTileDrawnAsAPartIsAsTheWholeFrameDrawsIt) {
    struct Image {
        const char* what;
        int width, height;
    };
    const Image images[] = {{"to the window's edges", 320, 160}, {"inside the window", 250, 120}};
    for (const Image& image : images)
        for (const bool smooth : {false, true}) {
            SCOPED_TRACE(testing::Message() << image.what << (smooth ? ", smoothed" : ", nearest"));
            auto rows = BitmapData::create(image.width, image.height, true, 0);
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    rows->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 0x010305 + (x / 7) * 0x20000));
            auto sky = runtime::make<Bitmap>(rows);
            sky->smoothing = smooth;
            sky->setX(12);
            app_->root()->setScaleX(2.25);
            app_->root()->setScaleY(2.25);
            app_->root()->addChildAt(sky, 1);
            auto dot = runtime::make<Bitmap>(BitmapData::create(3, 3, true, 0xFFFFFFFFu));
            app_->root()->addChild(dot);
            app_->frame();  // drawn whole: parts were added
            wholeFrame();   // once more: a first draw after an upload may take the other texel at such samples
            int compared = 0, tight = 0;
            for (int ty = 0; ty * 64 < kHeight; ++ty)
                for (int tx = 0; tx * 64 < kWidth; ++tx) {
                    SCOPED_TRACE(testing::Message() << "tile " << tx << ", " << ty);
                    dot->setX((tx * 64 + 30) / 2.25);
                    dot->setY((ty * 64 + 30) / 2.25);
                    const std::int64_t parts = app_->partFramesDrawn();
                    app_->frame();
                    ASSERT_EQ(app_->partFramesDrawn(), parts + 1) << "drawn whole";
                    tight += app_->renderer()->tightBoxes();
                    const std::vector<std::uint32_t> shown = window(), whole = wholeFrame();
                    EXPECT_EQ(differing(shown, whole), 0);
                    ++compared;
                }
            EXPECT_EQ(compared, 60);
            // The dot over the kept picture of the image: its boxes need not
            // reach out to whole tiles.
            EXPECT_GT(tight, 0);
            app_->root()->removeChild(dot);
            app_->root()->removeChild(sky);
            app_->root()->setScaleX(1.25);
            app_->root()->setScaleY(1.25);
            app_->frame();
        }
}

TEST_F(FrameParts, WhatCannotBeBoxedIsDrawnWhole) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a part added", [&] { app_->root()->addChild(runtime::make<Bitmap>(patterned(4, 4, 12))); }},
        {"a part hidden", [&] { plain_->setVisible(false); }},
        {"pixels of an image over the whole picture (its whole box)",
         [&] { backdrop_->bitmapData->fillRect(Rectangle(8, 15, 40, 20), 0xFF808000u); }},
        {"the stage's colour", [&] { app_->stage()->color = 0x405060; }},
        {"most of the picture", [&] { app_->root()->setX(3); }},
        {"asked to", [&] { app_->redrawNextFrame(); }},
    };
    ASSERT_EQ(app_->advance(1000.0 / 65.0 + 0.5), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_->frame();
        const std::int64_t drawn = app_->framesDrawn(), parts = app_->partFramesDrawn();
        c.change();
        app_->frame();
        EXPECT_EQ(app_->framesDrawn(), drawn + 1);
        EXPECT_EQ(app_->partFramesDrawn(), parts);
    }
}

// The boxes: a part's old and new place (two pixels around it), merged where they
// touch, at most kMaxBoxes of them.
TEST(FrameSignatureDamage, BoxesHoldTheOldAndNewPlacesOfWhatChanged) {
    constexpr int kW = 2048, kH = 1024;
    auto root = runtime::make<Sprite>();
    std::vector<runtime::Ref<Bitmap>> dots;
    for (int i = 0; i < 10; ++i) {
        auto dot = runtime::make<Bitmap>(BitmapData::create(4, 4, true, 0xFFFFFFFFu));
        dot->setX(i * 200);
        root->addChild(dot);
        dots.push_back(dot);
    }
    FrameSignature s;
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    EXPECT_TRUE(s.whole());
    EXPECT_FALSE(s.changed(*root, kW, kH, 0xFF000000u));

    dots[1]->setY(300);
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    ASSERT_FALSE(s.whole());
    ASSERT_EQ(s.damage().size(), 2u);
    EXPECT_EQ(s.damage()[0], (FrameSignature::Box{198, 0, 206, 6}));      // two pixels of margin, cut at the top
    EXPECT_EQ(s.damage()[1], (FrameSignature::Box{198, 298, 206, 306}));

    dots[1]->setY(303);  // the old and new boxes overlap: one box
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    ASSERT_EQ(s.damage().size(), 1u);
    EXPECT_EQ(s.damage()[0], (FrameSignature::Box{198, 298, 206, 309}));

    dots[1]->setY(320);  // apart again: two boxes
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    ASSERT_EQ(s.damage().size(), 2u);

    for (auto& dot : dots) dot->setY(dot->y() + 20);
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    ASSERT_FALSE(s.whole());
    EXPECT_EQ(s.damage().size(), FrameSignature::kMaxBoxes);
    std::int64_t area = 0;
    for (const auto& b : s.damage()) area += b.area();
    EXPECT_GE(area, 10 * 8 * 8);

    ASSERT_TRUE(s.changed(*root, kW, kH - 8, 0xFF000000u));
    EXPECT_TRUE(s.whole()) << "another size";
}

// A drawing's triangles are read once a version and kept with the drawing:
// what it draws is still told apart after every kind of change, and a drawing
// cleared and drawn again the same still draws nothing new.
TEST(FrameSignatureDrawings, EveryChangeOfADrawingIsSeenAndTheSameDrawingAgainIsNot) {
    constexpr int kW = 1024, kH = 512;
    auto root = runtime::make<Sprite>();
    auto plain = runtime::make<Shape>();
    auto filled = runtime::make<Shape>();
    filled->setX(400);
    root->addChild(plain);
    root->addChild(filled);
    auto image = BitmapData::create(8, 8, true, 0xFF336699u);
    auto drawPlain = [&](double w, std::uint32_t color) {
        plain->graphics().clear();
        plain->graphics().beginFill(color);
        plain->graphics().drawRect(10, 10, w, 40);
        plain->graphics().endFill();
    };
    auto drawFilled = [&] {
        filled->graphics().clear();
        filled->graphics().beginBitmapFill(image);
        filled->graphics().drawRect(0, 0, 64, 64);
        filled->graphics().endFill();
    };
    drawPlain(40, 0xFF0000);
    drawFilled();
    FrameSignature s;
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    ASSERT_FALSE(s.changed(*root, kW, kH, 0xFF000000u));

    struct Case {
        const char* what;
        std::function<void()> change;
        bool seen;
        int x0;  // left edge of the one box a change is drawn in
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, false, 0},
        {"cleared and drawn again the same", [&] { drawPlain(40, 0xFF0000); }, false, 0},
        {"drawn again wider", [&] { drawPlain(90, 0xFF0000); }, true, 8},
        {"drawn again in another colour", [&] { drawPlain(90, 0x00FF00); }, true, 8},
        {"a rectangle more, not cleared",
         [&] {
             plain->graphics().beginFill(0x0000FF);
             plain->graphics().drawRect(20, 60, 10, 10);
             plain->graphics().endFill();
         },
         true, 8},
        {"the image it fills with, no new drawing", [&] { image->setPixel32(3, 3, 0xFFFFFFFFu); }, true, 398},
        {"the filled one cleared and drawn again the same", drawFilled, false, 0},
        {"a fill begun but not ended",
         [&] {
             filled->graphics().beginFill(0xFFFFFF);
             filled->graphics().moveTo(0, 0);
             filled->graphics().lineTo(30, 0);
             filled->graphics().lineTo(30, 30);
         },
         true, 398},
    };
    for (const Case& c : cases) {
        c.change();
        ASSERT_EQ(s.changed(*root, kW, kH, 0xFF000000u), c.seen) << c.what;
        if (!c.seen) continue;
        ASSERT_FALSE(s.whole()) << c.what;
        ASSERT_EQ(s.damage().size(), 1u) << c.what;
        EXPECT_EQ(s.damage()[0].x0, c.x0) << c.what;
        EXPECT_FALSE(s.changed(*root, kW, kH, 0xFF000000u)) << c.what << ": seen again";
    }
    // Another signature of the same tree reads the kept triangles alike.
    FrameSignature other;
    ASSERT_TRUE(other.changed(*root, kW, kH, 0xFF000000u));
    EXPECT_FALSE(other.changed(*root, kW, kH, 0xFF000000u));
    drawPlain(90, 0x00FF00);
    EXPECT_TRUE(other.changed(*root, kW, kH, 0xFF000000u));
    EXPECT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
}

// Between frames the tree is walked again only when a node's field, a child
// list or an image changed: every such change is still seen, each once, and a
// field written again with the value it holds is not.
TEST(FrameSignatureChanges, EveryChangeOfANodeIsSeenOnceAndTheSameValueAgainIsNot) {
    constexpr int kW = 640, kH = 480;
    auto root = runtime::make<Sprite>();
    auto layer = runtime::make<Sprite>();
    auto box = runtime::make<Shape>();
    box->graphics().beginFill(0x336699);
    box->graphics().drawRect(0, 0, 20, 20);
    box->graphics().endFill();
    auto picture = BitmapData::create(8, 8, true, 0xFF884422u);
    auto other = BitmapData::create(8, 8, true, 0xFF884422u);
    auto bitmap = runtime::make<Bitmap>(picture);
    auto spare = runtime::make<Shape>();
    spare->graphics().beginFill(0xFFFFFF);
    spare->graphics().drawRect(0, 0, 4, 4);
    spare->graphics().endFill();
    root->addChild(layer);
    layer->addChild(box);
    layer->addChild(bitmap);
    FrameSignature s;
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    ASSERT_FALSE(s.changed(*root, kW, kH, 0xFF000000u));

    struct Case {
        const char* what;
        std::function<void()> change;
        bool seen;
    };
    ColorTransform tint;
    tint.redMultiplier = 0.5;
    const std::vector<Case> cases = {
        {"x written again", [&] { box->setX(box->x()); }, false},
        {"x", [&] { box->setX(30); }, true},
        {"y", [&] { bitmap->setY(12); }, true},
        {"y from 0 to -0", [&] { layer->setY(-0.0); }, true},
        {"scale", [&] { layer->setScaleX(2); }, true},
        {"scale written again", [&] { layer->setScaleX(2); }, false},
        {"scale y", [&] { box->setScaleY(0.5); }, true},
        {"rotation", [&] { box->setRotation(30); }, true},
        {"rotation written again the long way", [&] { box->setRotation(390); }, false},
        {"alpha", [&] { bitmap->setAlpha(0.5); }, true},
        {"visibility", [&] { box->setVisible(false); }, true},
        {"visibility written again", [&] { box->setVisible(false); }, false},
        {"visible again", [&] { box->setVisible(true); }, true},
        {"blend mode", [&] { bitmap->setBlendMode(BlendMode::ADD); }, true},
        {"blend mode by name", [&] { bitmap->setBlendModeText("normal"); }, true},
        {"colour transform", [&] { box->setColorTransform(tint); }, true},
        {"scroll rectangle", [&] { layer->setScrollRect(Rectangle(0, 0, 100, 100)); }, true},
        {"transform matrix", [&] { bitmap->setTransformMatrix(Matrix(1, 0, 0, 1, 50, 60)); }, true},
        {"width", [&] { box->setWidth(80); }, true},
        {"a child added", [&] { layer->addChild(spare); }, true},
        {"a child moved to the back", [&] { layer->setChildIndex(spare, 0); }, true},
        {"two children swapped", [&] { layer->swapChildrenAt(0, 1); }, true},
        {"a child removed", [&] { layer->removeChild(spare); }, true},
        {"the bitmap's image replaced by a like one", [&] { bitmap->bitmapData = other; }, true},
        {"the bitmap smoothed", [&] { bitmap->smoothing = true; }, true},
        {"the bitmap never snapped", [&] { bitmap->pixelSnapping = "never"; }, true},
        {"the image's pixels", [&] { other->setPixel32(1, 1, 0xFFFFFFFFu); }, true},
        {"a drawing drawn again the same",
         [&] {
             box->graphics().clear();
             box->graphics().beginFill(0x336699);
             box->graphics().drawRect(0, 0, 20, 20);
             box->graphics().endFill();
         },
         false},
        {"a drawing drawn again in another colour",
         [&] {
             box->graphics().clear();
             box->graphics().beginFill(0x993366);
             box->graphics().drawRect(0, 0, 20, 20);
             box->graphics().endFill();
         },
         true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(s.changed(*root, kW, kH, 0xFF000000u), c.seen) << c.what;
        EXPECT_FALSE(s.changed(*root, kW, kH, 0xFF000000u)) << c.what << ": seen again";
    }
    EXPECT_TRUE(s.changed(*root, kW, kH, 0xFF101010u)) << "another clear colour";
    EXPECT_TRUE(s.changed(*layer, kW, kH, 0xFF101010u)) << "another tree";
    EXPECT_TRUE(s.changed(*root, kW, kH, 0xFF101010u)) << "the first tree again";
    s.invalidate();
    EXPECT_TRUE(s.changed(*root, kW, kH, 0xFF101010u)) << "invalidated";
}

// While something moves every frame the tree is walked every frame, and a
// layer that stood still since the last walk is taken as it was then: every
// change inside it, counted or not (a bitmap's own fields, a drawing), is
// still drawn where it lies, and nothing in it is drawn again when it stands.
TEST(FrameSignatureStillLayers, ChangesInsideAStillLayerAreSeenWhileSomethingElseMoves) {
    constexpr int kW = 1024, kH = 512;
    auto root = runtime::make<Sprite>();
    auto mover = runtime::make<Bitmap>(BitmapData::create(4, 4, true, 0xFFFFFFFFu));
    auto layer = runtime::make<Sprite>();
    auto inner = runtime::make<Sprite>();
    auto box = runtime::make<Shape>();
    auto redraw = [&](std::uint32_t color) {
        box->graphics().clear();
        box->graphics().beginFill(color);
        box->graphics().drawRect(0, 0, 20, 20);
        box->graphics().endFill();
    };
    redraw(0x336699);
    auto picture = BitmapData::create(8, 8, true, 0xFF884422u);
    auto other = BitmapData::create(8, 8, true, 0xFF884422u);
    auto bitmap = runtime::make<Bitmap>(picture);
    bitmap->setX(40);
    auto spare = runtime::make<Shape>();
    spare->graphics().beginFill(0xFFFFFF);
    spare->graphics().drawRect(0, 0, 4, 4);
    spare->graphics().endFill();
    layer->setX(500);
    root->addChild(mover);
    root->addChild(layer);
    layer->addChild(inner);
    inner->addChild(box);
    inner->addChild(bitmap);
    FrameSignature s;
    auto step = [&] {
        mover->setX(mover->x() + 1);
        return s.changed(*root, kW, kH, 0xFF000000u);
    };
    // Whether the last frame drew anything right of the mover.
    auto layerDrawn = [&] {
        if (s.whole()) return true;
        for (const auto& b : s.damage())
            if (b.x1 > 100) return true;
        return false;
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(step());  // the layer is kept from the second walk on

    struct Case {
        const char* what;
        std::function<void()> change;
        bool seen;
    };
    ColorTransform tint;
    tint.blueMultiplier = 0.5;
    const std::vector<Case> cases = {
        {"nothing", [] {}, false},
        {"the bitmap's image replaced by a like one", [&] { bitmap->bitmapData = other; }, true},
        {"the bitmap smoothed", [&] { bitmap->smoothing = true; }, true},
        {"the bitmap never snapped", [&] { bitmap->pixelSnapping = "never"; }, true},
        {"the image's pixels", [&] { other->setPixel32(1, 1, 0xFFFFFFFFu); }, true},
        {"a drawing drawn again the same", [&] { redraw(0x336699); }, false},
        {"a drawing drawn again in another colour", [&] { redraw(0x993366); }, true},
        {"a node deep inside", [&] { box->setY(7); }, true},
        {"the inner layer's alpha", [&] { inner->setAlpha(0.5); }, true},
        {"the inner layer's colour", [&] { inner->setColorTransform(tint); }, true},
        {"the layer moved", [&] { layer->setX(520); }, true},
        {"a child added", [&] { inner->addChild(spare); }, true},
        {"a child moved out to the layer", [&] { layer->addChild(spare); }, true},
        {"a child hidden", [&] { spare->setVisible(false); }, true},
        {"shown again", [&] { spare->setVisible(true); }, true},
        {"removed while shown", [&] { layer->removeChild(spare); }, true},
        {"added back hidden", [&] { spare->setVisible(false); layer->addChild(spare); }, false},
        {"a hidden child removed", [&] { layer->removeChild(spare); }, false},
        {"the inner layer hidden", [&] { inner->setVisible(false); }, true},
        {"the inner layer shown", [&] { inner->setVisible(true); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        ASSERT_TRUE(step()) << c.what;
        EXPECT_EQ(layerDrawn(), c.seen) << c.what;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(step()) << c.what;
            EXPECT_FALSE(layerDrawn()) << c.what << ": drawn again";
        }
    }
    // The layer moved under the mover's parent: its parts take their new place.
    root->setY(3);
    ASSERT_TRUE(s.changed(*root, kW, kH, 0xFF000000u));
    EXPECT_TRUE(layerDrawn()) << "the whole tree moved";
}
