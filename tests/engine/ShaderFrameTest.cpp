// Effects enabled by name over a generated scene: the engine's first pass takes
// each frame and the screen shows the effect for as long as it is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineClasses.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TraceCapture.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::Ref;

// Renders a generated scene and judges the shader effects by the pixels of the frames read back.
// Effects are created by class name and switched by method name through reflection, so the tests
// go through the runtime's registry and not through C++ types. Helper functions count sampled
// pixels that are coloured or lit, and the tests compare these counts before, during and after an
// effect.
constexpr int kWidth = 1280, kHeight = 960;

class ShaderFrameTest : public ::testing::Test {
protected:
    // A non-empty answer from prepareFixtureScene is the reason for skipping. The skip returns
    // before boot, yet TearDown still runs, so shutdown has to accept a harness that never booted.
    void SetUp() override {
        registerEngineClasses();
        if (std::string why = coretest::prepareFixtureScene(harness, "Shaders", kWidth, kHeight, "2x", 2, true);
            !why.empty())
            GTEST_SKIP() << why;
        coretest::Settings::initSceneID = 33;
        harness.boot();
    }
    void TearDown() override { harness.shutdown(); }

    static Ref<runtime::Object> effect(const char* kind) {
        return runtime::ClassRegistry::create(std::string("com.quarvel.graphics.shaders.") + kind, {});
    }
    static void call(const Ref<runtime::Object>& o, const char* method) {
        runtime::reflect::boundMethod(o, method)->call({});
    }
    // Sampled pixels of the frame whose red, green and blue are not all equal.
    static int coloured(const std::vector<std::uint32_t>& px) {
        // Looks at every 101st pixel. As 1280 is not a multiple of 101, the samples fall on
        // different columns from row to row. Channel differences up to 2 count as grey:
        // (100,102,101) is not coloured, (128,96,64) is.
        int n = 0;
        for (std::size_t i = 0; i < px.size(); i += 101) {
            int r = (px[i] >> 16) & 0xFF, g = (px[i] >> 8) & 0xFF, b = px[i] & 0xFF;
            n += std::abs(r - g) > 2 || std::abs(g - b) > 2;
        }
        return n;
    }
    static int lit(const std::vector<std::uint32_t>& px) {
        int n = 0;
        // The mask drops the top byte, so opaque black does not count as lit.
        for (std::size_t i = 0; i < px.size(); i += 101) n += (px[i] & 0xFFFFFF) != 0;
        return n;
    }

    testsupport::EngineHarness harness;
};

TEST_F(ShaderFrameTest, AGreyEffectGreysEveryFrameUntilItIsDisabled) {
    harness.step(20);
    std::vector<std::uint32_t> before = harness.readFrame();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kWidth * kHeight));
    // Without enough colour at the start, the zero expected below would prove nothing.
    ASSERT_GT(coloured(before), 100) << "the scene shows colours";

    Ref<runtime::Object> grey = effect("GrayscaleShader");
    ASSERT_TRUE(grey);
    call(grey, "enable");
    for (int frame = 0; frame < 100; frame += 25) {
        harness.step(25);
        std::vector<std::uint32_t> px = harness.readFrame();
        EXPECT_EQ(coloured(px), 0) << "after " << frame + 25 << " frames";
        // A black frame has no coloured pixels either, so brightness is checked as well.
        EXPECT_GT(lit(px), lit(before) / 2);
    }

    call(grey, "disable");
    harness.step(5);
    EXPECT_GT(coloured(harness.readFrame()), 100);
}

TEST_F(ShaderFrameTest, ASecondScreenEffectReplacesTheFirst) {
    call(effect("GrayscaleShader"), "enable");
    // Starts after the first effect is on, so the message can only come from the second.
    testsupport::TraceCapture traces;
    call(effect("SepiaShader"), "enable");
    EXPECT_TRUE(traces.contains("Enabling a shader over an existing shader. Clearing existing shader first."));
    ASSERT_TRUE(Engine::engine->shaders);
    EXPECT_EQ(Engine::engine->shaders->length(), 1);
    harness.step(10);
    // Sepia keeps more red than blue on a grey or coloured scene alike.
    std::vector<std::uint32_t> px = harness.readFrame();
    int warm = 0;
    for (std::size_t i = 0; i < px.size(); i += 101) warm += ((px[i] >> 16) & 0xFF) >= (px[i] & 0xFF);
    // The number of samples, rounded up: 1228800 pixels in steps of 101 give 12167. Every one of
    // them must pass, and black does so because the comparison allows equality.
    EXPECT_EQ(warm, static_cast<int>((px.size() + 100) / 101));
}

}  // namespace
}  // namespace quarvel
