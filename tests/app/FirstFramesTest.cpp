// The first frames of the game's full-screen start on a 1920 x 1080 screen, on
// the offscreen GL back end: the screen is the platform's screen override
// (SDL's offscreen desktop is 1024 x 768), and the full-screen request makes
// the game's 640 x 480 window cover it, as it does on an X server without a
// window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Universal.h"
#include "engine/Engine.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/world/Actor.h"
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Renderer.h"
#include "platform/system/Capabilities.h"
#include "tests/app/FullScreenGame.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

using platform::Capabilities;
using quarvel::Engine;
using scripts::MyAssets;

namespace {

using fullscreen::Shot;

class FirstFrames : public fullscreen::FullScreenGame {
protected:
    static constexpr std::int32_t kEmptyScene = 65;

    // An empty room of one colour (the logo is black at first): the fade reads plainly.
    bool start() { return FullScreenGame::start(1920, 1080, kEmptyScene); }
};

TEST_F(FirstFrames, TheFirstIsDrawnAtTheScreensSizeAndTheFadeStartsFromIt) {
    testsupport::TraceCapture trace;
    if (!start()) GTEST_SKIP() << "no offscreen GL context here";
    platform::Application& app = harness_->application();
    ASSERT_TRUE(Engine::engine);
    EXPECT_EQ(app.stage()->stageWidth, 1920);
    EXPECT_EQ(app.stage()->stageHeight, 1080);
    EXPECT_TRUE(app.glContext()->filling());
    EXPECT_EQ(Engine::screenScaleX, 2.25);
    EXPECT_FALSE(trace.contains("fitting to the stage")) << ::testing::PrintToString(trace.lines());

    // The first scene took its time to load and the window to reach the
    // screen: none of it comes off the fade.
    const Shot first = frameAfter(400);
    EXPECT_EQ(first.width, 1920);
    EXPECT_EQ(first.height, 1080);
    ASSERT_EQ(first.pixels.size(), 1920u * 1080u);
    EXPECT_EQ(first.brightest(), 0u) << "the first frame is the fade's opaque start";

    // Half the fade later, about half the brightness; then the scene itself.
    const Shot half = frameAfter(250);
    frameAfter(300);
    const Shot scene = frameAfter(20);
    EXPECT_EQ(Engine::engine->enter, nullptr);
    ASSERT_GT(scene.brightness(), 5);
    EXPECT_NEAR(half.brightness() / scene.brightness(), 0.5, 0.1);

    // The scene covers every pixel of the screen: its corners, edges and centre
    // are lit alike, the rightmost column (x = 1919) and the bottom row included.
    const std::uint32_t colour = scene.at(960, 540);
    for (auto [x, y] : {std::pair{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}, {960, 0}, {960, 1079}, {1500, 900},
                        {1919, 540}, {1918, 540}})
        EXPECT_EQ(scene.at(x, y), colour) << x << ", " << y;
    for (int y = 0; y < 1080; y += 7) EXPECT_EQ(scene.at(1919, y), scene.at(1917, y)) << "row " << y;
}

}  // namespace
