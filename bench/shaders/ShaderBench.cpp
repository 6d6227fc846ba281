// A frame at 1280x960 (a full-screen picture and 500 sprites) drawn plainly and
// through a chain of two effects on the offscreen context: grey then blur (nine
// linear samples a pixel), and grey then tint (one each); and the same scene
// through the same two passes in plain GL (RawPasses.h), the yardstick.
// The three kinds of frame are drawn in rounds, in an order that turns every
// round, so all meet the same machine load; the counters give the chain's cost
// per plain frame and per raw chain, from the minimum and the median of the
// rounds. Each frame ends with a one-pixel read back so that all measure
// finished work; the chain's and the raw chain's whole pictures are compared
// once (the largest difference of a channel, 0 when the passes draw alike).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/shaders/RawPasses.h"
#include "engine/graphics/shaders/ShaderEffects.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"

namespace {

using runtime::make;
using runtime::Ref;

constexpr int kWidth = 1280, kHeight = 960;
constexpr int kPairs = 42;

struct Scene {
    std::unique_ptr<platform::GLContext> context;
    std::unique_ptr<platform::Renderer> renderer;
    Ref<platform::Sprite> plain, shaded;
    Ref<quarvel::BasicShader> grey, second;
    benchraw::RawPasses raw;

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

    // The chain grey -> second -> screen at the top of the shaded tree, and
    // the raw chain of the same programs.
    bool chain(const Ref<quarvel::BasicShader>& next, const benchraw::Pass& rawSecond) {
        if (!raw.build(kWidth, kHeight, {{benchraw::kGrey, {}}, rawSecond})) return false;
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

    enum Kind { Plain, Chain, Raw };

    double frame(Kind kind) {
        auto start = std::chrono::steady_clock::now();
        if (kind == Chain) grey->model->capture();
        if (kind == Raw) {
            glBindFramebuffer(GL_FRAMEBUFFER, raw.sceneFramebuffer());
            glViewport(0, 0, kWidth, kHeight);
            glClear(GL_COLOR_BUFFER_BIT);
            platform::captureNextFrame({raw.sceneFramebuffer(), kWidth, kHeight});
        }
        renderer->render(kind == Chain ? *shaded : *plain);
        if (kind == Raw) raw.draw();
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

// The largest difference of a channel between the chain's picture and the raw chain's.
int pictureDifference(Scene& s) {
    auto picture = [&](Scene::Kind kind) {
        s.frame(kind);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    const std::vector<std::uint8_t> chain = picture(Scene::Chain), raw = picture(Scene::Raw);
    int most = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) most = std::max(most, std::abs(chain[i] - raw[i]));
    return most;
}

// Times the three kinds of frame in rounds, the order turning every round.
void roundsOfFrames(benchmark::State& state, Scene& s) {
    constexpr Scene::Kind kOrders[6][3] = {{Scene::Plain, Scene::Chain, Scene::Raw}, {Scene::Raw, Scene::Chain, Scene::Plain},
                                           {Scene::Chain, Scene::Raw, Scene::Plain}, {Scene::Plain, Scene::Raw, Scene::Chain},
                                           {Scene::Raw, Scene::Plain, Scene::Chain}, {Scene::Chain, Scene::Plain, Scene::Raw}};
    s.frame(Scene::Plain);
    s.frame(Scene::Chain);
    s.frame(Scene::Raw);
    const int difference = pictureDifference(s);
    for (auto _ : state) {
        std::vector<double> times[3];
        std::vector<double> overPlain, overRaw, rawOverPlain;
        for (int i = 0; i < kPairs; ++i) {
            double t[3];
            for (Scene::Kind k : kOrders[i % 6]) t[k] = s.frame(k);
            for (int k = 0; k < 3; ++k) times[k].push_back(t[k]);
            overPlain.push_back(t[Scene::Chain] / t[Scene::Plain]);
            overRaw.push_back(t[Scene::Chain] / t[Scene::Raw]);
            rawOverPlain.push_back(t[Scene::Raw] / t[Scene::Plain]);
        }
        for (auto& v : times) std::sort(v.begin(), v.end());
        std::sort(overPlain.begin(), overPlain.end());
        std::sort(overRaw.begin(), overRaw.end());
        std::sort(rawOverPlain.begin(), rawOverPlain.end());
        state.counters["plain_ms_median"] = times[Scene::Plain][kPairs / 2];
        state.counters["shaded_ms_median"] = times[Scene::Chain][kPairs / 2];
        state.counters["raw_ms_median"] = times[Scene::Raw][kPairs / 2];
        state.counters["ratio_median"] = overPlain[kPairs / 2];
        state.counters["ratio_min"] = overPlain.front();
        state.counters["ratio_of_minimums"] = times[Scene::Chain].front() / times[Scene::Plain].front();
        state.counters["raw_ratio_median"] = rawOverPlain[kPairs / 2];
        state.counters["over_raw_median"] = overRaw[kPairs / 2];
        state.counters["over_raw_min"] = overRaw.front();
        state.counters["over_raw_of_minimums"] = times[Scene::Chain].front() / times[Scene::Raw].front();
        state.counters["raw_max_difference"] = difference;
    }
}

void BM_GreyThenBlur(benchmark::State& state) {
    Scene& s = scene();
    if (!s.chain(make<quarvel::BlurShader>(), {benchraw::kBlur, {{"radius", 2}, {"dirx", 1}, {"diry", 1}}}))
        return state.SkipWithError("the blur does not build");
    roundsOfFrames(state, s);
}
BENCHMARK(BM_GreyThenBlur)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GreyThenTint(benchmark::State& state) {
    Scene& s = scene();
    if (!s.chain(make<quarvel::TintShader>(0xFF8000, 0.3),
                 {benchraw::kTint, {{"amount", 0.3f}, {"red", 1}, {"green", 128 / 255.0f}, {"blue", 0}}}))
        return state.SkipWithError("the tint does not build");
    roundsOfFrames(state, s);
}
BENCHMARK(BM_GreyThenTint)->Iterations(1)->Unit(benchmark::kMillisecond);


}  // namespace

BENCHMARK_MAIN();
