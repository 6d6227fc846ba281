// The game played full screen at 1920 x 1080 on the offscreen GL back end,
// as its window shows it, the stage scaled 2.25 times to fill it: while the player walks, frames are drawn only in
// the boxes that changed, and the window then holds exactly what the same
// tree drawn whole draws, pixel for pixel. (llvmpipe resolves samples that
// fall exactly between two texels by how an image meets the clip's tiles and
// by what else its scene holds: the stage at 2.25 times has many of them.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"
#include "tests/app/FullScreenGame.h"
#include "tests/support/TraceCapture.h"

namespace {

constexpr std::int32_t kScreenWidth = 1920, kScreenHeight = 1080;
// The game's own window, which full screen makes cover the screen.
constexpr std::int32_t kGameWidth = 640, kGameHeight = 480;

class PartFramesPlay : public fullscreen::FullScreenGame {
protected:
    // The game's start on `scene`, drawing on the application's own
    // offscreen context as it draws on its window; false where no such
    // context can show part of a frame.
    bool start(std::int32_t scene) {
        if (!FullScreenGame::start(kScreenWidth, kScreenHeight, scene, Frames::OnWindow)) return false;
        return app().glContext()->presentsParts();
    }

    // Pixels where the window differs from the same tree drawn whole into it
    // (which it holds from then on).
    std::int64_t differsFromWhole() {
        const std::vector<std::uint32_t> shown = window();
        platform::Stage& stage = *app().stage();
        app().renderer()->render(stage, nullptr, 0xFF000000u | (stage.color & 0xFFFFFF));
        const std::vector<std::uint32_t> whole = window();
        if (shown.size() != whole.size()) return -1;
        std::int64_t n = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) n += shown[i] != whole[i];
        return n;
    }

    // The window is the screen's size and the stage, scaled to fill it,
    // reaches past the game's own 640 x 480: some of what lies right of its
    // 640 columns, above and below its 480 rows, is not black.
    void expectCovered() {
        std::int32_t w = 0, h = 0;
        app().glContext()->drawableSize(w, h);
        ASSERT_EQ(w, kScreenWidth);
        ASSERT_EQ(h, kScreenHeight);
        // Universal, the root's child, holds the stage's scale.
        ASSERT_EQ(app().root()->numChildren(), 1);
        EXPECT_DOUBLE_EQ(app().root()->getChildAt(0)->scaleX(), 2.25);
        const std::vector<std::uint32_t> shown = window();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        std::int64_t above = 0, below = 0;
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = kGameWidth; x < w; ++x)
                if (shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] &
                    0xFFFFFFu)
                    ++(y < kGameHeight ? above : below);
        const double right = w - kGameWidth;
        EXPECT_GT(static_cast<double>(above) / (right * kGameHeight), 0.05);
        EXPECT_GT(static_cast<double>(below) / (right * (h - kGameHeight)), 0.05);
    }
};

TEST_F(PartFramesPlay, WalkingLeavesTheWindowAsAWholeFrameDrawsIt) {
    testsupport::TraceCapture quiet;
    struct Walk {
        SDL_Keycode key;  // 0: standing
        int frames;
    };
    struct Place {
        const char* name;
        std::int32_t scene;
        std::vector<Walk> walks;
    };
    const Place places[] = {
        {"the first tutorial", 29, {{SDLK_RIGHT, 40}, {0, 30}, {SDLK_RIGHT, 60}, {0, 30}, {SDLK_LEFT, 50}, {0, 30}}},
        {"the hub", 28, {{SDLK_RIGHT, 50}, {0, 30}, {SDLK_LEFT, 40}, {0, 30}}},
    };
    constexpr double kFrame = 1000.0 / 65.0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        if (!start(place.scene)) GTEST_SKIP() << "no offscreen GL context that shows part of a frame here";
        // From the first frame on: the fade-in, then the frames drawn in parts.
        app().advance(2500);
        expectCovered();
        const std::int64_t partsBefore = app().partFramesDrawn();
        for (const Walk& walk : place.walks) {
            SCOPED_TRACE(walk.frames);
            if (walk.key) harness_->injectKeyDown(walk.key);
            for (int i = 0; i < walk.frames; ++i) app().advance(kFrame);
            if (walk.key) harness_->injectKeyUp(walk.key);
            EXPECT_EQ(differsFromWhole(), 0);
        }
        EXPECT_GT(app().partFramesDrawn(), partsBefore + 40) << "the frames were drawn whole";
        stop();
    }
}

