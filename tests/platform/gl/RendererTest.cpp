// Display trees drawn by the GL renderer into an offscreen framebuffer on SDL's
// "offscreen" driver, checked pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLView.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/FramePrefix.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"

using namespace platform;
using runtime::make;
using runtime::Ref;

namespace {

constexpr int kSize = 64;

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GLContextOptions o;
        o.width = kSize;
        o.height = kSize;
        o.visible = false;
        o.vsync = false;
        context_ = GLContext::create(o).release();
        if (context_) {
            renderer_ = new Renderer(*context_);
            target_ = RenderTarget::create(kSize, kSize).release();
        }
    }
    static void TearDownTestSuite() {
        delete target_;
        delete renderer_;
        delete context_;
        target_ = nullptr;
        renderer_ = nullptr;
        context_ = nullptr;
    }
    void SetUp() override {
        if (!context_ || !renderer_->ok() || !target_)
            GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
    }

    // Renders root over an opaque black target and returns the pixels.
    std::vector<std::uint32_t> draw(DisplayObject& root, std::uint32_t clear = 0xFF000000) {
        renderer_->render(root, target_, clear);
        return renderer_->readPixels(0, 0, kSize, kSize);
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& px, int x, int y) {
        return px[static_cast<std::size_t>(y) * kSize + x];
    }
    static Ref<Shape> rect(double x, double y, double w, double h, std::uint32_t color, double alpha = 1) {
        auto s = make<Shape>();
        s->graphics().beginFill(color, alpha);
        s->graphics().drawRect(x, y, w, h);
        s->graphics().endFill();
        return s;
    }

    static GLContext* context_;
    static Renderer* renderer_;
    static RenderTarget* target_;
};

GLContext* RendererTest::context_ = nullptr;
Renderer* RendererTest::renderer_ = nullptr;
RenderTarget* RendererTest::target_ = nullptr;

// Channels within tolerance (GL rounding).
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 2) {
    for (int s = 0; s < 32; s += 8) {
        int g = (got >> s) & 0xFF, w = (want >> s) & 0xFF;
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RendererTest, NestedTransformsWithRotationAndScale) {
    auto root = make<Sprite>();
    auto outer = make<Sprite>();
    outer->setX(32);
    outer->setY(32);
    outer->setRotation(90);
    auto inner = rect(0, 0, 10, 5, 0xFF0000);
    inner->setX(4);
    inner->setScaleX(2);  // covers x 4..24, y 0..5 in outer space
    outer->addChild(inner);
    root->addChild(outer);
    auto px = draw(*root);
    // Rotated 90° clockwise: outer (x, y) -> screen (32 - y, 32 + x).
    EXPECT_TRUE(near(at(px, 29, 40), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 29, 55), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 29, 34), 0xFF000000));  // x 2 in outer: before the shape
    EXPECT_TRUE(near(at(px, 33, 40), 0xFF000000));  // y -1: beside it
    EXPECT_TRUE(near(at(px, 40, 29), 0xFF000000));  // where it would be unrotated
}

TEST_F(RendererTest, AlphaMultipliesAndVisibilityHides) {
    auto root = make<Sprite>();
    auto group = make<Sprite>();
    group->setAlpha(0.5);
    auto white = rect(0, 0, 16, 16, 0xFFFFFF, 0.5);  // 0.25 in all
    group->addChild(white);
    auto hidden = make<Sprite>();
    hidden->setVisible(false);
    hidden->addChild(rect(32, 0, 16, 16, 0xFFFFFF));
    root->addChild(group);
    root->addChild(hidden);
    auto px = draw(*root);
    EXPECT_TRUE(near(at(px, 8, 8), 0xFF404040));
    EXPECT_TRUE(near(at(px, 40, 8), 0xFF000000));

    // Over a transparent target the alpha itself is kept.
    auto clear = draw(*root, 0);
    EXPECT_TRUE(near(clear[8 * kSize + 8], 0x40FFFFFF, 4));
}

TEST_F(RendererTest, ScrollRectClipsAndMovesContent) {
    auto root = make<Sprite>();
    auto view = make<Sprite>();
    view->setX(10);
    view->setY(10);
    view->setScrollRect(Rectangle(5, 5, 20, 10));
    view->addChild(rect(0, 0, 64, 64, 0x00FF00));
    view->addChild(rect(5, 5, 2, 2, 0xFF0000));  // at the window's corner
    root->addChild(view);
    auto px = draw(*root);
    EXPECT_TRUE(near(at(px, 10, 10), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 29, 19), 0xFF00FF00));
    EXPECT_TRUE(near(at(px, 30, 15), 0xFF000000));
    EXPECT_TRUE(near(at(px, 15, 20), 0xFF000000));
    EXPECT_TRUE(near(at(px, 9, 9), 0xFF000000));

    // Rotated: clipped by the stencil to a diamond.
    view->setScrollRect(Rectangle(0, 0, 20, 20));
    view->setX(32);
    view->setY(18);
    view->setRotation(45);
    px = draw(*root);
    EXPECT_TRUE(near(at(px, 32, 32), 0xFF00FF00));  // the centre of the diamond
    EXPECT_TRUE(near(at(px, 42, 22), 0xFF000000));  // inside the box, outside the diamond
    EXPECT_TRUE(near(at(px, 22, 22), 0xFF000000));

    // The stencil buffer joins an image's framebuffer and the target only
    // while a frame needs it: drawn into an image, then on screen again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto image = BitmapData::create(kSize, kSize, true, 0xFF000000);
        image->draw(*root);
        EXPECT_TRUE(near(image->getPixel32(32, 32), 0xFF00FF00));
        EXPECT_TRUE(near(image->getPixel32(42, 22), 0xFF000000));
        px = draw(*root);
        EXPECT_TRUE(near(at(px, 32, 32), 0xFF00FF00));
        EXPECT_TRUE(near(at(px, 42, 22), 0xFF000000));
    }

    // The window has no stencil buffer on desktop GL: such a frame is drawn
    // offscreen and copied to it, clipped the same.
    std::int32_t w = 0, h = 0;
    context_->drawableSize(w, h);
    ASSERT_EQ(w, kSize);
    renderer_->render(*root, nullptr, 0xFF000000u);
    px = renderer_->readPixels(0, 0, kSize, kSize);
    EXPECT_TRUE(near(at(px, 32, 32), 0xFF00FF00));
    // inside the diamond's box and the green square, outside the diamond
    EXPECT_TRUE(near(at(px, 41, 41), 0xFF000000));
    EXPECT_TRUE(near(draw(*root)[41 * kSize + 41], 0xFF000000));
}

