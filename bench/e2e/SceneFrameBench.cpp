// The heaviest scene of the sample data (scene 33: a gradient, image,
// scrolling, parallax and animated backgrounds, tile layers, actors of every
// kind) booted as the game boots it, headless, each frame updated (one fixed
// step) and the stage drawn on the offscreen GL context stretched over a
// 1920 x 1080 target, then finished (glFinish and a one-pixel read back).
// llvmpipe draws on one thread (LP_NUM_THREADS=0 unless set). Reports the
// time of a frame (update and draw, and each alone) by minimum and median
// over the frames, and the median frame as a share of the 15.4 ms budget of
// a 65 Hz display (goal at most 0.25).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/HeadlessMain.h"
#include "bench/Pairs.h"
#include "engine/Engine.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Renderer.h"
#include "tests/support/GameBoot.h"
#include "tests/support/OffscreenGL.h"

namespace {

using quarvel::Engine;

constexpr std::int32_t kHeavyScene = 33;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kWarmUpFrames = 30;
constexpr double kBudgetMs = 15.4;

void BM_HeavySceneFrame(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::GameBoot game;
        const std::string failure = game.start(kHeavyScene, true);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        if (game.hasGL()) testsupport::sharedGLContext()->makeCurrent();
        std::unique_ptr<platform::RenderTarget> target =
            game.hasGL() ? platform::RenderTarget::create(kWidth, kHeight) : nullptr;
        if (!target) {
            state.SkipWithError("no offscreen GL context");
            return;
        }
        platform::Renderer& renderer = game.harness.frames()->renderer();
        platform::Stage& stage = *game.app().stage();
        const platform::WindowConfig& c = game.app().config();
        const platform::Matrix stretch(static_cast<double>(kWidth) / c.width, 0, 0,
                                       static_cast<double>(kHeight) / c.height, 0, 0);
        std::uint8_t px[4];
        auto draw = [&] {
            target->bind();
            glViewport(0, 0, kWidth, kHeight);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer.renderWith(stage, kWidth, kHeight, stretch, nullptr, nullptr);
            glFinish();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            benchmark::DoNotOptimize(px[0]);
        };
        for (int i = 0; i < kWarmUpFrames; ++i) {
            game.harness.frame(Engine::STEP_SIZE);
            draw();
        }
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        std::vector<double> frame, update, drawn;
        for (int i = 0; i < 4 * benchpairs::kPairs; ++i) {
            const auto t0 = Clock::now();
            game.harness.frame(Engine::STEP_SIZE);
            const auto t1 = Clock::now();
            draw();
            const auto t2 = Clock::now();
            update.push_back(ms(t0, t1));
            drawn.push_back(ms(t1, t2));
            frame.push_back(ms(t0, t2));
        }
        const double median = benchpairs::spreadOf(frame).median;
        state.SetIterationTime(median / 1000);
        benchpairs::report(state, "frame_ms", frame);
        benchpairs::report(state, "update_ms", update);
        benchpairs::report(state, "draw_ms", drawn);
        state.counters["budget_share"] = median / kBudgetMs;
        state.counters["draw_calls"] = renderer.drawCalls();
    }
}

BENCHMARK(BM_HeavySceneFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, QUARVEL_BUILD_DIR, {true, true});
}