// Each kind of change the game makes, frame after frame: the frame drawn
// in parts right after it leaves the window as the whole frame draws it.
TEST_F(PartFramesPlay, EveryKindOfChangeIsDrawnInTheNextFrameAsAWholeFrameDrawsIt) {
    testsupport::TraceCapture quiet;
    struct Place {
        const char* what;
        std::int32_t scene;
        double settleMs;   // the fade-in, or where the change starts
        SDL_Keycode held;  // 0: nothing pressed
        bool parts;        // frames drawn in parts expected
    };
    const Place places[] = {
        {"sprites moved: the title's rocks", 62, 2500, 0, true},
        {"an alpha tween: the comic's panels fading", 64, 2500, 0, true},
        {"tile and star animations: the hub", 28, 2500, 0, true},
        {"text changed: the tutorial's time", 29, 2500, 0, true},
        {"the camera moved: walking right in the tutorial", 29, 2500, SDLK_RIGHT, true},
        {"a transition: the title left for the next scene", 62, 2500, SDLK_RETURN, false},
    };
    constexpr double kFrame = 1000.0 / 65.0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        if (!start(place.scene)) GTEST_SKIP() << "no offscreen GL context that shows part of a frame here";
        app().advance(place.settleMs);
        expectCovered();
        EXPECT_EQ(differsFromWhole(), 0);
        if (place.held) harness_->injectKeyDown(place.held);
        const std::int64_t partsBefore = app().partFramesDrawn();
        // A frame held as the last one is compared too: nothing it should
        // have drawn was missed.
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            app().advance(kFrame);
            ASSERT_EQ(differsFromWhole(), 0);
        }
        if (place.held) harness_->injectKeyUp(place.held);
        if (place.parts) {
            EXPECT_GT(app().partFramesDrawn(), partsBefore) << "the frames were drawn whole";
        }
        stop();
    }
}

// The window resized from outside while the player walks (a window manager
// un-maximising or tiling it): its back buffer takes the new size only at
// the swap after the change, starting black, as on X11. The frames right
// after it are drawn whole until one lands in the new buffer, and the frames
// drawn in parts after them leave the window as a whole frame draws it.
TEST_F(PartFramesPlay, AfterAResizeFromOutsideTheWindowShowsTheWholeFrameAtItsNewSize) {
    testsupport::TraceCapture quiet;
    struct Case {
        const char* what;
        std::int32_t scene;
        SDL_Keycode walk;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"the first tutorial, to 1280 x 720", 29, SDLK_RIGHT, 1280, 720},
        {"the first tutorial, to 800 x 600", 29, SDLK_RIGHT, 800, 600},
        {"the hub, to 1280 x 720", 28, SDLK_RIGHT, 1280, 720},
        {"the hub, to 800 x 600", 28, SDLK_LEFT, 800, 600},
    };
    constexpr double kFrame = 1000.0 / 65.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!start(c.scene)) GTEST_SKIP() << "no offscreen GL context that shows part of a frame here";
        app().advance(2500);
        platform::GLContext& gl = *app().glContext();
        gl.takeNewSizeAtSwap();
        SDL_Window* window = platform::sdlWindow(app());
        ASSERT_NE(window, nullptr);
        harness_->injectKeyDown(c.walk);
        SDL_SetWindowSize(window, c.width, c.height);
        const std::int64_t parts = app().partFramesDrawn();
        // The frame after the change and the one after its swap: whole.
        app().advance(kFrame);
        app().advance(kFrame);
        EXPECT_EQ(app().partFramesDrawn(), parts) << "a frame right after the resize was drawn in parts";
        for (int i = 0; i < 30; ++i) app().advance(kFrame);
        harness_->injectKeyUp(c.walk);
        EXPECT_GT(app().partFramesDrawn(), parts) << "no frame drawn in parts after the resize";
        std::int32_t w = 0, h = 0;
        gl.drawableSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(app().stage()->stageWidth, c.width);
        EXPECT_EQ(app().stage()->stageHeight, c.height);
        EXPECT_EQ(differsFromWhole(), 0);
        stop();
    }
}

}  // namespace
