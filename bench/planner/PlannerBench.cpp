// The planner's search for the least-turn three-star route of each built-in
// level of the table, on the model alone (what the routes test spends before
// the engine plays the route); "states" counts the resting states searched.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/datagen/Levels.h"
#include "tools/planner/Planner.h"

namespace {

void planLevel(benchmark::State& state, int scene) {
    std::string error;
    const quarvel::planner::LevelWorld world = quarvel::planner::worldOfScene(scene, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const quarvel::planner::Planner planner(world);
    std::int64_t states = 0;
    for (auto _ : state) {
        const quarvel::planner::Plan plan = planner.plan(planner.restingStart());
        benchmark::DoNotOptimize(plan.turns);
        states = plan.states;
    }
    state.counters["states"] = static_cast<double>(states);
}

const bool registered = [] {
    for (const auto& [file, text] : quarvel::datagen::builtInLevels()) {
        std::string error;
        const quarvel::datagen::Level level = quarvel::datagen::parseLevel(text, file, error);
        // the table's levels: "NN-name.level" (and the first tutorial and pan under their old names)
        const bool table = (!file.empty() && file[0] >= '0' && file[0] <= '9') || level.header.scene == 29 ||
                           level.header.scene == 32;
        if (!error.empty() || level.header.hub || !table) continue;
        const int scene = level.header.scene;
        benchmark::RegisterBenchmark(("plan/" + file).c_str(), [scene](benchmark::State& s) { planLevel(s, scene); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