TEST_F(RendererTest, TileFlagsAndBlendModes) {
    auto image = BitmapData::create(2, 1, true, 0);
    image->setPixel32(0, 0, 0xFF808080);
    image->setPixel32(1, 0, 0xFFFFFFFF);
    auto sheet = make<Tilesheet>(image);
    sheet->addTileRect(Rectangle(0, 0, 1, 1));  // grey
    sheet->addTileRect(Rectangle(1, 0, 1, 1));  // white
    struct Case {
        const char* name;
        std::int32_t flags;
        std::vector<double> extra;
        std::uint32_t tile;
        std::uint32_t want;  // over the background 0xFF402010
    };
    const Case cases[] = {
        {"normal", 0, {}, 0, 0xFF808080},
        {"add", Tilesheet::TILE_BLEND_ADD, {}, 0, 0xFFC0A090},
        {"multiply", Tilesheet::TILE_BLEND_MULTIPLY, {}, 0, 0xFF201008},
        {"screen", Tilesheet::TILE_BLEND_SCREEN, {}, 0, 0xFFA09088},
        {"rgb", Tilesheet::TILE_RGB, {1, 0.5, 0}, 1, 0xFFFF8000},
        {"alpha", Tilesheet::TILE_ALPHA, {0.5}, 1, 0xFF9F8F87},
        {"rgb+alpha+add", Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA | Tilesheet::TILE_BLEND_ADD, {0, 1, 0, 0.5}, 1,
         0xFF409F10},
    };
    for (const Case& c : cases) {
        auto root = make<Sprite>();
        root->addChild(rect(0, 0, kSize, kSize, 0x402010));
        auto layer = make<Shape>();
        // A 1x1 tile scaled to 16 and turned: covers the middle.
        std::vector<double> rec{32, 32, static_cast<double>(c.tile), 16, 0.3};
        rec.insert(rec.end(), c.extra.begin(), c.extra.end());
        sheet->drawTiles(layer->graphics(), rec, false, c.flags | Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION);
        root->addChild(layer);
        auto px = draw(*root);
        EXPECT_TRUE(near(at(px, 36, 36), c.want)) << c.name;
        EXPECT_TRUE(near(at(px, 2, 2), 0xFF402010)) << c.name;
    }
}

TEST_F(RendererTest, BitmapsUploadAgainAfterCpuChanges) {
    auto bd = BitmapData::create(4, 4, true, 0xFF0000FF);
    auto bmp = make<Bitmap>(bd);
    bmp->setScaleX(4);
    bmp->setScaleY(4);
    auto root = make<Sprite>();
    root->addChild(bmp);
    EXPECT_TRUE(near(at(draw(*root), 5, 5), 0xFF0000FF));
    bd->fillRect(Rectangle(1, 1, 1, 1), 0xFFFFFF00);
    auto px = draw(*root);
    EXPECT_TRUE(near(at(px, 5, 5), 0xFFFFFF00));
    EXPECT_TRUE(near(at(px, 1, 1), 0xFF0000FF));
}

// An opaque image is drawn without blending: the same pixels as blending it,
// smoothed and scaled, over whatever lies under it. The second image differs
// only in one corner texel that is not quite opaque, so it is blended.
TEST_F(RendererTest, OpaqueImagesDrawAsBlendedOnes) {
    auto image = [](std::uint32_t cornerAlpha) {
        auto bd = BitmapData::create(16, 16, true, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                bd->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 16) << 16 |
                                         static_cast<std::uint32_t>(y * 16) << 8 | 0x40);
        bd->setPixel32(15, 15, (cornerAlpha << 24) | (bd->getPixel32(15, 15) & 0xFFFFFF));
        return bd;
    };
    auto frame = [&](const Ref<BitmapData>& bd) {
        auto root = make<Sprite>();
        root->addChild(rect(0, 0, kSize, kSize, 0x8020C0));
        auto bmp = make<Bitmap>(bd);
        bmp->smoothing = true;
        bmp->setX(3.25);
        bmp->setY(2.75);
        bmp->setScaleX(2.5);
        bmp->setScaleY(2.25);
        root->addChild(bmp);
        return draw(*root);
    };
    auto opaque = frame(image(255)), blended = frame(image(254));
    int compared = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (x >= 34 && y >= 31) continue;  // near the corner texel
            ASSERT_EQ(at(opaque, x, y), at(blended, x, y)) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 3000);
}

