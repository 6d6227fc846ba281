// A frame that changes nothing drawn is neither drawn nor presented; a change
// of any kind is drawn in the next frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLView.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/sdl/SdlEventSource.h"

using namespace platform;

namespace {

// About 15.38 ms, the length of one frame at the 65.0 frameRate that SetUp gives the window. The
// two must stay in step, because the last test counts frames by time.
constexpr double kFrameMs = 1000.0 / 65.0;

// Builds a small scene, with group_ under the root holding bitmap_, shape_ and hidden_, and judges
// each frame by how far framesDrawn() moves.
class FrameSkip : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) driver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app_.emplace(AppBackend::Headless);
        app_->useOffscreenGL(true);
        WindowConfig c;
        c.width = 64;
        c.height = 48;
        c.frameRate = 65.0;
        c.title = "Test";
        // Skipping returns from SetUp with the scene unbuilt, but TearDown still runs and restores
        // the environment.
        if (!app_->create(nullptr, c) || !app_->renderer() || !app_->renderer()->ok())
            GTEST_SKIP() << "no offscreen GL context here";
        image_ = BitmapData::create(8, 8, true, 0xFF00FF00u);
        fillImage_ = BitmapData::create(4, 4, true, 0xFF0000FFu);
        bitmap_ = runtime::make<Bitmap>(image_);
        shape_ = runtime::make<Shape>();
        drawShape(0xFF0000);
        group_ = runtime::make<Sprite>();
        hidden_ = runtime::make<Shape>();
        // Given real content so that only its visibility keeps it off the screen; the test that
        // moves it relies on this.
        hidden_->graphics().beginFill(0xFFFFFF);
        hidden_->graphics().drawRect(0, 0, 4, 4);
        hidden_->setVisible(false);
        group_->addChild(bitmap_);
        group_->addChild(shape_);
        group_->addChild(hidden_);
        app_->root()->addChild(group_);
    }
    void TearDown() override {
        // The application goes first, while the driver it was created under is still set.
        app_.reset();
        // An empty driver_ means the variable was absent, so it is removed rather than set to an
        // empty string.
        if (driver_) setenv("SDL_VIDEODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    // Clears before redrawing, so a second call replaces the shapes instead of adding to them.
    // fillImage_ is shown only through the second rectangle, which is what lets a test change its
    // pixels and expect a redraw.
    void drawShape(std::uint32_t color) {
        Graphics& g = shape_->graphics();
        g.clear();
        g.beginFill(color);
        g.drawRect(10, 0, 6, 6);
        g.beginBitmapFill(fillImage_);
        g.drawRect(20, 0, 4, 4);
        g.endFill();
    }
    // Frames drawn by the next frame (0 or 1).
    std::int64_t drawnByNextFrame() {
        // Runs a real frame, so every call also moves the scene on: asking twice after one change
        // normally gives 1, then 0.
        const std::int64_t before = app_->framesDrawn();
        app_->frame();
        return app_->framesDrawn() - before;
    }
    // Runs frames until one draws nothing (at most a few).
    void settle() {
        // i grows only when a frame was drawn, so the loop ends at the first still frame or after
        // four drawn ones. Reaching the limit is not reported here; the callers' next check for 0
        // catches it.
        for (int i = 0; i < 4 && drawnByNextFrame() != 0;) ++i;
    }

    std::optional<std::string> driver_;
    std::optional<Application> app_;
    runtime::Ref<BitmapData> image_, fillImage_;
    runtime::Ref<Bitmap> bitmap_;
    runtime::Ref<Shape> shape_, hidden_;
    runtime::Ref<Sprite> group_;
};

}  // namespace

