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
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

using platform::Capabilities;
using quarvel::Engine;
using scripts::MyAssets;

namespace {

// One frame as the application drew it.
struct Shot {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Mean of the three channels over the frame, 0..255.
    double brightness() const {
        double sum = 0;
        for (std::uint32_t p : pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        return pixels.empty() ? 0 : sum / (3.0 * static_cast<double>(pixels.size()));
    }
    std::uint32_t brightest() const {
        std::uint32_t most = 0;
        for (std::uint32_t p : pixels)
            most = std::max({most, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFFu});
        return most;
    }
};

class FirstFrames : public ::testing::Test {
protected:
    static constexpr std::int32_t kEmptyScene = 65;

    void SetUp() override {
        data_ = testsupport::EngineHarness::gameData();
        if (data_.empty()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
        if (const char* d = std::getenv("SDL_VIDEODRIVER")) driver_ = d;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        MyAssets::resetSettings();
        // An empty room of one colour (the logo is black at first): the fade reads plainly.
        MyAssets::initSceneID = kEmptyScene;
        Capabilities::overrideScreen(Capabilities::Screen{1920, 1080, 96});
        ApplicationMain::registerClasses();
    }
    void TearDown() override {
        // The target belongs to the application's context.
        if (target_ && harness_) harness_->application().glContext()->makeCurrent();
        target_.reset();
        harness_.reset();
        Capabilities::overrideScreen(std::nullopt);
        MyAssets::resetSettings();
        if (driver_) setenv("SDL_VIDEODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    // The game's start as its entry makes it (identity, the game's window,
    // Universal on the stage, full screen, the engine), every frame read back.
    bool start() {
        harness_ = std::make_unique<testsupport::EngineHarness>();
        harness_->useData(data_);
        platform::Application& app = harness_->application();
        app.useOffscreenGL(true);
        // The offscreen driver's window framebuffer keeps the size the window
        // was made with: the frame is drawn, as the application draws it, at
        // the size of the window's framebuffer, into a target of that size.
        app.setRenderHook([this, &app](platform::Stage& stage) {
            Shot shot;
            app.glContext()->drawableSize(shot.width, shot.height);
            if (!target_ || target_->width() != shot.width || target_->height() != shot.height)
                target_ = platform::RenderTarget::create(shot.width, shot.height);
            if (!target_) return;
            app.renderer()->render(stage, target_.get(), 0xFF000000u | (stage.color & 0xFFFFFF));
            shot.pixels = app.renderer()->readPixels(0, 0, shot.width, shot.height);
            shots_.push_back(std::move(shot));
        });
        app.setPackage(ApplicationMain::COMPANY, ApplicationMain::FILE, ApplicationMain::PACKAGE,
                       ApplicationMain::VERSION);
        if (!app.create([] { Universal::main(); }, ApplicationMain::windowConfig())) return false;
        return app.renderer() && app.renderer()->ok();
    }

    // The clock moves `ms`, then one frame runs and is read back.
    const Shot& frameAfter(double ms) {
        platform::Application& app = harness_->application();
        app.manualClock()->advance(ms);
        const std::size_t before = shots_.size();
        app.frame();
        EXPECT_EQ(shots_.size(), before + 1);
        if (shots_.size() == before) shots_.emplace_back();
        return shots_.back();
    }

    std::filesystem::path data_;
    std::optional<std::string> driver_;
    std::unique_ptr<testsupport::EngineHarness> harness_;
    std::unique_ptr<platform::RenderTarget> target_;
    std::vector<Shot> shots_;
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
