#pragma once
// The reference the physics benchmarks time against: bare Box2D with the same
// bodies, and the three benchmarks of a comparison (the bare world, the
// subject, and the two in turn as a ratio).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/Pairs.h"

namespace benchbox2d {

// A world with gravity (0, 10) and no sleeping, the bodies `layout` makes
// (it calls make(type, x, y, group) for each: 1 x 1 boxes of density 1),
// stepped `steps` times by 0.01 s (ClearForces after each step where asked);
// the seconds the steps took.
template <class Layout>
double runBare(Layout&& layout, int steps, bool clearForces) {
    b2World world({0, 10});
    world.SetAllowSleeping(false);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    layout([&](b2BodyType type, float x, float y, int) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        b2Body* b = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        b->CreateFixture(&fd);
    });
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        world.Step(0.01f, 3, 3);
        if (clearForces) world.ClearForces();
    }
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(world.GetContactCount());
    return std::chrono::duration<double>(t1 - t0).count();
}

// Registers "BM_BareBox2D" (bare), `subjectBench` (subject), two iterations
// each, and "BM_Ratio": the two in turn, the order swapped every pair,
// benchpairs::kPairs pairs; subject / bare pair by pair ("ratio"), with each
// one's time per step ("bare_step_us", "<subject>_step_us"), minimum and
// median. Each run gives its seconds for `steps` steps. Call once, before
// the benchmarks run.
inline bool registerAgainstBare(const char* subjectBench, const std::string& subject, int steps, double (*bare)(),
                                double (*run)()) {
    benchmark::RegisterBenchmark("BM_BareBox2D", [bare](benchmark::State& state) {
        for (auto _ : state) state.SetIterationTime(bare());
    })->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(subjectBench, [run](benchmark::State& state) {
        for (auto _ : state) state.SetIterationTime(run());
    })->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Ratio", [bare, run, subject, steps](benchmark::State& state) {
        for (auto _ : state) {
            std::vector<double> bareTimes, subjectTimes;
            benchpairs::alternate(
                benchpairs::kPairs, [&] { bareTimes.push_back(bare()); }, [&] { subjectTimes.push_back(run()); });
            state.SetIterationTime(benchpairs::spreadOf(subjectTimes).median);
            benchpairs::report(state, "bare_step_us", bareTimes, 1e6 / steps);
            benchpairs::report(state, subject + "_step_us", subjectTimes, 1e6 / steps);
            benchpairs::report(state, "ratio", benchpairs::ratios(subjectTimes, bareTimes));
        }
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}

}  // namespace benchbox2d
