// Scene switches of the sample game with the transition of each factory of the
// scripting interface, drawn on the offscreen GL context: every switch runs to
// its end, takes its overlays away and leaves the scene showing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "platform/assets/Assets.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

using quarvel::Engine;
using quarvel::Script;
using quarvel::Transition;
using runtime::Ref;

namespace {

// Reloads one scene again and again, each time with the transitions of another scripting factory,
// and checks that the engine comes back to rest. SetUp boots the harness and runs past the opening
// fade, so the reference frame shows the finished scene. Each round then starts a switch, runs
// frames until the engine stops transitioning, and compares the transitions, the layers and two
// pixels with the expected end state. All rounds share one engine, so anything left behind by one
// transition can show up in the next.
class TransitionSceneSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = coretest::prepareFixtureScene(harness, "Transitions", kWidth, kHeight, "1x", 1, true);
            !why.empty())
            GTEST_SKIP() << why;
        coretest::Settings::initSceneID = kScene;
        engine = Ref<Engine>(&harness.boot());
        harness.run(1500);  // past the first fade-in
    }
    void TearDown() override {
        // Gives up the test's own reference before the harness shuts down, so that it does not
        // keep the engine alive past that point.
        engine = nullptr;
        harness.shutdown();
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& px, int x, int y) {
        // Pixels are stored row by row: x 40, y 419 is index 419 * 640 + 40 = 268200. There is no
        // range check, so callers keep to the frame's size.
        return px[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr std::int32_t kScene = 34;
    testsupport::EngineHarness harness;
    Ref<Engine> engine;
};

TEST_F(TransitionSceneSwitch, EveryFactorysTransitionRunsToItsEnd) {
    testsupport::TraceCapture quiet;
    // Holds functions and not finished transitions, because each round needs two new objects, one
    // for leaving and one for entering.
    const std::vector<std::pair<const char*, std::function<Ref<Transition>()>>> factories = {
        {"createPixelizeOut", [] { return Script::createPixelizeOut(0.3); }},
        {"createPixelizeIn", [] { return Script::createPixelizeIn(0.3); }},
        {"createBubblesOut", [] { return Script::createBubblesOut(0.3); }},
        {"createBubblesIn", [] { return Script::createBubblesIn(0.3); }},
        {"createBlindsOut", [] { return Script::createBlindsOut(0.3); }},
        {"createBlindsIn", [] { return Script::createBlindsIn(0.3); }},
        {"createRectangleOut", [] { return Script::createRectangleOut(0.3); }},
        {"createRectangleIn", [] { return Script::createRectangleIn(0.3); }},
        {"createSlideTransition", [] { return Script::createSlideTransition(0.3, runtime::Dynamic("down")); }},
        {"createSlideUpTransition", [] { return Script::createSlideUpTransition(0.3); }},
        {"createSlideDownTransition", [] { return Script::createSlideDownTransition(0.3); }},
        {"createSlideLeftTransition", [] { return Script::createSlideLeftTransition(0.3); }},
        {"createSlideRightTransition", [] { return Script::createSlideRightTransition(0.3); }},
        {"createCrossfadeTransition", [] { return Script::createCrossfadeTransition(0.3); }},
        {"createFadeOut", [] { return Script::createFadeOut(0.3); }},
        {"createFadeIn", [] { return Script::createFadeIn(0.3); }},
        {"createCircleOut", [] { return Script::createCircleOut(0.3); }},
        {"createCircleIn", [] { return Script::createCircleIn(0.3); }},
    };
    const std::vector<std::uint32_t> before = harness.readFrame();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kWidth * kHeight));
    for (const auto& [name, make] : factories) {
        // All factories share the same checks, so the name is attached to any failure to tell
        // which one it belongs to.
        SCOPED_TRACE(name);
        // The same factory serves both directions, so an "Out" transition is also run while
        // entering and an "In" transition while leaving.
        Ref<Transition> leave = make(), enter = make();
        // The target is the scene already showing. This forces a reload and lets the result be
        // compared with the first frame.
        engine->switchScene(kScene, leave, enter);
        EXPECT_TRUE(engine->isTransitioning());
        int frames = 0;
        bool sawMiddle = false;
        // The limit of 200 turns a transition that never ends into a failed check instead of a
        // hanging test.
        while (engine->isTransitioning() && frames < 200) {
            harness.run(20);
            // Reads one frame back while the overlays are being drawn. A switch that ends in fewer
            // than ten frames leaves the flag false and fails below.
            if (++frames == 10) sawMiddle = !harness.readFrame().empty();
        }
        EXPECT_FALSE(engine->isTransitioning());
        EXPECT_LT(frames, 200);
        EXPECT_TRUE(sawMiddle);
        EXPECT_TRUE(leave->isComplete());
        EXPECT_TRUE(enter->isComplete());
        // Runs a little further before the layers are examined, so the scene has been drawn
        // without a transition in progress.
        harness.run(20);
        EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
        // Catches a transition that completes but leaves the scene's layers hidden.
        EXPECT_TRUE(engine->master->visible());
        EXPECT_TRUE(engine->colorLayer->visible());
        // The reloaded scene shows where the first one did: the floor's tiles.
        std::vector<std::uint32_t> after = harness.readFrame();
        // Must stop the test on a mismatch, as the pixel lookups below index both frames
        // unchecked.
        ASSERT_EQ(after.size(), before.size());
        // The rows are 13 * 32 + 3 = 419 and 14 * 32 + 17 = 465, both within the 480 rows of the
        // frame.
        EXPECT_EQ(at(after, 40, 13 * 32 + 3), at(before, 40, 13 * 32 + 3));
        EXPECT_EQ(at(after, 600, 14 * 32 + 17), at(before, 600, 14 * 32 + 17));
    }
}

}  // namespace
