// Descriptors made by the colour-filter statics, applied to an actor and read
// back as drawn pixels.
#include <gtest/gtest.h>

#include <memory>

#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "platform/display/Sprite.h"
#include "tests/engine/world/DrawingSupport.h"
#include "tests/support/OffscreenGL.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Puts flat-coloured actors under one root sprite, gives them filters built by the script statics,
// and compares single pixels of the rendered frame with hand-computed channel values. Each read
// draws the root again, so a filter set or cleared between two reads shows in the second.
constexpr int kSide = 32;

class ColorFilterPixelsTest : public drawingtest::ActorsAtScaleOne {
protected:
    void SetUp() override {
        frames_ = std::make_unique<testsupport::FrameReader>();
        // Skipping here leaves the base SetUp unrun, which is why TearDown tests ok() before
        // calling the base TearDown.
        if (!frames_->ok()) GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
        ActorsAtScaleOne::SetUp();
    }
    void TearDown() override {
        if (frames_->ok()) ActorsAtScaleOne::TearDown();
        frames_.reset();
    }
    // An 8 x 8 actor of one colour at (x, 8).
    Ref<Actor> square(std::uint32_t argb, double x) {
        // With the origin at (4, 4) of the image, the actor is centred on its position: x = 24
        // covers columns 20 to 27.
        auto anim = drawingtest::sheetOf(8, 8, argb);
        Ref<Actor> a = simpleActor(8, 8, 4, 4);
        a->animationMap["idle"] = anim;
        a->currAnimation = anim;
        a->addChild(anim);
        a->realX = x;
        a->realY = 8;
        a->updateDrawingMatrix();
        return a;
    }
    static Ref<runtime::Array> one(const Ref<runtime::Array>& descriptor) {
        return make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(descriptor)});
    }
    std::uint32_t pixel(platform::DisplayObject& root, int x, int y) {
        auto px = frames_->read(root, kSide, kSide);
        // Pixels are stored row by row, so (24, 8) is index 8 * 32 + 24 = 280.
        return px[static_cast<std::size_t>(y) * kSide + x];
    }
    static int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
    std::unique_ptr<testsupport::FrameReader> frames_;
};

TEST_F(ColorFilterPixelsTest, BrightnessAndTintDescriptorsChangeTheDrawnColour) {
    auto root = make<platform::Sprite>();
    Ref<Actor> grey = square(0xFF404040, 8);
    Ref<Actor> white = square(0xFFFFFFFF, 24);
    root->addChild(grey);
    root->addChild(white);

    // 0x40 is 64, and 64 + 127.5 = 191.5, which lies within 3 of the expected 191.
    grey->setFilter(one(Script::createBrightnessFilter(50)));  // + 127.5 on each channel
    white->setFilter(one(Script::createTintFilter(0xFF8000)));
    const std::uint32_t g = pixel(*root, 8, 8);
    EXPECT_NEAR(channel(g, 16), 0x40 + 127, 3);
    EXPECT_NEAR(channel(g, 8), 0x40 + 127, 3);
    EXPECT_NEAR(channel(g, 0), 0x40 + 127, 3);
    const std::uint32_t w = pixel(*root, 24, 8);
    EXPECT_NEAR(channel(w, 16), 255, 3);
    EXPECT_NEAR(channel(w, 8), 128, 3);
    EXPECT_NEAR(channel(w, 0), 0, 3);

    // The unfiltered 0x40 must return, so the filter may not alter the source image.
    grey->clearFilters();
    EXPECT_NEAR(channel(pixel(*root, 8, 8), 16), 0x40, 3);
}

}  // namespace
}  // namespace quarvel
