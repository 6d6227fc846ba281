// One frame of the first tutorial as the game plays it full screen at
// 1920 x 1080: the application's whole frame (its enter-frame event, so the
// tweens and the engine's fixed steps with the level's behaviours, the player
// walking) and the whole stage drawn at 1080 / 480 = 2.25 times its size into
// a 1920 x 1080 framebuffer on the offscreen GL context (llvmpipe where there
// is no GPU), finished before the clock stops. The scene's fade-in has ended
// before the first measured frame. Reports the frame against the 15.4 ms
// budget of 65 frames a second ("budget_share", goal <= 0.25 for the whole
// frame), and the update and the drawing on their own; beside the wall clock,
// the process's CPU time a frame over all its threads ("cpu_ms",
// "cpu_budget_share": llvmpipe's raster threads work outside the main
// thread's clock) and the present ("present_ms", in the whole frame: the
// frame read back as a software GL hands it to the window system).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <vector>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/HeadlessMain.h"
#include "engine/Engine.h"
#include "game/GameClasses.h"
#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/RenderTarget.h"
#include "tests/support/GameBoot.h"
#include "tests/support/OffscreenGL.h"

namespace {

constexpr std::int32_t kLevel = 29;

// The scene of BM_LevelStanding: LEVEL from the environment (62 the title,
// 64 the comic, 28 the hub, 16 "platforms"), else the first tutorial.
std::int32_t standingScene() {
    const char* v = std::getenv("LEVEL");
    return v && std::atoi(v) > 0 ? std::atoi(v) : kLevel;
}
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kFrameMs = 1000.0 / 65.0;

// User and system time of the whole process, every thread.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// What one benchmark measures of a frame.
enum class FramePart { Whole, Update, Draw };

void runLevelFrames(benchmark::State& state, FramePart part) {
    scripts::resetGameServicesForTesting();
    testsupport::GameBoot game;
    const std::string failure = game.start(kLevel, true, testsupport::EngineHarness::gameData());
    if (!failure.empty() || !game.hasGL()) {
        state.SkipWithError(failure.empty() ? "no offscreen GL context" : failure.c_str());
        return;
    }
    testsupport::FrameReader* frames = game.harness.frames();
    testsupport::sharedGLContext()->makeCurrent();
    std::unique_ptr<platform::RenderTarget> target = platform::RenderTarget::create(kWidth, kHeight);
    if (!target) {
        state.SkipWithError("no 1920 x 1080 framebuffer");
        return;
    }
    // The stage scaled to the screen's height, as full screen shows it.
    platform::Stage& stage = *game.app().stage();
    const double scale = static_cast<double>(kHeight) / 480;
    stage.setScaleX(scale);
    stage.setScaleY(scale);
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(kWidth) * kHeight * 4);
    double presentSeconds = 0;
    std::int64_t presents = 0;
    auto draw = [&](platform::Stage& s) {
        frames->renderer().render(s, target.get(), 0xFF000000u);
        // waits for the GL work of the frame
        benchmark::DoNotOptimize(frames->renderer().readPixels(0, 0, 1, 1));
        if (part != FramePart::Whole) return;
        // The present: a software GL hands the window system the whole frame
        // (the offscreen driver has no window to show it, so it is read back).
        const auto start = std::chrono::steady_clock::now();
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, shown.data());
        benchmark::DoNotOptimize(shown[0]);
        presentSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++presents;
    };
    // The application draws each of its frames as the game's window would.
    if (part == FramePart::Whole) game.app().setRenderHook(draw);
    // The player walks right, so actors move and the camera follows; the
    // scene's fade-in ends meanwhile.
    game.harness.injectKeyDown(SDLK_RIGHT);
    game.harness.run(1000);
    std::int64_t frameCount = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        if (part == FramePart::Draw) {
            draw(stage);
            ++frameCount;
        } else {
            // one frame of the application's pacing (now and then none or two)
            frameCount += game.app().advance(kFrameMs);
        }
        // back and forth along the floor, far from the spikes
        if (frameCount % 120 == 0) {
            game.harness.injectKeyUp(frameCount % 240 ? SDLK_RIGHT : SDLK_LEFT);
            game.harness.injectKeyDown(frameCount % 240 ? SDLK_LEFT : SDLK_RIGHT);
        }
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    state.counters["frames_per_iteration"] = static_cast<double>(frameCount) / static_cast<double>(state.iterations());
    if (frameCount > 0) {
        // Every thread of the process (llvmpipe's included), a frame.
        state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(frameCount);
        state.counters["cpu_budget_share"] = 1000 * cpu / static_cast<double>(frameCount) / kFrameMs;
    }
    if (presents > 0) state.counters["present_ms"] = 1000 * presentSeconds / static_cast<double>(presents);
    game.app().setRenderHook(nullptr);
    game.stop();
    scripts::resetGameServicesForTesting();
}