// What an opaque image over the whole target hides is not drawn once the
// image's pixels are known opaque; the frame stays the same. An image that
// changed, or is not opaque, or does not cover everything, hides nothing.
TEST_F(RendererTest, AnOpaqueFullImageHidesWhatLiesUnder) {
    // The draw calls counted are those of frames drawn part by part.
    renderer_->setPrefixKeeping(false);
    auto cover = BitmapData::create(kSize, kSize, false, 0xFF3060A0);
    auto root = make<Sprite>();
    root->addChild(rect(0, 0, kSize, kSize, 0xFF0000));
    auto bmp = make<Bitmap>(cover);
    root->addChild(bmp);
    root->addChild(rect(8, 8, 8, 8, 0x00FF00));
    auto first = draw(*root);
    const std::int32_t callsFirst = renderer_->drawCalls();
    auto second = draw(*root);
    EXPECT_EQ(second, first);
    EXPECT_EQ(renderer_->drawCalls(), callsFirst - 1);
    EXPECT_TRUE(near(at(second, 30, 30), 0xFF3060A0));
    EXPECT_TRUE(near(at(second, 10, 10), 0xFF00FF00));

    cover->fillRect(Rectangle(0, 0, 4, 4), 0xFF102030);  // changed: drawn whole once more
    auto changed = draw(*root);
    EXPECT_EQ(renderer_->drawCalls(), callsFirst);
    EXPECT_TRUE(near(at(changed, 1, 1), 0xFF102030));

    bmp->setX(1);  // the left column shows what is under it
    auto moved = draw(*root);
    moved = draw(*root);
    EXPECT_TRUE(near(at(moved, 0, 30), 0xFFFF0000));
    bmp->setX(0);

    auto seeThrough = BitmapData::create(kSize, kSize, true, 0x80FFFFFF);
    bmp->bitmapData = seeThrough;
    draw(*root);
    auto blended = draw(*root);
    EXPECT_EQ(renderer_->drawCalls(), callsFirst);
    EXPECT_TRUE(near(at(blended, 30, 30), 0xFFFF8080));
    renderer_->setPrefixKeeping(true);
}

// A layer of opaque copies that together cover the target hides what lies
// under the layer; copies with a gap between them hide nothing.
TEST_F(RendererTest, OpaqueCopiesTogetherHideWhatLiesUnder) {
    auto tile = BitmapData::create(32, 32, false, 0xFF2080C0);
    auto build = [&](double gap) {
        auto root = make<Sprite>();
        root->addChild(rect(0, 0, kSize, kSize, 0xFF0000));
        auto layer = make<Sprite>();
        for (int i = 0; i < 4; ++i) {
            auto copy = make<Bitmap>(tile);
            copy->setX((i % 2) * (32 + gap));
            copy->setY((i / 2) * 32);
            layer->addChild(copy);
        }
        root->addChild(layer);
        return root;
    };
    auto covered = build(0);
    auto first = draw(*covered);
    const std::int32_t callsFirst = renderer_->drawCalls();
    EXPECT_EQ(draw(*covered), first);
    EXPECT_EQ(renderer_->drawCalls(), callsFirst - 1);
    EXPECT_TRUE(near(at(first, 40, 40), 0xFF2080C0));

    auto gapped = build(1);
    draw(*gapped);
    auto px = draw(*gapped);
    EXPECT_EQ(renderer_->drawCalls(), callsFirst);
    EXPECT_TRUE(near(at(px, 32, 10), 0xFFFF0000));
}

// An opaque image drawn later hides a part that lies wholly inside it, even
// when the image covers only some of the target; a part that reaches one
// pixel beyond it, by its fill or by its outline, is drawn.
TEST_F(RendererTest, AnOpaqueImageHidesThePartsInsideIt) {
    auto cover = BitmapData::create(40, 40, false, 0xFF3060A0);
    auto build = [&](const Ref<Shape>& under) {
        auto root = make<Sprite>();
        root->addChild(under);
        auto bmp = make<Bitmap>(cover);
        bmp->setX(8);
        bmp->setY(8);
        root->addChild(bmp);
        return root;
    };
    auto outlined = [](double x, double y, double w, double h) {
        auto s = make<Shape>();
        s->graphics().lineStyle(3, 0x00FF00);
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(x, y, w, h);
        s->graphics().endFill();
        return s;
    };
    struct Case {
        const char* name;
        Ref<Shape> under;
        bool hidden;
        int seenX, seenY;  // a pixel outside the image the part colours
    };
    const Case cases[] = {
        {"inside", rect(8, 8, 40, 40, 0xFF0000), true, -1, -1},
        {"one pixel out", rect(8, 8, 41, 40, 0xFF0000), false, 48, 20},
        {"outline out", outlined(10, 10, 38, 36), false, 48, 20},
        {"outline inside", outlined(12, 12, 32, 32), true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = build(c.under);
        draw(*root);  // the image's pixels are known opaque once uploaded
        auto px = draw(*root);
        const std::int32_t calls = renderer_->drawCalls();
        EXPECT_TRUE(near(at(px, 20, 20), 0xFF3060A0));
        EXPECT_TRUE(near(at(px, 4, 4), 0xFF000000));
        if (c.seenX >= 0) {
            EXPECT_FALSE(near(at(px, c.seenX, c.seenY), 0xFF000000));
        }
        // the same frame with the part drawn on top of the image, for the count
        auto over = make<Sprite>();
        over->addChild(make<Bitmap>(cover));
        over->getChildAt(0)->setX(8);
        over->getChildAt(0)->setY(8);
        over->addChild(c.under);
        draw(*over);
        draw(*over);
        EXPECT_EQ(calls, renderer_->drawCalls() - (c.hidden ? 1 : 0));
    }

    // Inside a scroll rectangle the image covers only what the rectangle
    // shows: a part under the rest of the image is drawn and seen.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        auto root = make<Sprite>();
        root->addChild(hidden ? rect(10, 10, 12, 20, 0xFF0000) : rect(30, 10, 10, 20, 0xFF0000));
        auto window = make<Sprite>();
        window->setScrollRect(Rectangle(0, 0, 24, 48));
        auto bmp = make<Bitmap>(cover);
        bmp->setX(8);
        bmp->setY(8);
        window->addChild(bmp);
        root->addChild(window);
        draw(*root);
        auto px = draw(*root);
        EXPECT_EQ(renderer_->drawCalls(), hidden ? 1 : 2);
        EXPECT_TRUE(near(at(px, 20, 20), 0xFF3060A0));
        if (!hidden) {
            EXPECT_TRUE(near(at(px, 35, 20), 0xFFFF0000));
        }
    }
}

