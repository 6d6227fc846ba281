// The heaviest scene of the sample data (scene 33: a gradient, image,
// scrolling, parallax and animated backgrounds, tile layers, actors of every
// kind) booted as the game boots it, headless, each frame the application's
// whole frame (enter-frame event: tweens, the engine's steps) with the stage
// drawn on the offscreen GL context stretched over a 1920 x 1080 target, then
// finished (glFinish and a one-pixel read back). The scene's fade-in has
// ended before the first measured frame.
// llvmpipe draws on one thread (LP_NUM_THREADS=0 unless set). Reports the
// time of a frame (update and draw, and each alone) by minimum and median
// over the frames, and the median frame as a share of the 15.4 ms budget of
// a 65 Hz display (goal at most 0.25).
//
// The floor beside it: what llvmpipe needs to fill the scene's full-screen
// layers at all, the same stack with nothing else (an opaque image, then
// three images with clear pixels over the whole target, two of them at the
// scene's layer opacities 0.5 and 0.9), drawn by the same renderer in turn
// with the scene's frames. "floor_ms" and the scene's draw ÷ floor. And the
// same four layers blended on the CPU on one core (each image's pixel scaled
// up twice, source over at the layer's opacity, 8-bit integer arithmetic,
// clear pixels skipped and opaque ones copied),
// "blend_ms", in turn with the drawing without kept pictures:
// "unkept_over_blend". The frame's CPU time on this thread (llvmpipe on one
// thread draws on it), "frame_cpu_ms", and its median ÷ the budget,
// "cpu_budget_share": what a frame costs when the thread is not made to wait
// for the processor; "load_1min" is the machine's load when the run ended.
//
// And the same stage drawn again with each frame, in turn before and after
// it: with every part drawn and every image a whole quad (the renderer's kept
// pictures and cell maps off), "whole_ms", and the frame's draw ÷ that,
// "draw_over_whole"; with every part drawn (kept pictures off), "unkept_ms"
// and "draw_over_unkept". The pixels in which two drawings of a frame differ:
// by cell maps and by whole quads, "cells_pixels_differ"; from the kept
// picture and with every part drawn, "kept_pixels_differ" (after the warm-up
// and after the last frame, both from a kept picture of "kept_parts_checked"
// parts at least). 0 when both are exact. "kept_frames_share": the frames that
// started from a kept picture; "frame_ms_mean": the mean frame, the frames
// in which a kept part changed included.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/HeadlessMain.h"
#include "bench/Pairs.h"
#include "engine/Engine.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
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
constexpr double kWarmUpMs = 1000;
constexpr double kBudgetMs = 15.4;
constexpr double kFrameMs = 1000.0 / 65.0;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Layer {
    runtime::Ref<platform::BitmapData> image;  // half the target's size
    double alpha;
};

// The scene's full-screen layers: an opaque one, three with clear rows.
std::vector<Layer> floorLayers() {
    using platform::BitmapData;
    std::vector<Layer> layers;
    auto layer = [&](bool opaque, double alpha) {
        auto image = BitmapData::create(kWidth / 2, kHeight / 2, !opaque, 0xFF406080);
        if (!opaque)
            for (int y = 0; y < image->height(); y += 2) image->fillRect(platform::Rectangle(0, y, image->width(), 1), 0);
        layers.push_back({image, alpha});
    };
    layer(true, 1);
    layer(false, 0.5);
    layer(false, 1);
    layer(false, 0.9);
    return layers;
}

// The layers alone, each an image filling the target.
runtime::Ref<platform::Sprite> layerFloor(const std::vector<Layer>& layers) {
    auto root = runtime::make<platform::Sprite>();
    for (const Layer& l : layers) {
        auto b = runtime::make<platform::Bitmap>(l.image);
        b->setScaleX(2);
        b->setScaleY(2);
        b->setAlpha(l.alpha);
        root->addChild(b);
    }
    return root;
}

// A layer as a CPU compositor keeps it: premultiplied pixels, and its opacity
// out of 256.
struct Premultiplied {
    std::vector<std::uint32_t> pixels;
    std::int32_t width;
    std::uint32_t opacity;
};

std::vector<Premultiplied> premultiplied(const std::vector<Layer>& layers) {
    std::vector<Premultiplied> out;
    for (const Layer& l : layers) {
        Premultiplied p{l.image->pixels(), l.image->width(), static_cast<std::uint32_t>(l.alpha * 256 + 0.5)};
        for (std::uint32_t& c : p.pixels) {
            const std::uint32_t a = c >> 24;
            auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
            c = (a << 24) | ch(16) | ch(8) | ch(0);
        }
        out.push_back(std::move(p));
    }
    return out;
}

