/*
 * Checks an animation that plays frames from a grid sheet: timing, placement, the copied frame
 * image, drawing and creation by name. update only advances time and the frame number;
 * updateBitmap then moves region to that frame and refreshes the current image. Tests that read
 * pixels or region after a frame change therefore call both, in that order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/BitmapAnimation.h"
#include "engine/data/Animation.h"
#include "engine/graphics/G.h"
#include "engine/data/Animation.h"
#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// A sheet of across x down frames of 4 x 3 pixels; frame i is filled with 0xFF0000(i+1).
Ref<platform::BitmapData> gridSheet(std::int32_t across, std::int32_t down) {
    // Frames run row by row. In a 3 x 2 sheet frame 4 starts at x = 4 % 3 * 4 = 4 and y = 4 / 3 *
    // 3 = 3, and its colour ends in 5.
    auto image = make<platform::BitmapData>(4 * across, 3 * down, true, 0);
    for (std::int32_t i = 0; i < across * down; ++i)
        image->fillRect(platform::Rectangle((i % across) * 4, (i / across) * 3, 4, 3),
                        0xFF000000u | static_cast<std::uint32_t>(i + 1));
    return image;
}

class BitmapAnimationTest : public ::testing::Test {
protected:
    // The run values are static. Resetting them before and after each test keeps a changed SCALE
    // from reaching the next one.
    void SetUp() override { RunValues::reset(); }
    void TearDown() override { RunValues::reset(); }
};

}  // namespace

TEST_F(BitmapAnimationTest, FrameFourOfAThreeByTwoGridAfter350ms) {
    auto a = make<BitmapAnimation>(gridSheet(3, 2), 6, 3, 2, std::vector<std::int32_t>(6, 70), true, nullptr);
    EXPECT_EQ(a->frameWidth, 4);
    EXPECT_EQ(a->frameHeight, 3);
    EXPECT_EQ(a->getCurrentImage()->getPixel32(0, 0), 0xFF000001u);
    // Frame 4 begins after four frames of 70 ms. The last step brings the total to exactly 5 * 70
    // = 350, which is not yet enough for frame 5, as a frame's time must be exceeded.
    for (int step = 0; step < 35; ++step) {
        a->update(10);
        if (a->needsBitmapUpdate()) a->updateBitmap();
    }
    EXPECT_EQ(a->getCurrentFrame(), 4);
    // Column 1, row 1.
    EXPECT_EQ(a->region->x, 4);
    EXPECT_EQ(a->region->y, 3);
    // The last pixel of the frame, so the copy is checked at the far corner too.
    EXPECT_EQ(a->getCurrentImage()->getPixel32(3, 2), 0xFF000005u);
}

TEST_F(BitmapAnimationTest, PlacementUsesTheUntruncatedFrameSize) {
    RunValues::SCALE = 2;
    auto sheet = make<platform::BitmapData>(100, 30, true, 0xFFFFFFFFu);
    auto a = make<BitmapAnimation>(sheet, 3, 3, 1, std::vector<std::int32_t>(3, 100), false, nullptr);
    EXPECT_EQ(a->frameWidth, 33);
    // 100 / 3 is cut to 33 for the frame width, but the offset uses the full 33.33: half of it at
    // scale 2 is -33.33, where the cut width would give -33.
    EXPECT_DOUBLE_EQ(a->x(), -100.0 / 6 * 2);
    EXPECT_DOUBLE_EQ(a->y(), -15 * 2);
    EXPECT_EQ(a->region->width, 66);
    // The enlarged region still copies exactly one frame.
    EXPECT_EQ(a->getCurrentImage()->width(), 33);
}

TEST_F(BitmapAnimationTest, AcrossOrDownOfZeroCountsAsOne) {
    // A negative count is treated like zero.
    for (auto [across, down] : std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}, {1, 0}, {0, 0}, {-2, 1}}) {
        SCOPED_TRACE(std::to_string(across) + " x " + std::to_string(down));
        auto a = make<BitmapAnimation>(gridSheet(1, 1), 2, across, down, std::vector<std::int32_t>{10, 10}, true,
                                       nullptr);
        EXPECT_EQ(a->across, 1);
        EXPECT_EQ(a->down, 1);
        EXPECT_EQ(a->frameWidth, 4);
        // With one column, each frame sits in column 0, so even frame 1 has its region at x 0.
        a->setFrame(1);
        a->updateBitmap();
        EXPECT_EQ(a->region->x, 0);
    }
}

TEST_F(BitmapAnimationTest, OneFrameStartsFinishedAndResetClearsIt) {
    auto a = make<BitmapAnimation>(gridSheet(1, 1), 1, 1, 1, std::vector<std::int32_t>{100}, false, nullptr);
    // A lone frame has nothing left to play, so it counts as finished before any update.
    EXPECT_TRUE(a->isFinished());
    a->reset();
    EXPECT_FALSE(a->isFinished());
}

TEST_F(BitmapAnimationTest, CurrentImageIsTheLiveFrame) {
    auto a = make<BitmapAnimation>(gridSheet(2, 1), 2, 2, 1, std::vector<std::int32_t>{10, 10}, true, nullptr);
    Ref<platform::BitmapData> first = a->getCurrentImage();
    a->setFrame(1);
    a->updateBitmap();
    // updateBitmap writes into the same bitmap, so an image fetched earlier changes with the
    // animation. A caller that wants to keep a frame has to copy it.
    EXPECT_EQ(a->getCurrentImage().get(), first.get());
    EXPECT_EQ(first->getPixel32(0, 0), 0xFF000002u);
}

TEST_F(BitmapAnimationTest, NoSheetDoesNothing) {
    auto a = make<BitmapAnimation>(nullptr, 2, 2, 1, std::vector<std::int32_t>{10, 10}, true, nullptr);
    a->update(20);
    a->updateBitmap();
    EXPECT_FALSE(a->getCurrentImage());
    auto g = make<G>();
    auto canvas = make<platform::Sprite>();
    g->canvas = canvas;
    // Without a sheet, drawing must leave the canvas untouched.
    a->draw(g, 0, 0, 0, 1);
    EXPECT_TRUE(canvas->graphics().empty());
}

TEST_F(BitmapAnimationTest, DrawsThroughTheDrawingInterface) {
    auto a = make<BitmapAnimation>(gridSheet(2, 1), 2, 2, 1, std::vector<std::int32_t>{10, 10}, true, nullptr);
    auto g = make<G>();
    auto canvas = make<platform::Sprite>();
    g->canvas = canvas;
    g->alpha = 0.25;
    a->draw(g, 7, 8, 0, 1);
    // The position passed to draw comes first, and the last value is the alpha set on g.
    EXPECT_EQ(g->data, (std::vector<double>{7, 8, 0, 0.25}));
    EXPECT_FALSE(canvas->graphics().empty());
}

TEST_F(BitmapAnimationTest, CreatedByName) {
    // Registers the class so that create can find it by name.
    BitmapAnimation::staticClass();
    // Durations arrive as a runtime array and are turned into the integer list that
    // getFrameDurations returns.
    auto durations = make<runtime::Array>();
    durations->push(runtime::Dynamic(50));
    durations->push(runtime::Dynamic(50));
    std::vector<runtime::Dynamic> args{runtime::Dynamic(gridSheet(2, 1)), runtime::Dynamic(2), runtime::Dynamic(2),
                                       runtime::Dynamic(1), runtime::Dynamic(durations), runtime::Dynamic(true),
                                       runtime::Dynamic()};
    auto a = runtime::cast<BitmapAnimation>(runtime::ClassRegistry::create("com.quarvel.graphics.BitmapAnimation", args));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getNumFrames(), 2);
    EXPECT_EQ(a->getFrameDurations(), (std::vector<std::int32_t>{50, 50}));
}