// A fully transparent image changes nothing under most blend modes and is
// not drawn; under the alpha mode it clears what lies under it, and once
// painted on it shows.
TEST_F(RendererTest, AClearImageIsDrawnOnlyWhereItChangesThePicture) {
    auto clear = BitmapData::create(kSize, kSize, true, 0x00000000);
    auto root = make<Sprite>();
    root->addChild(rect(0, 0, kSize, kSize, 0xFF0000));
    auto bmp = make<Bitmap>(clear);
    root->addChild(bmp);
    auto px = draw(*root);
    EXPECT_EQ(renderer_->drawCalls(), 1);
    EXPECT_TRUE(near(at(px, 30, 30), 0xFFFF0000));

    bmp->setBlendMode(BlendMode::ALPHA);
    px = draw(*root, 0x00000000);
    EXPECT_EQ(renderer_->drawCalls(), 2);
    EXPECT_EQ(at(px, 30, 30) >> 24, 0u);

    bmp->setBlendMode(BlendMode::NORMAL);
    clear->fillRect(Rectangle(0, 0, 8, 8), 0xFF00FF00);
    px = draw(*root);
    EXPECT_EQ(renderer_->drawCalls(), 2);
    EXPECT_TRUE(near(at(px, 4, 4), 0xFF00FF00));
    EXPECT_TRUE(near(at(px, 30, 30), 0xFFFF0000));
}

// Every program draws exactly what its batch asks: the image alone, tinted
// by the vertex colour, the vertex colour alone, with colour offsets; drawn
// opaque and blended over a grey ground.
TEST_F(RendererTest, EachProgramGivesTheColoursItsBatchAsks) {
    auto image = BitmapData::create(8, 8, true, 0xFFC08040);
    struct Case {
        const char* name;
        ColorTransform ct;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"as it is", ColorTransform(), 0xFFC08040},
        {"tinted", ColorTransform(0, 1, 0.5, 1), 0xFF008020},
        {"half alpha", ColorTransform(1, 1, 1, 0.5), 0xFF806040},
        {"tinted, half alpha", ColorTransform(0.5, 0, 1, 0.5), 0xFF502040},
        {"offset", ColorTransform(1, 1, 1, 1, 0, 64, -64, 0), 0xFFC0C000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = make<Sprite>();
        root->addChild(rect(0, 0, kSize, kSize, 0x404040));
        auto bmp = make<Bitmap>(image);
        bmp->setColorTransform(c.ct);
        bmp->setX(8);
        bmp->setY(8);
        root->addChild(bmp);
        auto fill = rect(32, 32, 8, 8, 0x20E060, c.ct.alphaMultiplier);
        root->addChild(fill);
        draw(*root);  // the second frame knows the image opaque
        auto px = draw(*root);
        EXPECT_TRUE(near(at(px, 12, 12), c.want));
        const double a = c.ct.alphaMultiplier;
        auto mix = [a](int top, int under) { return static_cast<std::uint32_t>(std::lround(top * a + under * (1 - a))); };
        EXPECT_TRUE(near(at(px, 36, 36), 0xFF000000u | mix(0x20, 0x40) << 16 | mix(0xE0, 0x40) << 8 | mix(0x60, 0x40)));
    }
}