// The layers blended into `out` (premultiplied 0xAARRGGBB, kWidth x kHeight)
// on this thread, source over, two channels a multiply: each source pixel
// covers two by two target pixels (kWidth is even).
void blendLayers(const std::vector<Premultiplied>& layers, std::vector<std::uint32_t>& out) {
    std::fill(out.begin(), out.end(), 0xFF000000u);
    for (const Premultiplied& l : layers) {
        for (int y = 0; y < kHeight; ++y) {
            const std::uint32_t* s = l.pixels.data() + static_cast<std::size_t>(y / 2) * l.width;
            std::uint32_t* d = out.data() + static_cast<std::size_t>(y) * kWidth;
            for (int x = 0; x < kWidth; x += 2) {
                const std::uint32_t p = s[x >> 1];
                // What a compositor skips: clear pixels, and copies opaque ones.
                if (p < 0x01000000u) continue;
                if (p >= 0xFF000000u && l.opacity == 256) {
                    d[x] = d[x + 1] = p;
                    continue;
                }
                const std::uint32_t rb = ((p & 0x00FF00FFu) * l.opacity >> 8) & 0x00FF00FFu;
                const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * l.opacity >> 8) & 0x00FF00FFu;
                const std::uint32_t keep = 256 - (ag >> 16);
                for (int i = 0; i < 2; ++i) {
                    const std::uint32_t q = d[x + i];
                    const std::uint32_t qrb = ((q & 0x00FF00FFu) * keep >> 8) & 0x00FF00FFu;
                    const std::uint32_t qag = (((q >> 8) & 0x00FF00FFu) * keep >> 8) & 0x00FF00FFu;
                    d[x + i] = (rb + qrb) | ((ag + qag) << 8);
                }
            }
        }
    }
}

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
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        // The stage stretched over the target, as the window shows it.
        auto drawStage = [&] {
            target->bind();
            glViewport(0, 0, kWidth, kHeight);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer.renderWith(stage, kWidth, kHeight, stretch, nullptr, nullptr);
        };
        std::uint8_t px[4];
        double drawMs = 0;
        std::int32_t sceneCalls = 0, sceneKept = 0;
        game.app().setRenderHook([&](platform::Stage&) {
            const auto t0 = Clock::now();
            drawStage();
            glFinish();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            benchmark::DoNotOptimize(px[0]);
            drawMs += ms(t0, Clock::now());
            sceneCalls = renderer.drawCalls();
            sceneKept = renderer.keptParts();
        });
        game.app().advance(kWarmUpMs);
        const std::vector<Layer> layers = floorLayers();
        auto floorStack = layerFloor(layers);
        std::vector<std::uint32_t> blended(static_cast<std::size_t>(kWidth) * kHeight);
        const std::vector<Premultiplied> cpuLayers = premultiplied(layers);
        auto blendOnCpu = [&] {
            const auto t0 = Clock::now();
            blendLayers(cpuLayers, blended);
            benchmark::DoNotOptimize(blended.data());
            return ms(t0, Clock::now());
        };
        blendOnCpu();
        // The floor and the stage drawn again neither keep nor use a picture of the frame.
        auto drawFloor = [&] {
            renderer.setPrefixKeeping(false);
            const auto t0 = Clock::now();
            renderer.render(*floorStack, target.get(), 0xFF000000u);
            glFinish();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            benchmark::DoNotOptimize(px[0]);
            renderer.setPrefixKeeping(true);
            return ms(t0, Clock::now());
        };
        drawFloor();  // uploads
        // The same stage drawn with every part, with cell maps or every image whole.
        auto drawAgain = [&](bool cells) {
            renderer.setPrefixKeeping(false);
            renderer.setCellDrawing(cells);
            const auto t0 = Clock::now();
            drawStage();
            glFinish();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            benchmark::DoNotOptimize(px[0]);
            renderer.setCellDrawing(true);
            renderer.setPrefixKeeping(true);
            return ms(t0, Clock::now());
        };
        // Two drawings of one frame, pixel for pixel (they should not differ).
        auto readFrame = [&](bool kept, bool cells) {
            renderer.setPrefixKeeping(kept);
            renderer.setCellDrawing(cells);
            drawStage();
            renderer.setCellDrawing(true);
            renderer.setPrefixKeeping(true);
            return renderer.readPixels(0, 0, kWidth, kHeight);
        };
        auto differ = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
            std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
            for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
            return n;
        };
        const std::size_t pixelsDiffer = differ(readFrame(false, true), readFrame(false, false));
        std::size_t keptDiffer = 0;
        std::int32_t keptChecked = std::numeric_limits<std::int32_t>::max();
        auto checkKept = [&] {
            const std::vector<std::uint32_t> kept = readFrame(true, true);
            keptChecked = std::min(keptChecked, renderer.keptParts());
            keptDiffer += differ(kept, readFrame(false, true));
        };
        checkKept();
        std::vector<double> frameCpu;
        std::vector<double> frame, update, drawn, floorMs, overFloor, whole, overWhole, unkept, overUnkept, blend,
            unkeptOverBlend;
        std::size_t keptFrames = 0;
        double wholeMs = 0, unkeptMs = 0, blendMs = 0;
        while (static_cast<int>(frame.size()) < 4 * benchpairs::kPairs) {
            // the drawings again before the frame every other frame, after it otherwise
            const bool againFirst = frame.size() % 2 == 1;
            if (againFirst) {
                wholeMs = drawAgain(false);
                blendMs = blendOnCpu();
                unkeptMs = drawAgain(true);
            }
            drawMs = 0;
            const auto t0 = Clock::now();
            const double c0 = threadCpuMs();
            // one frame of the application's pacing (now and then none or two)
            const int ran = game.app().advance(kFrameMs);
            const auto t1 = Clock::now();
            const double c1 = threadCpuMs();
            if (ran != 1) continue;
            frameCpu.push_back(c1 - c0);
            drawn.push_back(drawMs);
            frame.push_back(ms(t0, t1));
            update.push_back(frame.back() - drawMs);
            keptFrames += sceneKept > 0;
            floorMs.push_back(drawFloor());
            overFloor.push_back(drawn.back() / floorMs.back());
            if (!againFirst) {
                unkeptMs = drawAgain(true);
                blendMs = blendOnCpu();
                wholeMs = drawAgain(false);
            }
            blend.push_back(blendMs);
            unkeptOverBlend.push_back(unkeptMs / blendMs);
            whole.push_back(wholeMs);
            overWhole.push_back(drawn.back() / wholeMs);
            unkept.push_back(unkeptMs);
            overUnkept.push_back(drawn.back() / unkeptMs);
        }
        checkKept();
        game.app().setRenderHook(nullptr);
        const double median = benchpairs::spreadOf(frame).median;
        state.SetIterationTime(median / 1000);
        benchpairs::report(state, "frame_ms", frame);
        benchpairs::report(state, "update_ms", update);
        benchpairs::report(state, "draw_ms", drawn);
        state.counters["budget_share"] = median / kBudgetMs;
        benchpairs::report(state, "frame_cpu_ms", frameCpu);
        state.counters["cpu_budget_share"] = benchpairs::spreadOf(frameCpu).median / kBudgetMs;
        double load[1] = {0};
        if (getloadavg(load, 1) == 1) state.counters["load_1min"] = load[0];
        state.counters["frame_ms_mean"] = std::accumulate(frame.begin(), frame.end(), 0.0) / frame.size();
        state.counters["kept_frames_share"] = static_cast<double>(keptFrames) / frame.size();
        benchpairs::report(state, "floor_ms", floorMs);
        benchpairs::report(state, "draw_over_floor", overFloor);
        state.counters["floor_budget_share"] = benchpairs::spreadOf(floorMs).median / kBudgetMs;
        state.counters["draw_calls"] = sceneCalls;
        benchpairs::report(state, "whole_ms", whole);
        benchpairs::report(state, "draw_over_whole", overWhole);
        benchpairs::report(state, "unkept_ms", unkept);
        benchpairs::report(state, "draw_over_unkept", overUnkept);
        benchpairs::report(state, "blend_ms", blend);
        benchpairs::report(state, "unkept_over_blend", unkeptOverBlend);
        state.counters["cells_pixels_differ"] = static_cast<double>(pixelsDiffer);
        state.counters["kept_pixels_differ"] = static_cast<double>(keptDiffer);
        state.counters["kept_parts_checked"] = keptChecked;
    }
}

BENCHMARK(BM_HeavySceneFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, QUARVEL_BUILD_DIR, {true, true});
}
