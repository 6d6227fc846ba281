// The engine's kinds of change that move the picture as a whole or dress it
// (the camera, a scene transition, an actor's colour filter, a screen shake)
// are drawn in the next frame although frames that change nothing are not,
// and the window then shows what the frame drawn whole shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "platform/app/Application.h"
#include "platform/gl/GL.h"
#include "platform/gl/Renderer.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

using quarvel::Actor;
using quarvel::Engine;
using quarvel::Script;
using runtime::Ref;

namespace {

class ChangesDrawn : public ::testing::Test {
protected:
    void SetUp() override {
        // The application draws on its own offscreen GL context, as the game
        // draws on its window.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) driver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        harness.application().useOffscreenGL(true);
        if (std::string why = coretest::prepareFixtureScene(harness, "Changes", kWidth, kHeight, "1x", 1, false);
            !why.empty())
            GTEST_SKIP() << why;
        if (!app().renderer() || !app().renderer()->ok()) GTEST_SKIP() << "no offscreen GL context here";
        coretest::Settings::initSceneID = kScene;
        engine = Ref<Engine>(&harness.boot());
        harness.run(1500);  // past the fade-in
    }
    void TearDown() override {
        engine = nullptr;
        harness.shutdown();
        if (driver_) setenv("SDL_VIDEODRIVER", driver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
    platform::Application& app() { return harness.application(); }
    // Frames drawn by the next frame (0 or 1).
    std::int64_t drawnByNextFrame() {
        const std::int64_t before = app().framesDrawn(), frame = app().frameCount();
        while (app().frameCount() == frame) app().advance(1);
        return app().framesDrawn() - before;
    }
    // Runs frames until one is not drawn; false if none comes.
    bool settle() {
        for (int i = 0; i < 400; ++i)
            if (drawnByNextFrame() == 0) return true;
        return false;
    }
    std::vector<std::uint32_t> window() {
        app().glContext()->makeCurrent();
        platform::realGL().bindFramebuffer(platform::GL::FRAMEBUFFER, 0);
        return app().renderer()->readPixels(0, 0, kWidth, kHeight);
    }
    Ref<Actor> someActor() {
        Ref<Actor> found;
        engine->allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
            if (!found && a && !a->dead) found = a;
        });
        return found;
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr std::int32_t kScene = 6;  // stands still between its animations' frames
    std::optional<std::string> driver_;
    testsupport::EngineHarness harness;
    Ref<Engine> engine;
};

TEST_F(ChangesDrawn, CameraTransitionFilterAndShakeAreDrawnInTheNextFrame) {
    testsupport::TraceCapture quiet;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"the camera moved",
         [&] { engine->camera().moveTo(Engine::cameraX + kWidth / 2 + 40, Engine::cameraY + kHeight / 2); }},
        {"an actor's colour filter",
         [&] {
             Ref<Actor> actor = someActor();
             ASSERT_TRUE(actor);
             actor->setFilter(runtime::make<runtime::Array>(
                 std::initializer_list<runtime::Dynamic>{runtime::Dynamic(Script::createNegativeFilter())}));
         }},
        // A scene no larger than the screen cannot shake without showing past
        // its edges, so it stays still: the shaken scene is larger here.
        {"a screen shake",
         [&] {
             Engine::sceneWidth = kWidth + 64;
             Engine::sceneHeight = kHeight + 64;
             Script::startShakingScreen(0.05, 0.3);
         }},
        {"a transition", [&] { engine->switchScene(kScene, Script::createFadeOut(0.3), Script::createFadeIn(0.3)); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(settle()) << "the scene never stands still";
        change();
        EXPECT_EQ(drawnByNextFrame(), 1);
        // What the window shows is what the same tree drawn whole shows.
        const std::vector<std::uint32_t> shown = window();
        app().renderer()->render(*app().stage(), nullptr, 0xFF000000u | (app().stage()->color & 0xFFFFFF));
        EXPECT_EQ(shown, window());
        app().redrawNextFrame();
        while (engine->isTransitioning()) harness.run(20);
    }
}

}  // namespace
