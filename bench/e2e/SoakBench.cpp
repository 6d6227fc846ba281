// The fixture set's physics scene run for a long time as the game runs it (headless,
// no drawing): every second of game time a crate is taken from the pool (made
// when none is free) and the one of the second before goes back to it; with
// the second argument 1, also a crate is made new each second and the one of
// the second before is removed for good; with the third argument 1, every
// frame is also drawn on the offscreen GL context. Reports the resident
// memory after a warm-up and at the end, with the samples in between, over
// 100,000 fixed steps (1,000 s of game time).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/HeadlessMain.h"
#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Group.h"
#include "platform/app/Application.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Renderer.h"
#include "runtime/IntMap.h"
#include "tests/support/GameBoot.h"
#include "tests/support/OffscreenGL.h"

namespace {

using quarvel::Actor;
using quarvel::Engine;
using runtime::Dynamic;
using runtime::Ref;

constexpr std::int32_t kPhysicsScene = 34;
constexpr std::int32_t kCrateType = 10;
constexpr long kWarmUpSteps = 2000;

double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_PhysicsSceneSoak(benchmark::State& state) {
    const long target = state.range(0);
    const bool makeAndRemove = state.range(1) != 0;
    const bool drawn = state.range(2) != 0;
    for (auto _ : state) {
        testsupport::GameBoot game;
        const std::string failure = game.start(kPhysicsScene, drawn, testsupport::EngineHarness::fixtureData());
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        std::unique_ptr<platform::RenderTarget> frameTarget;
        if (drawn) {
            const platform::WindowConfig& c = game.app().config();
            if (game.hasGL()) testsupport::sharedGLContext()->makeCurrent();
            frameTarget = game.hasGL() ? platform::RenderTarget::create(c.width, c.height) : nullptr;
            if (!frameTarget) {
                state.SkipWithError("no offscreen GL context");
                return;
            }
        }
        // The stage drawn as the window would show it (nothing read back); the
        // frame is finished as a buffer swap finishes it, else the driver
        // keeps queueing the frames' commands.
        auto drawFrame = [&] {
            if (!frameTarget) return;
            game.harness.frames()->renderer().render(*game.app().stage(), frameTarget.get(), 0xFF000000u);
            glFinish();
        };
        Engine& engine = *Engine::engine;
        Ref<quarvel::ActorType> crate =
            quarvel::Data::instance ? quarvel::Data::instance->resourceAs<quarvel::ActorType>(kCrateType) : nullptr;
        if (!crate) {
            state.SkipWithError("the sample data has no crate type");
            return;
        }
        long steps = 0;
        engine.whenUpdatedListeners->push(Dynamic(runtime::fn([&steps](runtime::Args) {
            ++steps;
            return Dynamic();
        })));

        Ref<Actor> pooled, made;
        long second = 0;
        // One second of game time: the crates of the second before leave, two new ones drop.
        auto oneSecond = [&] {
            if (pooled) engine.actors().recycleActor(pooled);
            const double x = 200 + static_cast<double>(second % 8) * 40;
            pooled = engine.actors().getRecycledActorOfType(crate, x, 40, 0);
            if (makeAndRemove) {
                if (made) engine.actors().removeActor(made);
                made = engine.actors().createActorOfType(crate, x + 8, 0, engine.layers().getTopLayer());
            }
            ++second;
            const long until = steps + 100;
            while (steps < until) {
                game.harness.run(Engine::STEP_SIZE);
                drawFrame();
            }
        };

        while (steps < kWarmUpSteps) oneSecond();
        const double start = residentMB();
        std::vector<double> samples;
        const long stride = (target - kWarmUpSteps) / 4;
        long nextSample = steps + stride;
        while (steps < target) {
            oneSecond();
            if (steps >= nextSample) {
                samples.push_back(residentMB());
                nextSample += stride;
            }
        }
        const double end = residentMB();
        state.counters["steps"] = static_cast<double>(steps);
        state.counters["rss_start_MB"] = start;
        state.counters["rss_end_MB"] = end;
        state.counters["rss_growth_MB"] = end - start;
        state.counters["actors_alive"] = static_cast<double>(engine.allActors.size());
        double members = 0;
        for (const auto& [id, g] : engine.groups)
            if (auto group = runtime::cast<quarvel::Group>(g)) members += group->list ? group->list->length() : 0;
        state.counters["group_members"] = members;
        auto listLength = [&](const Ref<runtime::IntMap>& m) {
            Ref<runtime::Array> list = m ? m->get(kCrateType).asArray() : nullptr;
            return list ? static_cast<double>(list->length()) : 0.0;
        };
        state.counters["crates_listed"] = listLength(engine.actorsOfType);
        state.counters["crates_pooled"] = listLength(engine.recycledActorsOfType);
        std::string line = "resident MB after warm-up ";
        line += std::to_string(start);
        line += ", then";
        for (double s : samples) {
            line += ' ';
            line += std::to_string(s);
        }
        state.SetLabel(line);
        std::fprintf(stderr, "%s; end %.1f MB after %ld steps (%ld seconds)\n", line.c_str(), end, steps, second);
    }
}

BENCHMARK(BM_PhysicsSceneSoak)
    ->Args({100000, 0, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 0, 1})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, QUARVEL_BUILD_DIR, {false, false});
}
