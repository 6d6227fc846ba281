/*
 * Checks how a sheet animation turns elapsed time into a frame index, and the index into a drawn
 * tile. The helpers build sheets in memory with one colour per frame, so a pixel read back tells
 * which frame it came from. update moves the index and timer, and updateBitmap then redraws and
 * clears the pending flag. Looping animations tied to a synchronised record take frame and timer
 * from it. Such a record needs GameModel::instance to be set first; this instance and
 * Engine::SCALE are shared by the whole process.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/GameModel.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "runtime/ClassInfo.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

constexpr std::int32_t W = 4, H = 2;

// A sheet of `frames` frames side by side, frame i filled with colour 0xFF0000i0.
Ref<platform::Tilesheet> sheetOf(std::int32_t frames) {
    // Frame 0 gets 0xFF000010 and frame 2 0xFF000030. Up to 15 frames keep their number within the
    // lowest byte.
    auto image = make<platform::BitmapData>(W * frames, H, true, 0);
    for (std::int32_t i = 0; i < frames; ++i)
        image->fillRect(platform::Rectangle(i * W, 0, W, H), 0xFF000000u | (0x10u * static_cast<std::uint32_t>(i + 1)));
    auto sheet = make<platform::Tilesheet>(image);
    // Tiles are added in frame order, so tile number and frame index agree.
    for (std::int32_t i = 0; i < frames; ++i) sheet->addTileRect(platform::Rectangle(i * W, 0, W, H));
    return sheet;
}

// Makes one frame for each duration. Without a model the animation runs on its own clock.
Ref<SheetAnimation> animation(std::vector<std::int32_t> durations, bool looping, Ref<Animation> model = nullptr) {
    // Read before the vector is moved from, after which its size would no longer be dependable.
    auto n = static_cast<std::int32_t>(durations.size());
    auto a = make<SheetAnimation>(sheetOf(n), std::move(durations), W, H, looping, model);
    // The frames lie in a single row, so the row is as long as the frame count.
    a->framesAcross = n;
    return a;
}

// Animation records ask the game model whether their atlas is loaded: an empty model says no.
Ref<Animation> sharedModel(std::vector<std::int32_t> durations) {
    // An instance that is already there is kept, and one made here stays for later tests.
    if (!GameModel::instance) GameModel::instance = make<GameModel>();
    auto n = static_cast<std::int32_t>(durations.size());
    return make<Animation>(0, "Spin", 1, std::map<std::int32_t, Ref<Hitbox>>{},
                           std::map<std::int32_t, Ref<AnimationShape>>{}, true, true, W * n, H, 0.0, 0.0,
                           std::move(durations), n, n, 1, 0);
}

}  // namespace

TEST(SheetAnimation, AdvancesOnlyPastAFrameDurationAndOneFramePerUpdate) {
    // The timer reaches 100, which is not past 100. One more unit makes 101, so the frame advances
    // and 1 is left over.
    auto a = animation({100, 100}, true);
    a->update(100);
    EXPECT_EQ(a->getCurrentFrame(), 0) << "equal to the duration does not advance";
    a->update(1);
    EXPECT_EQ(a->getCurrentFrame(), 1);
    EXPECT_DOUBLE_EQ(a->timer, 1);

    auto b = animation({100, 100, 100}, true);
    // 350 would cover three frames, but one update takes off one duration and leaves 250. Even an
    // update of 0 then moves on, to 150 left, and adding 200 leads past the last frame back to 0.
    b->update(350);
    EXPECT_EQ(b->getCurrentFrame(), 1);
    EXPECT_DOUBLE_EQ(b->timer, 250);
    b->update(0);
    EXPECT_EQ(b->getCurrentFrame(), 2);
    EXPECT_DOUBLE_EQ(b->timer, 150);
    b->update(200);
    EXPECT_EQ(b->getCurrentFrame(), 0) << "a looping animation wraps";
}

TEST(SheetAnimation, NonLoopingStopsOnItsLastFrame) {
    auto a = animation({10, 10, 10}, false);
    // 11 goes past 10 and leaves 1; the second update makes 12 and reaches frame 2, the last one.
    a->update(11);
    a->update(11);
    EXPECT_EQ(a->getCurrentFrame(), 2);
    // Clears the pending flag, so the check below sees just what the third update does.
    a->updateBitmap();
    a->update(11);
    EXPECT_EQ(a->getCurrentFrame(), 2);
    EXPECT_TRUE(a->isFinished());
    EXPECT_FALSE(a->needsBitmapUpdate()) << "the index did not change";
    // Jumping to a frame also takes back the finished state.
    a->setFrame(1);
    EXPECT_FALSE(a->isFinished());
    EXPECT_EQ(a->getCurrentFrame(), 1);
    a->reset();
    EXPECT_EQ(a->getCurrentFrame(), 0);
    EXPECT_TRUE(a->needsBitmapUpdate());
}

TEST(SheetAnimation, OutOfRangeFramesAndDurations) {
    auto a = animation({10, 10, 10}, true);
    a->setFrame(2);
    // Starts from frame 2 to show that an index beyond the end goes to 0 and is not held at the
    // last frame.
    a->setFrame(7);
    EXPECT_EQ(a->getCurrentFrame(), 0);
    a->setFrame(-1);
    EXPECT_EQ(a->getCurrentFrame(), 0);

    // Three frames have no index 5, so the call changes nothing.
    a->setFrameDuration(5, 99);
    EXPECT_EQ(a->getFrameDurations(), (std::vector<std::int32_t>{10, 10, 10}));
    a->setFrameDuration(0, 50);
    EXPECT_EQ(a->getFrameDurations(), (std::vector<std::int32_t>{50, 10, 10}));
    EXPECT_TRUE(a->individualDurations);
    a->setFrameDurations(7);
    EXPECT_EQ(a->getFrameDurations(), (std::vector<std::int32_t>{7, 7, 7}));

    // With no frames there is no duration to look up, and update must leave the index at 0.
    auto empty = animation({}, true);
    empty->update(1000);
    EXPECT_EQ(empty->getCurrentFrame(), 0);
}

TEST(SheetAnimation, ChangingDurationsLeavesTheSharedRecordAlone) {
    auto model = sharedModel({100, 100});
    auto a = animation(model->durations, true, model);
    // The helper got a copy of the list, so the record could change only through the model pointer
    // the animation holds.
    a->setFrameDuration(0, 50);
    EXPECT_EQ(model->durations, (std::vector<std::int32_t>{100, 100}));
}

TEST(SheetAnimation, SynchronisedLoopingAnimationsFollowTheSharedClock) {
    auto model = sharedModel({100, 100, 100});
    auto a = animation(model->durations, true, model);
    auto b = animation(model->durations, true, model);
    model->sharedFrameIndex = 2;
    model->sharedTimer = 30;
    // 5000 is far more than a full round of 300, yet the elapsed time does not count here: frame 2
    // and timer 30 come from the record.
    a->update(5000);
    b->update(0);
    EXPECT_EQ(a->getCurrentFrame(), 2);
    EXPECT_EQ(b->getCurrentFrame(), 2);
    EXPECT_DOUBLE_EQ(a->timer, 30);
    EXPECT_TRUE(a->needsBitmapUpdate());

    b->setFrame(1);
    EXPECT_EQ(model->sharedFrameIndex, 1) << "a jump moves every user of the record";
    a->update(0);
    EXPECT_EQ(a->getCurrentFrame(), 1);
}

TEST(SheetAnimation, DrawFlagsFollowTintAndExactBlendNames) {
    struct Case {
        bool tint;
        const char* blend;
        std::int32_t flags;
    } cases[] = {
        {false, "NORMAL", platform::Tilesheet::TILE_RGB},
        {false, "ADD", platform::Tilesheet::TILE_RGB | platform::Tilesheet::TILE_BLEND_ADD},
        {false, "MULTIPLY", platform::Tilesheet::TILE_RGB | platform::Tilesheet::TILE_BLEND_MULTIPLY},
        {false, "SCREEN", platform::Tilesheet::TILE_RGB | platform::Tilesheet::TILE_BLEND_SCREEN},
        {false, "add", platform::Tilesheet::TILE_RGB},
        {true, "ADD", platform::Tilesheet::TILE_RGB},
    };
    for (const auto& c : cases) {
        auto a = animation({10, 10}, true);
        a->tint = c.tint;
        a->redValue = 0.5;
        a->blendName = c.blend;
        a->updateBitmap();
        // A tint leaves out the blend flag, so a tinted ADD comes to plain TILE_RGB. Blend names
        // must match in case: "add" gives no flag.
        std::int32_t flags = platform::Tilesheet::TILE_RGB | (c.tint ? 0 : SheetAnimation::blendFlags(c.blend));
        EXPECT_EQ(flags, c.flags) << c.blend << " tint " << c.tint;
        // Entry 3 is the red factor. redValue is set in every case but takes effect only with the
        // tint on.
        EXPECT_DOUBLE_EQ(a->data[3], c.tint ? 0.5 : 1.0);
        EXPECT_FALSE(a->graphics().empty());
        EXPECT_FALSE(a->needsBitmapUpdate());
    }
}

TEST(SheetAnimation, CentresItsFrameAndCutsTheCurrentImage) {
    // The scale is read while the animation is built, so it can go back to 1 before the checks.
    // Half of 4 x 2 gives x -4, half of 2 x 2 gives y -2.
    Engine::SCALE = 2;
    auto a = animation({10, 10, 10}, true);
    Engine::SCALE = 1;
    EXPECT_DOUBLE_EQ(a->x(), -W);
    EXPECT_DOUBLE_EQ(a->y(), -H);

    a->setFrame(2);
    a->updateBitmap();
    auto image = a->getCurrentImage();
    ASSERT_EQ(image->width(), W);
    ASSERT_EQ(image->height(), H);
    // Frame 2 carries 0x10 x 3 = 0x30. getBitmap, in contrast, gives the whole sheet, 12 pixels
    // wide.
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF000030u);
    EXPECT_EQ(a->getBitmap()->width(), 3 * W);
}

TEST(SheetAnimation, CreatableByNameWithSixArguments) {
    SheetAnimation::staticClass();
    auto sheet = sheetOf(2);
    auto list = make<runtime::Array>();
    list->push(runtime::Dynamic(40));
    list->push(runtime::Dynamic(60));
    // The sixth argument is null: no shared record. The runtime array of durations has to arrive
    // as a list of integers.
    std::vector<runtime::Dynamic> args = {runtime::Dynamic(sheet), runtime::Dynamic(list), runtime::Dynamic(W),
                                          runtime::Dynamic(H), runtime::Dynamic(true), runtime::Dynamic()};
    auto made = runtime::cast<SheetAnimation>(runtime::ClassRegistry::create("com.quarvel.graphics.SheetAnimation", args));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getNumFrames(), 2);
    EXPECT_EQ(made->getFrameDurations(), (std::vector<std::int32_t>{40, 60}));
}