void BM_LevelFrame1080(benchmark::State& state) { runLevelFrames(state, FramePart::Whole); }
void BM_LevelUpdateOnly(benchmark::State& state) { runLevelFrames(state, FramePart::Update); }
void BM_LevelDraw1080Only(benchmark::State& state) { runLevelFrames(state, FramePart::Draw); }

// The standing game's frames as its window gets them: the application on an
// offscreen GL context of its own at 1920 x 1080, so a frame that changes
// nothing is neither drawn nor presented and a changed part is drawn alone.
// A fixed number of frames (10 s of the game's clock), so an instruction
// count over `standStill` repeats from run to run (LEVEL=62 for the title):
//   QUARVEL_BENCH_PAIRS=1 LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*standStill*'
//     ./bench_level_frame --benchmark_filter=BM_LevelStanding
[[gnu::noinline]] int standStill(platform::Application& app) { return app.advance(kFrameMs); }

void BM_LevelStanding(benchmark::State& state) {
    scripts::resetGameServicesForTesting();
    testsupport::GameBoot game;
    game.screen = {kWidth, kHeight, 72};
    game.windowAtScreenSize = true;
    game.harness.application().useOffscreenGL(true);
    const std::string failure = game.start(standingScene(), false, testsupport::EngineHarness::gameData());
    platform::Application& app = game.app();
    if (!failure.empty() || !app.renderer() || !app.renderer()->ok()) {
        state.SkipWithError(failure.empty() ? "no offscreen GL context" : failure.c_str());
        return;
    }
    game.harness.run(3000);  // past the fade-in
    const std::int64_t drawnBefore = app.framesDrawn(), partsBefore = app.partFramesDrawn();
    std::int64_t frameCount = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) frameCount += standStill(app);
    const double cpu = processCpuSeconds() - cpuBefore;
    if (frameCount > 0) {
        const auto frames = static_cast<double>(frameCount);
        state.counters["frames"] = frames;
        state.counters["drawn_share"] = static_cast<double>(app.framesDrawn() - drawnBefore) / frames;
        state.counters["part_share"] = static_cast<double>(app.partFramesDrawn() - partsBefore) / frames;
        state.counters["cpu_ms"] = 1000 * cpu / frames;
        state.counters["stage_width"] = app.stage()->stageWidth;
        std::int32_t w = 0, h = 0;
        app.glContext()->drawableSize(w, h);
        state.counters["window_width"] = w;
    }
    game.stop();
    scripts::resetGameServicesForTesting();
}

BENCHMARK(BM_LevelFrame1080)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LevelUpdateOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelDraw1080Only)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelStanding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(650);

// Prints each frame's share of the 65 fps budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0) {
                const double ms = r.GetAdjustedRealTime();
                std::printf("%s: %.3f ms a frame, budget_share %.3f of %.1f ms (goal <= 0.25)\n",
                            r.benchmark_name().c_str(), ms, ms / kFrameMs, kFrameMs);
            }
    }
};

}  // namespace

int main(int argc, char** argv) {
    BudgetReporter reporter;
    return benchmain::run(argc, argv, QUARVEL_BUILD_DIR, {true, false, true}, &reporter);
}
