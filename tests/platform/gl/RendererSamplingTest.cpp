// Nearest-sampled images at a scale that puts pixel centres exactly between
// two texels (2.25 times, as a 480-row stage shows at 1080 rows): each such
// row takes the same texel across the whole target, not one texel in some
// of the rasteriser's 64-pixel tiles and the other in the rest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"

using namespace platform;
using runtime::make;

namespace {

TEST(RendererSampling, RowsBetweenTwoTexelsTakeOneTexelAcrossEveryTile) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GLContextOptions o;
    o.width = 64;
    o.height = 64;
    o.visible = false;
    o.vsync = false;
    std::unique_ptr<GLContext> context = GLContext::create(o);
    if (!context) GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
    Renderer renderer(*context);
    if (!renderer.ok()) GTEST_SKIP() << "no GL renderer";
    constexpr int kW = 1920, kH = 160;
    std::unique_ptr<RenderTarget> target(RenderTarget::create(kW, kH));
    ASSERT_TRUE(target);
    // Texel rows of two colours, a new colour every row.
    constexpr int kTexW = 72, kTexH = 64;
    auto stripes = BitmapData::create(kTexW, kTexH, false, 0xFF000000u);
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x) stripes->setPixel32(x, y, y % 2 ? 0xFF566C86u : 0xFF94B0C2u);
    struct Case {
        const char* what;
        bool fill;  // a drawing filled with the image, else the image itself
        double x;
    };
    const Case cases[] = {
        {"an image", false, 0},
        {"an image at a whole pixel", false, 17},
        {"a drawing filled with it", true, 0},
        {"a drawing filled with it, moved", true, -31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = make<Sprite>();
        auto stage = make<Sprite>();  // the stage's scale
        stage->setScaleX(2.25);
        stage->setScaleY(2.25);
        stage->setX(c.x);
        root->addChild(stage);
        // Copies side by side across the target, as a row of tiles.
        for (int i = 0; i * kTexW * 2.25 < kW - c.x; ++i) {
            if (c.fill) {
                auto s = make<Shape>();
                s->graphics().beginBitmapFill(stripes);
                s->graphics().drawRect(0, 0, kTexW, kTexH);
                s->graphics().endFill();
                s->setX(i * kTexW);
                stage->addChild(s);
            } else {
                auto b = make<Bitmap>(stripes);
                b->setX(i * kTexW);
                stage->addChild(b);
            }
        }
        renderer.render(*root, target.get(), 0xFF000000u);
        const std::vector<std::uint32_t> px = renderer.readPixels(0, 0, kW, kH);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(kW) * kH);
        const int x0 = c.x > 0 ? static_cast<int>(c.x) + 1 : 0;
        int mixedRows = 0;
        for (int y = 0; y < kH; ++y) {
            std::set<std::uint32_t> colours;
            for (int x = x0; x < kW; ++x) colours.insert(px[static_cast<std::size_t>(y) * kW + x]);
            mixedRows += colours.size() != 1;
        }
        EXPECT_EQ(mixedRows, 0);
    }
}

}  // namespace