TEST_F(RendererTest, LinearGradientAcrossARotatedBox) {
    auto s = make<Shape>();
    Matrix box;
    box.createGradientBox(64, 64, 0, 0, 0);
    s->graphics().beginGradientFill("linear", {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, &box);
    s->graphics().drawRect(0, 0, 64, 64);
    s->graphics().endFill();
    auto px = draw(*s);
    EXPECT_TRUE(near(at(px, 0, 10), 0xFFFF0000, 8));
    EXPECT_TRUE(near(at(px, 63, 10), 0xFF0000FF, 8));
    EXPECT_TRUE(near(at(px, 32, 10), 0xFF7F007F, 8));
    EXPECT_EQ(at(px, 16, 0), at(px, 16, 60));  // constant down the columns

    // Turned a quarter: the ramp runs top to bottom; padding beyond the box.
    auto t = make<Shape>();
    Matrix half;
    half.createGradientBox(32, 32, std::numbers::pi / 2, 16, 16);
    t->graphics().beginGradientFill("linear", {0x00FF00, 0xFF0000}, {1, 0}, {0, 255}, &half);
    t->graphics().drawRect(0, 0, 64, 64);
    t->graphics().endFill();
    px = draw(*t);
    EXPECT_TRUE(near(at(px, 40, 4), 0xFF00FF00, 8));   // above the box: first colour
    EXPECT_TRUE(near(at(px, 40, 60), 0xFF000000, 8));  // below: second colour at alpha 0
    EXPECT_TRUE(near(at(px, 5, 32), 0xFF3F3F00, 12));  // middle: half of each, half alpha
}

TEST_F(RendererTest, BitmapDataDrawsAContainerWithMatrixAndColourTransform) {
    auto tree = make<Sprite>();
    tree->setX(500);  // replaced by the matrix
    tree->setAlpha(0.1);
    auto a = rect(0, 0, 4, 4, 0xFF0000);
    auto b = rect(0, 0, 4, 4, 0x00FF00);
    b->setX(4);
    b->setAlpha(0.5);
    tree->addChild(a);
    tree->addChild(b);
    auto dst = BitmapData::create(16, 8, true, 0xFF000080);
    Matrix m;
    m.scale(2, 1);
    m.translate(1, 2);
    ColorTransform ct(1, 1, 1, 1, 0, 0, 64, 0);
    dst->draw(*tree, &m, &ct);
    EXPECT_TRUE(near(dst->getPixel32(2, 3), 0xFFFF0040));   // red with blue offset
    EXPECT_TRUE(near(dst->getPixel32(10, 3), 0xFF008060));  // half green over navy, blue offset in the layer
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF000080u);
    EXPECT_EQ(dst->getPixel32(2, 7), 0xFF000080u);

    // A blend mode on the draw is applied on the CPU, exactly.
    auto mul = BitmapData::create(4, 4, true, 0xFF808080);
    auto src = rect(0, 0, 4, 4, 0x80FF00);
    mul->draw(*src, nullptr, nullptr, BlendMode::MULTIPLY);
    EXPECT_EQ(mul->getPixel32(1, 1), 0xFF408000u);
}

TEST_F(RendererTest, DrawnImagesStayOnTheGpuUntilPixelsAreRead) {
    auto scene = make<Sprite>();
    scene->addChild(rect(0, 0, 8, 8, 0xFF0000));
    auto turned = rect(-2, -2, 4, 4, 0x00FF00);
    turned->setX(12);
    turned->setY(4);
    turned->setRotation(45);
    scene->addChild(turned);
    auto image = BitmapData::create(16, 8, true, 0xFF0000FF);
    Rectangle clip(0, 0, 14, 8);
    image->draw(*scene, nullptr, nullptr, BlendMode::NORMAL, &clip);
    EXPECT_TRUE(image->textureNewer());

    // Shown on screen straight from the texture: the right way up.
    auto shown = make<Bitmap>(image);
    shown->setScaleX(4);
    shown->setScaleY(4);
    auto px = draw(*shown);
    EXPECT_TRUE(image->textureNewer());
    EXPECT_TRUE(near(at(px, 4, 4), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 48, 16), 0xFF00FF00));
    EXPECT_TRUE(near(at(px, 62, 2), 0xFF0000FF));  // clipped: still the fill
    EXPECT_TRUE(near(at(px, 40, 30), 0xFF0000FF));

    // Reading a pixel brings the CPU copy up to date.
    EXPECT_TRUE(near(image->getPixel32(1, 1), 0xFFFF0000));
    EXPECT_FALSE(image->textureNewer());
    EXPECT_TRUE(near(image->getPixel32(12, 4), 0xFF00FF00));
    EXPECT_TRUE(near(image->getPixel32(15, 4), 0xFF0000FF));
    // A CPU change after that is uploaded again.
    image->setPixel32(0, 0, 0xFFFFFFFF);
    px = draw(*shown);
    EXPECT_TRUE(near(at(px, 1, 1), 0xFFFFFFFF));

    // Drawing an image into itself goes the long way round.
    auto holder = make<Sprite>();
    auto self = make<Bitmap>(image);
    self->setX(8);
    holder->addChild(self);
    image->draw(*holder);
    EXPECT_TRUE(near(image->getPixel32(8, 0), 0xFFFFFFFF));
}

