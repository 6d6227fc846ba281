// One frame of each scene transition at 1280 x 960 (a 640 x 480 screen at
// scale 2) against a plain frame of the same scene, drawn in turn in the same
// run on the offscreen GL context. A scene frame is a full-screen background
// image and 400 rotated sprites from one sheet; a transition frame is the same
// frame with the transition's draw and its overlay, half way through its time.
// Each benchmark reports the minimum and median over pairs (in turn, the order
// swapped every pair) of transition frame / plain frame (goal <= 1.5), on one
// llvmpipe thread unless LP_NUM_THREADS says otherwise.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Pairs.h"
#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/run/RunValues.h"
#include "engine/utils/Random.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"
#include "platform/tween/Actuate.h"

namespace {

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

constexpr int kScreenW = 640, kScreenH = 480, kScale = 2;
constexpr int kW = kScreenW * kScale, kH = kScreenH * kScale;
constexpr int kSprites = 400;

std::map<std::string, benchpairs::Spread>& ratios() {
    static std::map<std::string, benchpairs::Spread> m;
    return m;
}

// The GL context, the renderer and an engine with its display stack.
class Stage {
public:
    bool init() {
        platform::GLContextOptions o;
        o.width = kW;
        o.height = kH;
        o.visible = false;
        o.vsync = false;
        ctx_ = platform::GLContext::create(o);
        if (!ctx_) return false;
        renderer_ = std::make_unique<platform::Renderer>(*ctx_);
        if (!renderer_->ok()) return false;
        RunValues::screenWidth = kScreenW;
        RunValues::screenHeight = kScreenH;
        RunValues::screenWidthHalf = kScreenW / 2;
        RunValues::screenHeightHalf = kScreenH / 2;
        RunValues::SCALE = kScale;
        engine_ = make<Engine>();
        engine_->colorLayer = make<platform::Shape>();
        engine_->colorLayer->graphics().beginFill(0x203040);
        engine_->colorLayer->graphics().drawRect(0, 0, kW, kH);
        engine_->colorLayer->graphics().endFill();
        engine_->master = make<platform::Sprite>();
        engine_->transitionLayer = make<platform::Sprite>();
        root_ = make<platform::Sprite>();
        root_->addChild(engine_->colorLayer);
        root_->addChild(engine_->master);
        root_->addChild(engine_->transitionLayer);
        Engine::root = root_;

        auto back = platform::BitmapData::create(kW, kH, true, 0);
        auto& px = back->pixelsMutable();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                px[static_cast<std::size_t>(y) * kW + x] =
                    0xFF000000u | ((x * 255 / kW) << 16) | ((y * 255 / kH) << 8) | ((x ^ y) & 0x3F);
        back->markChanged();
        engine_->master->addChild(make<platform::Bitmap>(back));

        auto image = platform::BitmapData::create(128, 64, true, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                double dx = (x % 64) - 31.5, dy = y - 31.5;
                double a = std::clamp(32.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                image->setPixel32(x, y, (static_cast<std::uint32_t>(a * 255) << 24) | (x < 64 ? 0xFFA040 : 0x40C0FF));
            }
        sheet_ = make<platform::Tilesheet>(image);
        platform::Point centre(32, 32);
        sheet_->addTileRect(platform::Rectangle(0, 0, 64, 64), &centre);
        sheet_->addTileRect(platform::Rectangle(64, 0, 64, 64), &centre);
        sprites_ = make<platform::Shape>();
        engine_->master->addChild(sprites_);
        std::uint32_t seed = 99;
        auto rnd = [&] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1 << 24);
        };
        data_.resize(kSprites * 4);
        for (int i = 0; i < kSprites; ++i) {
            data_[i * 4] = rnd() * kW;
            data_[i * 4 + 1] = rnd() * kH;
            data_[i * 4 + 2] = rnd() < 0.5 ? 0 : 1;
            data_[i * 4 + 3] = rnd() * 6.28;
        }
        return true;
    }

    // One frame of the scene, with the transition's draw when there is one.
    void frame(Transition* t) {
        for (int i = 0; i < kSprites; ++i) data_[i * 4 + 3] += 0.01;
        sprites_->graphics().clear();
        sheet_->drawTiles(sprites_->graphics(), data_, false, platform::Tilesheet::TILE_ROTATION);
        engine_->transitionLayer->setVisible(t != nullptr);
        // A plain frame draws the whole scene; a transition hides what its
        // overlay covers again in its draw.
        if (!t) {
            engine_->colorLayer->setVisible(true);
            engine_->master->setVisible(true);
        }
        if (t) t->draw(Dynamic());
        renderer_->render(*root_, nullptr, 0xFF000000u);
        glFinish();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px_);
        benchmark::DoNotOptimize(px_[0]);
    }

    Engine& engine() { return *engine_; }

    ~Stage() {
        platform::Actuate::reset();
        if (engine_) {
            engine_->transitionLayer = nullptr;
            engine_->master = nullptr;
        }
        Engine::root = nullptr;
        Engine::engine = nullptr;
        Script::engine = nullptr;
        engine_ = nullptr;
        root_ = nullptr;
        sprites_ = nullptr;
        sheet_ = nullptr;
        renderer_.reset();
    }

