#pragma once
// The game started full screen on a screen of a given size, on the offscreen
// GL back end: the screen is the platform's screen override (SDL's offscreen
// desktop is 1024 x 768), and the full-screen request makes the game's
// 640 x 480 window cover it, as it does on an X server without a window
// manager. Either every frame the application draws is read back, or the
// application draws on its window as it does for a player (that window made
// at the screen's size: the offscreen driver's surface does not follow a
// resize).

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
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Renderer.h"
#include "platform/system/Capabilities.h"
#include "tests/support/EngineHarness.h"

namespace fullscreen {

// One frame as the application drew it.
struct Shot {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    static double brightness(std::uint32_t p) { return (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3.0; }
    // Mean of the three channels over the frame, 0..255.
    double brightness() const {
        double sum = 0;
        for (std::uint32_t p : pixels) sum += brightness(p);
        return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
    }
    std::uint32_t brightest() const {
        std::uint32_t most = 0;
        for (std::uint32_t p : pixels)
            most = std::max({most, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFFu});
        return most;
    }
};

class FullScreenGame : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = testsupport::EngineHarness::gameData();
        if (data_.empty()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
        if (const char* d = std::getenv("SDL_VIDEODRIVER")) driver_ = d;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        scripts::MyAssets::resetSettings();
        ApplicationMain::registerClasses();
    }
    void TearDown() override {
        stop();
        platform::Capabilities::overrideScreen(std::nullopt);
        if (driver_) setenv("SDL_VIDEODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    // Where the frames go.
    enum class Frames {
        // Each one drawn whole into a target of the window framebuffer's
        // size and read back into shots_.
        ReadBack,
        // The application's own: drawn on its window, in parts where only
        // parts changed, and shown as a player sees them (window()).
        OnWindow,
    };

    // The game's start as its entry makes it (identity, the game's window,
    // Universal on the stage, full screen, the engine) on a screen of
    // width x height, at scene `scene`.
    bool start(std::int32_t width, std::int32_t height, std::int32_t scene, Frames frames = Frames::ReadBack) {
        // A fresh start: nothing of an earlier game's engine or data.
        stop();
        testsupport::EngineHarness::resetEngineState();
        scripts::resetGameServicesForTesting();
        scripts::MyAssets::resetSettings();
        ApplicationMain::registerClasses();
        scripts::MyAssets::initSceneID = scene;
        platform::Capabilities::overrideScreen(platform::Capabilities::Screen{static_cast<double>(width), static_cast<double>(height), 96});
        harness_ = std::make_unique<testsupport::EngineHarness>();
        harness_->useData(data_);
        platform::Application& app = harness_->application();
        app.useOffscreenGL(true);
        platform::WindowConfig window = ApplicationMain::windowConfig();
        if (frames == Frames::OnWindow) {
            // The offscreen driver's surface keeps the size its window was
            // made with (a resize does not reach it): the window starts at
            // the size full screen gives it, so that the whole screen is drawn.
            window.width = width;
            window.height = height;
        } else {
            // The frame is drawn, as the application draws it, at the size of
            // the window's framebuffer, into a target of that size.
            setReadBack();
        }
        app.setPackage(ApplicationMain::COMPANY, ApplicationMain::FILE, ApplicationMain::PACKAGE,
                       ApplicationMain::VERSION);
        if (!app.create([scene] { Universal::main(scene); }, window)) return false;
        return app.renderer() && app.renderer()->ok();
    }

    // The game taken down (nothing to do when none runs).
    void stop() {
        // The target belongs to the application's context.
        if (target_ && harness_) harness_->application().glContext()->makeCurrent();
        target_.reset();
        harness_.reset();
        shots_.clear();
        scripts::MyAssets::resetSettings();
        scripts::resetGameServicesForTesting();
    }

    platform::Application& app() { return harness_->application(); }

    // What the window shows, rows from the top (Frames::OnWindow).
    std::vector<std::uint32_t> window() {
        app().glContext()->makeCurrent();
        std::int32_t w = 0, h = 0;
        app().glContext()->drawableSize(w, h);
        platform::realGL().bindFramebuffer(platform::GL::FRAMEBUFFER, 0);
        return app().renderer()->readPixels(0, 0, w, h);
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
    // Frames of `step` ms for `ms` of clock time; the last one.
    const Shot& run(double ms, double step = 100) {
        for (double t = step; t < ms; t += step) frameAfter(step);
        return frameAfter(step);
    }

    std::filesystem::path data_;
    std::optional<std::string> driver_;
    std::unique_ptr<testsupport::EngineHarness> harness_;
    std::unique_ptr<platform::RenderTarget> target_;
    std::vector<Shot> shots_;

private:
    void setReadBack() {
        platform::Application& app = harness_->application();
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
    }
};

}  // namespace fullscreen