TEST_F(RendererTest, VectorShapesAndOutlines) {
    auto s = make<Shape>();
    auto& g = s->graphics();
    g.lineStyle(4, 0xFFFFFF);
    g.beginFill(0xFF0000);
    g.drawRect(4, 4, 24, 24);  // outline drawn over the fill
    g.endFill();
    g.lineStyle();
    g.beginFill(0x00FF00);
    g.drawCircle(48, 16, 10);
    g.endFill();
    g.beginFill(0x0000FF);
    g.drawRoundRect(4, 36, 24, 24, 16);
    g.endFill();
    // A concave outline (an L) from moveTo/lineTo.
    g.beginFill(0xFFFF00);
    g.moveTo(36, 36);
    g.lineTo(60, 36);
    g.lineTo(60, 44);
    g.lineTo(44, 44);
    g.lineTo(44, 60);
    g.lineTo(36, 60);
    g.endFill();
    auto px = draw(*s);
    EXPECT_TRUE(near(at(px, 16, 16), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 4, 16), 0xFFFFFFFF));    // on the outline
    EXPECT_TRUE(near(at(px, 48, 16), 0xFF00FF00));
    EXPECT_TRUE(near(at(px, 40, 8), 0xFF000000));    // outside the circle's box corner
    EXPECT_TRUE(near(at(px, 16, 48), 0xFF0000FF));
    EXPECT_TRUE(near(at(px, 5, 37), 0xFF000000));    // the cut corner
    EXPECT_TRUE(near(at(px, 40, 56), 0xFFFFFF00));
    EXPECT_TRUE(near(at(px, 56, 40), 0xFFFFFF00));
    EXPECT_TRUE(near(at(px, 54, 54), 0xFF000000));   // the notch of the L
}

TEST_F(RendererTest, GLViewsRenderInDisplayOrder) {
    auto root = make<Sprite>();
    std::vector<std::string> order;
    root->addChild(rect(0, 0, kSize, kSize, 0xFF0000));
    auto view = make<GLView>();
    Rectangle seen;
    view->render = [&](const Rectangle& viewport) {
        order.push_back("view");
        seen = viewport;
        // Draws straight with GL: a green top half.
        GL& gl = realGL();
        gl.enable(GL::SCISSOR_TEST);
        gl.scissor(0, kSize / 2, kSize, kSize / 2);
        gl.clearColor(0, 1, 0, 1);
        gl.clear(GL::COLOR_BUFFER_BIT);
        gl.disable(GL::SCISSOR_TEST);
    };
    root->addChild(view);
    root->addChild(rect(0, 0, 8, 8, 0x0000FF));  // after the view: on top
    auto px = draw(*root);
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(seen.width, kSize);
    EXPECT_TRUE(near(at(px, 20, 10), 0xFF00FF00));
    EXPECT_TRUE(near(at(px, 20, 50), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 4, 4), 0xFF0000FF));
}

TEST_F(RendererTest, OneBatchForManyTilesOfOneSheet) {
    auto sheet = make<Tilesheet>(BitmapData::create(8, 8, true, 0xFFFFFFFF));
    sheet->addTileRect(Rectangle(0, 0, 8, 8));
    auto layer = make<Shape>();
    std::vector<double> data;
    for (int i = 0; i < 100; ++i) data.insert(data.end(), {double(i % 10) * 6, double(i / 10) * 6, 0, 0.1 * i, 0.5});
    sheet->drawTiles(layer->graphics(), data, true, Tilesheet::TILE_ROTATION | Tilesheet::TILE_ALPHA);
    draw(*layer);
    EXPECT_EQ(renderer_->drawCalls(), 1);
}


// A large image whose top third is clear is drawn only where its cells show,
// in scissor bands on the rasteriser's tiles, opaque bands unblended and
// hiding the rows of an image drawn before under them: the pixels are those
// of whole quads, bit for bit, at whole and fractional
// scales and positions, mirrored, smoothed, under an alpha and inside a
// scroll rectangle. The target's height is not a whole number of tiles.
TEST_F(RendererTest, ACellMappedImageDrawsAsTheWholeQuad) {
    constexpr int kW = 400, kH = 300;
    std::unique_ptr<RenderTarget> big(RenderTarget::create(kW, kH));
    ASSERT_TRUE(big);
    auto image = BitmapData::create(120, 128, true, 0);
    for (int y = 48; y < 128; ++y)
        for (int x = 0; x < 120; ++x) {
            // opaque rows below, a ragged edge of part-clear texels, a clear hole
            std::uint32_t a = y >= 60 ? 255u : static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
            if (x >= 90 && x < 104 && y >= 64 && y < 72) a = 0;
            image->setPixel32(x, y, a << 24 | static_cast<std::uint32_t>(x * 2) << 16 |
                                        static_cast<std::uint32_t>(y * 2) << 8 | 0x60);
        }
    auto ground = BitmapData::create(100, 75, false, 0xFF000000);
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 100; ++x) ground->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 2) << 8 | y);
    struct Case {
        const char* name;
        double x, y, scaleX, scaleY;
        bool smooth;
        double alpha;
        bool clipped;
    };
    const Case cases[] = {
        {"whole position, 3 x 2.25", 0, 0, 3, 2.25, false, 1, false},
        {"fractional, smoothed", -20.5, 10.3, 2.7, 1.9, true, 1, false},
        {"mirrored, under an alpha, clipped", 330.25, -15.6, -2.5, 3.1, true, 0.6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = make<Sprite>();
        root->addChild(rect(0, 0, kW, kH, 0x3070B0));
        // under a layer opacity, and under the opaque bands of the image when it is drawn at full alpha
        auto under = make<Bitmap>(ground);
        under->setScaleX(4);
        under->setScaleY(4);
        under->setAlpha(0.5);
        root->addChild(under);
        auto holder = make<Sprite>();
        if (c.clipped) {
            holder->setScrollRect(Rectangle(0, 0, 310, 270));
            holder->setX(7);
            holder->setY(3);
        }
        auto bmp = make<Bitmap>(image);
        bmp->smoothing = c.smooth;
        bmp->setX(c.x);
        bmp->setY(c.y);
        bmp->setScaleX(c.scaleX);
        bmp->setScaleY(c.scaleY);
        bmp->setAlpha(c.alpha);
        holder->addChild(bmp);
        root->addChild(holder);
        auto frame = [&](bool cells) {
            renderer_->setCellDrawing(cells);
            renderer_->render(*root, big.get(), 0xFF000000u);
            return renderer_->readPixels(0, 0, kW, kH);
        };
        const auto whole = frame(false);
        const std::int32_t wholeCalls = renderer_->drawCalls();
        const auto banded = frame(true);
        if (c.alpha == 1) {
            EXPECT_GT(renderer_->drawCalls(), wholeCalls);  // opaque bands unblended
        }
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differ += whole[i] != banded[i];
        EXPECT_EQ(differ, 0u);
        bmp->setVisible(false);
        EXPECT_NE(whole, frame(false));  // the image shows at all
    }
    renderer_->setCellDrawing(true);
}