TEST_F(FrameSkip, AStillFrameIsNotDrawnAndAnyChangeIsDrawnInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int frames = 1;  // frames drawn after the change
    };
    // The cases share one scene and build on each other, so order matters. "shown" undoes
    // "hidden", "child removed" takes away the last child after one was added, and "pixel" must
    // come before "another image", after which bitmap_ no longer shows image_. Most new values
    // derive from the current one, so that they really differ.
    const std::vector<Case> cases = {
        {"position", [&] { bitmap_->setX(bitmap_->x() + 1); }},
        {"sub-pixel position", [&] { group_->setY(group_->y() + 0.25); }},
        {"scale", [&] { shape_->setScaleX(shape_->scaleX() * 2); }},
        {"rotation", [&] { shape_->setRotation(shape_->rotation() + 10); }},
        {"alpha", [&] { bitmap_->setAlpha(bitmap_->alpha() * 0.5); }},
        {"hidden", [&] { bitmap_->setVisible(false); }},
        {"shown", [&] { bitmap_->setVisible(true); }},
        {"blend mode", [&] { shape_->setBlendMode(BlendMode::ADD); }},
        {"colour transform", [&] { group_->setColorTransform(ColorTransform(1, 0.5, 1, 1)); }},
        {"colour offset", [&] { group_->setColorTransform(ColorTransform(1, 0.5, 1, 1, 10)); }},
        {"scroll rectangle", [&] { group_->setScrollRect(Rectangle(0, 0, 30, 30)); }},
        {"scroll position", [&] { group_->setScrollRect(Rectangle(2, 0, 30, 30)); }},
        {"child added", [&] { group_->addChild(runtime::make<Shape>()); }},
        {"child removed", [&] { group_->removeChildAt(group_->numChildren() - 1); }},
        {"children reordered", [&] { group_->swapChildrenAt(0, 1); }},
        {"pixel", [&] { image_->setPixel32(1, 1, 0xFFFF0000u); }},
        {"another image", [&] { bitmap_->bitmapData = BitmapData::create(8, 8, true, 0xFF00FF00u); }},
        {"smoothing", [&] { bitmap_->smoothing = !bitmap_->smoothing; }},
        {"pixel snapping", [&] { bitmap_->pixelSnapping = "never"; }},
        {"drawing", [&] { drawShape(0x00FF00); }},
        {"a filling image's pixels", [&] { fillImage_->fillRect(Rectangle(0, 0, 2, 2), 0xFFFFFFFFu); }},
        {"drawn into an image on the GPU",
         [&] {
             auto dot = runtime::make<Shape>();
             dot->graphics().beginFill(0xFFFFFF);
             dot->graphics().drawRect(0, 0, 2, 2);
             // Goes through bitmap_ because image_ was replaced by an earlier case.
             bitmap_->bitmapData->draw(*dot);
         }},
        {"stage colour", [&] { app_->stage()->color ^= 0x0000FF; }},
        {"stage scale", [&] { app_->stage()->setScaleX(2); }},
        {"window exposed",
         [&] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             injectSdlEvent(*app_, e);
         }},
        {"window resized",
         [&] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
             injectSdlEvent(*app_, e);
         },
         2},  // the buffer takes its new size at the swap: the next frame is whole too
        {"asked to", [&] { app_->redrawNextFrame(); }},
    };
    EXPECT_EQ(drawnByNextFrame(), 1);  // the first frame
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also proves that the previous case drew no more than its count: a resize must give 1, 1
        // and then 0 here. It asserts because a scene that is not still would make the later
        // counts meaningless.
        ASSERT_EQ(drawnByNextFrame(), 0) << "a still frame was drawn";
        c.change();
        for (int f = 0; f < c.frames; ++f) EXPECT_EQ(drawnByNextFrame(), 1) << "frame " << f + 1;
    }
}

TEST_F(FrameSkip, WhatDrawsNothingNewIsNotDrawn) {
    EXPECT_EQ(drawnByNextFrame(), 1);
    settle();
    // Each expected 0 leaves the scene still, so the next case needs no settling.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a value set to what it was", [&] { bitmap_->setX(bitmap_->x()); }},
        {"a hidden object moved", [&] { hidden_->setX(hidden_->x() + 5); }},
        {"an image nobody shows", [&] { BitmapData::create(4, 4)->setPixel32(0, 0, 0); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        change();
        EXPECT_EQ(drawnByNextFrame(), 0);
    }
}

TEST_F(FrameSkip, AGLViewAndARenderHookDrawEveryFrame) {
    auto view = runtime::make<GLView>();
    int calls = 0;
    view->render = [&](const Rectangle&) { ++calls; };
    app_->root()->addChild(view);
    // Nothing in the scene changes between these frames; the view's presence alone forces the
    // drawing.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drawnByNextFrame(), 1);
    EXPECT_EQ(calls, 3);
    app_->root()->removeChild(view);
    // Removal is itself a change, so one frame is drawn without the view before the scene is still
    // again.
    EXPECT_EQ(drawnByNextFrame(), 1);
    EXPECT_EQ(drawnByNextFrame(), 0);
    int hooked = 0;
    // Comes last because the hook stays set, and no still frame can follow it.
    app_->setRenderHook([&](Stage&) { ++hooked; });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drawnByNextFrame(), 1);
    EXPECT_EQ(hooked, 3);
}

TEST_F(FrameSkip, FrameLogicRunsInFramesThatAreNotDrawn) {
    int enterFrames = 0;
    app_->stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++enterFrames; });
    // Ten frames take about 153.8 ms. The extra millisecond guards against rounding that would
    // yield nine, and stays well short of the eleventh at about 169.2 ms.
    EXPECT_EQ(app_->advance(10 * kFrameMs + 1), 10);
    EXPECT_EQ(enterFrames, 10);
    // The total since creation, as no frame ran earlier in this test: at most two of the ten may
    // be drawn.
    EXPECT_LT(app_->framesDrawn(), 3);
}
