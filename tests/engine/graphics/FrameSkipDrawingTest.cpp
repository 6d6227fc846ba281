// The engine's kinds of change (a label's text, an animation's frame, a
// tween) reach the screen in the next frame although frames that change
// nothing are not drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/Label.h"
#include "engine/data/Animation.h"
#include "engine/run/RunValues.h"
#include "platform/app/Application.h"
#include "platform/display/Shape.h"
#include "platform/tween/Actuate.h"
#include "tests/engine/graphics/MonoFont.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

class FrameSkipDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        RunValues::reset();
        // The variable belongs to the whole process. Its old value is kept for TearDown; if there
        // was none, driver_ stays empty and TearDown removes the variable again.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) driver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The tween clock is now_, so time moves by exact steps and not with the machine's speed.
        // The function holds this fixture's address, which is why TearDown clears it.
        platform::Actuate::setTimeSource([this] { return now_; });
        app_.emplace(platform::AppBackend::Headless);
        app_->useOffscreenGL(true);
        platform::WindowConfig c;
        c.width = 96;
        c.height = 64;
        c.title = "Test";
        if (!app_->create(nullptr, c) || !app_->renderer() || !app_->renderer()->ok())
            GTEST_SKIP() << "no offscreen GL context here";
        // Tweens advance with the frames, as the engine's loop advances them.
        app_->stage()->addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) {
            // One frame is 1000 / 65, about 15.4 ms. The clock moves before the tweens are
            // updated, so each frame sees positions for its own time.
            now_ += 1000.0 / 65;
            platform::Actuate::update();
        });
    }
    void TearDown() override {
        // The application goes first: its stage holds the listener that uses the clock and the
        // tweens.
        app_.reset();
        platform::Actuate::reset();
        platform::Actuate::setTimeSource(nullptr);
        RunValues::reset();
        if (driver_) setenv("SDL_VIDEODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
    // Runs exactly one frame and tells from the counter whether it was drawn or skipped.
    bool nextFrameDrawn() {
        const std::int64_t before = app_->framesDrawn();
        app_->frame();
        return app_->framesDrawn() > before;
    }
    // Uses up the draws still owed from earlier changes, at most four, and then requires a skipped
    // frame. Without this a later "drawn" result could come from an older change.
    void settle() {
        for (int i = 0; i < 4 && nextFrameDrawn(); ++i) {
        }
        ASSERT_FALSE(nextFrameDrawn()) << "a still frame was drawn";
    }

    double now_ = 0;
    std::optional<std::string> driver_;
    std::optional<platform::Application> app_;
};

// A sheet of three 4 x 3 frames of different colours.
Ref<platform::BitmapData> sheet() {
    auto image = make<platform::BitmapData>(12, 3, true, 0);
    // Shifting 0x40 by 0, 8 and 16 bits gives a dark blue, a dark green and a dark red frame, so a
    // change of frame changes the pixels.
    for (int i = 0; i < 3; ++i)
        image->fillRect(platform::Rectangle(i * 4, 0, 4, 3), 0xFF000000u | (0x40u << (8 * i)));
    return image;
}

}  // namespace

TEST_F(FrameSkipDrawing, TextAnimationFramesAndTweensAreDrawnInTheNextFrame) {
    auto label = make<Label>(drawingtest::monoFont());
    label->set_fixedWidth(false);
    label->set_text("AB");
    ASSERT_FALSE(label->graphics().empty());
    // Three frames of 100 ms each: 50 ms stays on the first one, and a further 60 makes 110 and
    // reaches the second.
    auto animation = make<BitmapAnimation>(sheet(), 3, 3, 1, std::vector<std::int32_t>(3, 100), true, nullptr);
    auto box = make<platform::Shape>();
    box->graphics().beginFill(0x00FF00);
    box->graphics().drawRect(0, 0, 4, 4);
    app_->root()->addChild(label);
    app_->root()->addChild(animation);
    app_->root()->addChild(box);
    settle();

    label->set_text("AB");
    EXPECT_FALSE(nextFrameDrawn()) << "the same text";
    label->set_text("BA");
    EXPECT_TRUE(nextFrameDrawn()) << "a new text";
    settle();

    animation->update(50);
    if (animation->needsBitmapUpdate()) animation->updateBitmap();
    EXPECT_FALSE(nextFrameDrawn()) << "the animation still on its frame";
    animation->update(60);
    ASSERT_TRUE(animation->needsBitmapUpdate());
    // The update above only marks the new frame as due; this call puts it into the picture, which
    // is what the next frame has to notice.
    animation->updateBitmap();
    EXPECT_TRUE(nextFrameDrawn()) << "the animation's next frame";
    settle();

    platform::Actuate::tween(box, 0.1, {{"x", 40}});
    int drawn = 0;
    // Six frames reach about 92 ms and the seventh about 108 ms, past the end. That last one still
    // moves the box, onto exactly 40, so it has to be drawn too.
    for (int i = 0; i < 7; ++i) drawn += nextFrameDrawn();  // 0.1 s is 6.5 frames
    EXPECT_EQ(drawn, 7) << "every frame of a running tween";
    EXPECT_DOUBLE_EQ(box->x(), 40);
    settle();
}