// Frames that start from the kept picture of their first parts (once those
// have stayed the same for a few frames, while a part above them moves) are
// the frames drawn part by part,
// bit for bit, whatever changes next: a part above the kept ones, a kept
// part, parts added or removed, a large opaque image above them that moves
// away, another target size or clear colour, a part frame, the tree drawn
// in place of its transform; and a change of a kept part shows in the very
// next frame. The target's height is not a whole number of tiles.
TEST_F(RendererTest, FramesFromTheKeptPictureAreTheFramesDrawnWhole) {
    constexpr int kW = 400, kH = 300;
    std::unique_ptr<RenderTarget> big(RenderTarget::create(kW, kH));
    std::unique_ptr<RenderTarget> other(RenderTarget::create(kW - 64, kH + 40));
    ASSERT_TRUE(big && other);
    auto textured = [](int w, int h, std::uint32_t seed, bool holes) {
        auto image = BitmapData::create(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = (static_cast<std::uint32_t>(x * 37 + y * 91) * 2654435761u) ^ seed;
                const std::uint32_t a = !holes ? 255u : (x / 8 + y / 8) % 3 == 0 ? 0u : (x + y) % 5 == 0 ? 0x90u : 255u;
                image->setPixel32(x, y, a << 24 | (v & 0xFFFFFF));
            }
        return image;
    };
    struct Scene {
        Ref<Sprite> root;
        Ref<Bitmap> backdrop, layer, clouds, under, cover, small;
        Ref<Shape> shape;
    };
    // Kept parts below (an opaque backdrop, a layer under an alpha, an image
    // with clear cells, scaled and smoothed), small parts above them.
    auto build = [&] {
        Scene sc;
        sc.root = make<Sprite>();
        sc.backdrop = make<Bitmap>(textured(100, 75, 1, false));
        sc.backdrop->setScaleX(4);
        sc.backdrop->setScaleY(4);
        sc.root->addChild(sc.backdrop);
        sc.layer = make<Bitmap>(textured(160, 128, 2, false));
        sc.layer->setScaleX(2.5);
        sc.layer->setScaleY(2.25);
        sc.layer->setAlpha(0.5);
        sc.root->addChild(sc.layer);
        sc.clouds = make<Bitmap>(textured(96, 80, 3, true));
        sc.clouds->smoothing = true;
        sc.clouds->setX(-7.5);
        sc.clouds->setScaleX(4.3);
        sc.clouds->setScaleY(3.9);
        sc.clouds->setAlpha(0.9);
        sc.root->addChild(sc.clouds);
        sc.under = make<Bitmap>(textured(20, 16, 6, false));  // under the cover until it moves
        sc.under->setX(250.5);
        sc.under->setY(150.25);
        sc.under->setScaleX(2);
        sc.under->setScaleY(2);
        sc.root->addChild(sc.under);
        sc.cover = make<Bitmap>(textured(50, 40, 4, false));
        sc.cover->setX(210);
        sc.cover->setY(120);
        sc.cover->setScaleX(3);
        sc.cover->setScaleY(3.4);
        sc.root->addChild(sc.cover);
        sc.shape = rect(30.5, 40.25, 90, 60, 0x20C060, 0.7);
        sc.root->addChild(sc.shape);
        sc.small = make<Bitmap>(textured(24, 20, 5, true));
        sc.small->setX(150.5);
        sc.small->setY(60.25);
        sc.small->setScaleX(2.25);
        sc.small->setScaleY(2.25);
        sc.root->addChild(sc.small);
        return sc;
    };
    enum class Draw { Render, Regions, Transform };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool shows;      // the change shows on the target
        bool fromKept;   // the next frame still starts from a kept picture
        const RenderTarget* target = nullptr;  // another target (default: big)
        std::uint32_t clear = 0xFF000000u;
        Draw draw = Draw::Render;
        // each frame before the change (default: the small part moves, the rest is kept)
        std::function<void(Scene&, int)> moving = nullptr;
        // the frames before the change start from a kept picture (not while
        // a moving opaque image could hide a small kept part)
        bool settledFromKept = true;
    };
    const Case cases[] = {
        {"nothing changes", [](Scene&) {}, false, true},
        {"a part above the kept ones moves", [](Scene& sc) { sc.small->setX(181.25); }, true, true},
        {"a drawing above them is drawn again", [](Scene& sc) {
             sc.shape->graphics().clear();
             sc.shape->graphics().beginFill(0xC02040, 0.6);
             sc.shape->graphics().drawCircle(80, 90, 40);
         }, true, true},
        {"a part is added above them", [](Scene& sc) { sc.root->addChild(rect(300, 10, 60, 250, 0x4040FF, 0.5)); }, true,
         true},
        {"a part above them is removed", [](Scene& sc) { sc.root->removeChild(sc.small); }, true, true},
        {"the large opaque image above them moves off a kept part", [](Scene& sc) { sc.cover->setX(20); }, true, true,
         nullptr,
         0xFF000000u, Draw::Render, [](Scene& sc, int i) { sc.cover->setX(210 + i); }, false},
        {"a kept image's pixels change", [](Scene& sc) {
             sc.backdrop->bitmapData->fillRect(Rectangle(10, 10, 30, 20), 0xFFFF00FF);
         }, true, false},
        {"a kept image moves by a pixel", [](Scene& sc) { sc.clouds->setX(-8.5); }, true, false},
        {"a kept layer's alpha changes", [](Scene& sc) { sc.layer->setAlpha(0.45); }, true, false},
        {"a kept layer is hidden", [](Scene& sc) { sc.layer->setVisible(false); }, true, false},
        {"a part is added below them", [](Scene& sc) { sc.root->addChildAt(rect(0, 0, 50, 50, 0xFFFFFF), 0); }, false,
         false},
        {"another target size", [](Scene&) {}, false, false, other.get()},
        {"another clear colour", [](Scene&) {}, false, false, nullptr, 0xFF102030u},
        {"a part frame around a part that moves", [](Scene& sc) { sc.small->setY(100.75); }, true, true, nullptr,
         0xFF000000u, Draw::Regions},
        {"drawn in place of its transform", [](Scene& sc) { sc.small->setX(120); }, true, true, nullptr, 0xFF000000u,
         Draw::Transform},
    };
    const Matrix placed(1.0, 0, 0, 1.0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene sc = build();
        const RenderTarget* target = c.target ? c.target : big.get();
        const int w = target->width(), h = target->height();
        auto frame = [&](bool keep, const RenderTarget* t, std::uint32_t clear, Draw draw,
                         std::span<const Rectangle> regions = {}) {
            renderer_->setPrefixKeeping(keep);
            if (draw == Draw::Transform) {
                t->bind();
                glDisable(GL_SCISSOR_TEST);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                renderer_->renderWith(*sc.root, t->width(), t->height(), placed, nullptr, nullptr);
            } else {
                renderer_->render(*sc.root, t, clear, regions);
            }
            renderer_->setPrefixKeeping(true);
            return renderer_->readPixels(0, 0, t->width(), t->height());
        };
        const Draw settle = c.draw == Draw::Transform ? Draw::Transform : Draw::Render;
        std::vector<std::uint32_t> before;
        for (int i = 0; i < FramePrefix::kSettledFrames + 3; ++i) {
            if (c.moving) c.moving(sc, i);
            else sc.small->setX(150.5 + i);
            before = frame(true, big.get(), 0xFF000000u, settle);
        }
        EXPECT_EQ(renderer_->keptParts() > 0, c.settledFromKept);  // the settled frame came from the kept picture
        c.change(sc);
        std::vector<std::uint32_t> kept;
        if (c.draw == Draw::Regions) {
            const Rectangle region(128, 0, 128, 192);
            kept = frame(true, target, c.clear, Draw::Render, std::span<const Rectangle>(&region, 1));
        } else {
            kept = frame(true, target, c.clear, settle);
        }
        EXPECT_EQ(renderer_->keptParts() > 0, c.fromKept);
        const auto whole = frame(false, target, c.clear, settle);
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(w) * h);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differ += kept[i] != whole[i];
        EXPECT_EQ(differ, 0u);
        if (target == big.get()) {
            EXPECT_EQ(kept != before, c.shows);
        }
        // and the frames after it, once the change has settled in turn
        for (int i = 0; i < FramePrefix::kSettledFrames + 2; ++i) kept = frame(true, target, c.clear, settle);
        EXPECT_GT(renderer_->keptParts(), 0);
        EXPECT_EQ(kept, frame(false, target, c.clear, settle));
    }
}

}  // namespace

