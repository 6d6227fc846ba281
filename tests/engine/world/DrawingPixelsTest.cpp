// Actors drawn by the GL renderer on the tests' shared offscreen context: a rotated
// actor turns about its origin point, and colour filters change what is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/world/Actor.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "tests/engine/world/DrawingSupport.h"
#include "tests/support/OffscreenGL.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

constexpr int kSize = 48;

class DrawingPixelsTest : public drawingtest::ActorsAtScaleOne {
protected:
    void SetUp() override {
        frames_ = std::make_unique<testsupport::FrameReader>();
        if (!frames_->ok()) GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
        ActorsAtScaleOne::SetUp();
    }
    void TearDown() override {
        if (frames_->ok()) ActorsAtScaleOne::TearDown();
        frames_.reset();
    }

    // A w x h actor showing one frame filled with `argb`, its origin at image pixel (ox, oy).
    Ref<Actor> actor(std::int32_t w, std::int32_t h, std::uint32_t argb, double ox, double oy) {
        auto anim = drawingtest::sheetOf(w, h, argb);
        Ref<Actor> a = simpleActor(w, h, ox, oy);
        a->animationMap["idle"] = anim;
        a->currAnimation = anim;
        a->addChild(anim);
        return a;
    }
    std::vector<std::uint32_t> draw(platform::DisplayObject& root) { return frames_->read(root, kSize, kSize); }
    static std::uint32_t at(const std::vector<std::uint32_t>& px, int x, int y) {
        return px[static_cast<std::size_t>(y) * kSize + x];
    }
    static ::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 3) {
        for (int s = 0; s < 32; s += 8) {
            int g = static_cast<int>((got >> s) & 0xFF), w = static_cast<int>((want >> s) & 0xFF);
            if (std::abs(g - w) > tol)
                return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
        }
        return ::testing::AssertionSuccess();
    }
    std::unique_ptr<testsupport::FrameReader> frames_;
};

TEST_F(DrawingPixelsTest, RotationTurnsTheImageAboutItsOriginPoint) {
    auto root = make<platform::Sprite>();
    // 8 x 4, origin at its top-left corner, placed at (20, 20) and turned a quarter.
    Ref<Actor> a = actor(8, 4, 0xFFFF0000, 0, 0);
    a->realX = 20;
    a->realY = 20;
    root->addChild(a);
    a->updateDrawingMatrix();
    auto flat = draw(*root);
    EXPECT_TRUE(near(at(flat, 24, 21), 0xFFFF0000));
    EXPECT_TRUE(near(at(flat, 18, 24), 0xFF000000));

    a->realAngle = 90;
    a->updateDrawingMatrix();
    auto turned = draw(*root);
    // The width now runs down from the origin, the height to its left.
    EXPECT_TRUE(near(at(turned, 18, 24), 0xFFFF0000));
    EXPECT_TRUE(near(at(turned, 17, 26), 0xFFFF0000));
    EXPECT_TRUE(near(at(turned, 24, 21), 0xFF000000));
    EXPECT_TRUE(near(at(turned, 21, 24), 0xFF000000));
}

TEST_F(DrawingPixelsTest, FiltersChangeTheDrawnColours) {
    auto root = make<platform::Sprite>();
    Ref<Actor> red = actor(8, 8, 0xFFFF0000, 4, 4);
    red->realX = 8;
    red->realY = 8;
    Ref<Actor> white = actor(8, 8, 0xFFFFFFFF, 4, 4);
    white->realX = 28;
    white->realY = 8;
    root->addChild(red);
    root->addChild(white);
    red->updateDrawingMatrix();
    white->updateDrawingMatrix();

    red->setFilter(drawingtest::filterList({Dynamic("NegativeFilter")}));
    white->setFilter(
        drawingtest::filterList({Dynamic("TintFilter"), Dynamic(0.0), Dynamic(1.0), Dynamic(0.0), Dynamic(1.0)}));
    auto px = draw(*root);
    EXPECT_TRUE(near(at(px, 8, 8), 0xFF00FFFF));   // negative of red
    EXPECT_TRUE(near(at(px, 28, 8), 0xFF00FF00));  // white tinted green

    // A tinted actor ignores its blend mode until the tint is cleared.
    white->setBlendMode(Dynamic("MULTIPLY"));
    px = draw(*root);
    EXPECT_TRUE(near(at(px, 28, 8), 0xFF00FF00));
    red->clearFilters();
    white->clearFilters();
    white->resetBlendMode();
    px = draw(*root);
    EXPECT_TRUE(near(at(px, 8, 8), 0xFFFF0000));
    EXPECT_TRUE(near(at(px, 28, 8), 0xFFFFFFFF));
}

}  // namespace
}  // namespace quarvel
