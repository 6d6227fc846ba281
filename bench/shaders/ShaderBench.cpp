// A frame at 1280x960 (a full-screen picture and 500 sprites) drawn plainly and
// through a chain of two effects on the offscreen context: grey then blur (nine
// linear samples a pixel), and grey then tint (one each).
// The two kinds of frame are drawn in pairs, in alternating order, so both meet
// the same machine load; the counters give the chain's cost per plain frame,
// from the minimum and the median of the pairs. Each frame ends with a
// one-pixel read back so that both measure finished work.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/graphics/shaders/ShaderEffects.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"

namespace {

using runtime::make;
using runtime::Ref;

constexpr int kWidth = 1280, kHeight = 960;
constexpr int kPairs = 40;

struct Scene {
    std::unique_ptr<platform::GLContext> context;
    std::unique_ptr<platform::Renderer> renderer;
    Ref<platform::Sprite> plain, shaded;
    Ref<quarvel::BasicShader> grey, second;

    bool init() {
        platform::GLContextOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.visible = false;
        o.vsync = false;
        context = platform::GLContext::create(o);
        if (!context) return false;
        renderer = std::make_unique<platform::Renderer>(*context);
        if (!renderer->ok()) return false;
        auto picture = make<platform::BitmapData>(kWidth, kHeight, false, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture->setPixel32(x, y, 0xFF000000u | ((x * 255 / kWidth) << 16) | ((y * 255 / kHeight) << 8) | 0x40);
        auto dot = make<platform::BitmapData>(24, 24, true, 0xC0FFFFFFu);
        auto build = [&] {
            auto root = make<platform::Sprite>();
            root->addChild(make<platform::Bitmap>(picture));
            for (int i = 0; i < 500; ++i) {
                auto b = make<platform::Bitmap>(dot);
                b->setX((i * 97) % kWidth);
                b->setY((i * 61) % kHeight);
                b->setRotation(i * 7.0);
                root->addChild(b);
            }
            return root;
        };
        plain = build();
        shaded = build();
        grey = make<quarvel::GrayscaleShader>();
        return grey->model->builtAsAsked();
    }

    // The chain grey -> second -> screen at the top of the shaded tree.
    bool chain(const Ref<quarvel::BasicShader>& next) {
        if (second) {
            shaded->removeChild(second->model);
            shaded->removeChild(grey->model);
        }
        second = next;
        grey->model->set_to(second->model);
        shaded->addChild(grey->model);
        shaded->addChild(second->model);
        return second->model->builtAsAsked();
    }

    double frame(bool withShaders) {
        auto start = std::chrono::steady_clock::now();
        if (withShaders) grey->model->capture();
        renderer->render(withShaders ? *shaded : *plain);
        std::uint8_t px[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

Scene& scene() {
    static Scene s;
    static bool ok = s.init();
    if (!ok) std::abort();
    return s;
}

// Times `frame(false)` against `frame(true)` in pairs of alternating order.
template <class Frame>
void pairFrames(benchmark::State& state, Frame frame) {
    frame(false);
    frame(true);
    for (auto _ : state) {
        std::vector<double> ratios;
        std::vector<double> plain, shaded;
        for (int i = 0; i < kPairs; ++i) {
            double a, b;
            if (i % 2) {
                b = frame(true);
                a = frame(false);
            } else {
                a = frame(false);
                b = frame(true);
            }
            plain.push_back(a);
            shaded.push_back(b);
            ratios.push_back(b / a);
        }
        std::sort(ratios.begin(), ratios.end());
        std::sort(plain.begin(), plain.end());
        std::sort(shaded.begin(), shaded.end());
        state.counters["plain_ms_median"] = plain[kPairs / 2];
        state.counters["shaded_ms_median"] = shaded[kPairs / 2];
        state.counters["ratio_median"] = ratios[kPairs / 2];
        state.counters["ratio_min"] = ratios.front();
        state.counters["ratio_of_minimums"] = shaded.front() / plain.front();
    }
}

void BM_GreyThenBlur(benchmark::State& state) {
    Scene& s = scene();
    if (!s.chain(make<quarvel::BlurShader>())) return state.SkipWithError("the blur does not build");
    pairFrames(state, [&](bool shaded) { return s.frame(shaded); });
}
BENCHMARK(BM_GreyThenBlur)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GreyThenTint(benchmark::State& state) {
    Scene& s = scene();
    if (!s.chain(make<quarvel::TintShader>(0xFF8000, 0.3))) return state.SkipWithError("the tint does not build");
    pairFrames(state, [&](bool shaded) { return s.frame(shaded); });
}
BENCHMARK(BM_GreyThenTint)->Iterations(1)->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();