namespace {

// The fallback context kind draws the same: a small tree on an ES 2.0 context.
TEST(RendererESTest, DrawsOnAnES2Context) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GLContextOptions o;
    o.width = 32;
    o.height = 32;
    o.visible = false;
    o.api = GLContextOptions::Api::ESOnly;
    auto ctx = GLContext::create(o);
    if (!ctx) GTEST_SKIP() << "no OpenGL ES 2.0 context on this machine";
    EXPECT_TRUE(ctx->isES());
    {
        Renderer renderer(*ctx);
        ASSERT_TRUE(renderer.ok());
        auto target = RenderTarget::create(32, 32);
        ASSERT_TRUE(target);
        auto root = make<Sprite>();
        auto s = make<Shape>();
        s->graphics().beginFill(0x00FF00, 0.5);
        s->graphics().drawCircle(16, 16, 8);
        s->graphics().endFill();
        s->setScrollRect(Rectangle(0, 0, 16, 32));
        root->addChild(s);
        renderer.render(*root, target.get(), 0xFF000000);
        auto px = renderer.readPixels(0, 0, 32, 32);
        EXPECT_TRUE(near(px[16 * 32 + 12], 0xFF008000));
        EXPECT_TRUE(near(px[16 * 32 + 20], 0xFF000000));  // clipped
    }
}

}  // namespace