private:
    std::unique_ptr<platform::GLContext> ctx_;
    std::unique_ptr<platform::Renderer> renderer_;
    Ref<Engine> engine_;
    Ref<platform::Sprite> root_;
    Ref<platform::Shape> sprites_;
    Ref<platform::Tilesheet> sheet_;
    std::vector<double> data_;
    std::uint8_t px_[4];
};

using Make = std::function<Ref<Transition>(Engine&)>;

// Plain and transition frames in pairs, the order swapped every pair; the
// benchmark's time is the transition frame's median, "ratio_min" and
// "ratio_median" those of the pairs' transition frame / plain frame.
void runPaired(benchmark::State& state, const std::string& name, const Make& make) {
    Stage stage;
    if (!stage.init()) {
        state.SkipWithError("no GL context (SDL offscreen driver / EGL unavailable)");
        return;
    }
    double now = 0;
    platform::Actuate::setTimeSource([&now] { return now; });
    Random::seed(1);
    Ref<Transition> t = make(stage.engine());
    t->start();
    now = 500;  // half way through a one-second transition
    platform::Actuate::update();
    for (int i = 0; i < 3; ++i) {
        stage.frame(nullptr);
        stage.frame(t.get());
    }
    auto timed = [&](Transition* with, std::vector<double>& out) {
        const auto a = std::chrono::steady_clock::now();
        stage.frame(with);
        out.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    };
    std::vector<double> plain, with;
    for (auto _ : state) {
        benchpairs::alternate(
            benchpairs::kPairs, [&] { timed(nullptr, plain); }, [&] { timed(t.get(), with); });
        state.SetIterationTime(benchpairs::spreadOf(with).median);
    }
    t->cleanup();
    platform::Actuate::setTimeSource(nullptr);
    const std::vector<double> r = benchpairs::ratios(with, plain);
    benchpairs::report(state, "ratio", r);
    benchpairs::report(state, "plain_ms", plain, 1000);
    ratios()[name] = benchpairs::spreadOf(r);
}

void registerTransitionBenchmarks() {
    const std::vector<std::pair<std::string, Make>> kinds = {
        {"FadeIn", [](Engine&) { return make<FadeInTransition>(1.0); }},
        {"Crossfade", [](Engine&) { return make<CrossfadeTransition>(Engine::root, 1.0); }},
        {"RectangleIn", [](Engine&) { return make<RectangleTransition>(Dynamic("in"), 1.0, 0xFF000000); }},
        {"CircleIn", [](Engine&) { return make<CircleTransition>(Dynamic("in"), 1.0); }},
        {"BlindsOut", [](Engine&) { return make<BlindsTransition>(Dynamic("out"), 1.0, 10, 0xFF000000); }},
        {"BubblesIn", [](Engine&) { return make<BubblesTransition>(Dynamic("in"), 1.0); }},
        {"BubblesOut", [](Engine&) { return make<BubblesTransition>(Dynamic("out"), 1.0); }},
        {"SlideLeft",
         [](Engine& e) { return make<SlideTransition>(e.master, e.colorLayer, 1.0, Dynamic("left")); }},
        {"Pixelize2", [](Engine&) { return make<PixelizeTransition>(1.0, 2, 2); }},
        {"Pixelize15", [](Engine&) { return make<PixelizeTransition>(1.0, 15, 15); }},
    };
    for (const auto& [name, make] : kinds) {
        benchmark::RegisterBenchmark(("BM_Transition/" + name).c_str(),
                                     [name, make](benchmark::State& s) { runPaired(s, name, make); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // llvmpipe on one thread, whatever the machine has.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_transitions: no video: %s\n", SDL_GetError());
        return 1;
    }
    registerTransitionBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (auto& [name, ratio] : ratios())
        std::printf("ratio %s / plain frame at %dx%d: min %.3f, median %.3f of %d pairs (goal <= 1.5)\n",
                    name.c_str(), kW, kH, ratio.min, ratio.median, benchpairs::kPairs);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
