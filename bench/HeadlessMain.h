#pragma once
// The start of the benchmarks that boot the engine on generated data: the
// build's data folder (unless QUARVEL_BINARY_DIR names another), SDL's silent
// disk audio, and, where the benchmark draws, the offscreen video driver.
// Values already in the environment win.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchmain {

struct Drivers {
    bool offscreenVideo = true;
    // llvmpipe on one thread (the frame budgets are measured so).
    bool oneRasterThread = false;
    // The disk audio driver at the sound's real rate (with no delay it spins
    // a thread of its own, which a figure of the whole process would count).
    bool realRateAudio = false;
};

inline void setHeadlessEnvironment(const char* buildDir, Drivers d) {
    setenv("QUARVEL_BINARY_DIR", buildDir, 0);
    if (d.oneRasterThread) setenv("LP_NUM_THREADS", "0", 0);
    if (d.offscreenVideo) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    if (!d.realRateAudio) setenv("SDL_DISKAUDIODELAY", "0", 0);
}

// Runs the registered benchmarks, through `reporter` when given.
inline int run(int argc, char** argv, const char* buildDir, Drivers d,
               benchmark::BenchmarkReporter* reporter = nullptr) {
    setHeadlessEnvironment(buildDir, d);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchmain
