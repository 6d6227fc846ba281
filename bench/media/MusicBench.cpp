// The game's music loops on the audio thread: the CPU time the thread spends
// on a second of music, streamed by the mixer (Vorbis decoded and converted
// as it plays) and kept decoded (LoopedMusic: copied), in alternating pairs;
// and what keeping a track costs when it is loaded.
//
// SDL's disk driver with no delay writes every mixer call to /dev/null as fast
// as the thread goes, so the thread's time (from /proc) over the bytes the
// mixer gave (counted after each mix) is the work of a second of sound without
// the waits of a real device.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/Pairs.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/sdl/LoopedMusic.h"
#include "platform/media/Sound.h"

using namespace platform;

namespace {

std::string musicFile(int id) {
    const char* dir = std::getenv("QUARVEL_BINARY_DIR");
    return std::string(dir ? dir : QUARVEL_BUILD_DIR) + "/assets/music/sound-" + std::to_string(id) + ".ogg";
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::atomic<std::uint64_t> g_mixedBytes{0};

extern "C" void SDLCALL countMixed(void*, Uint8*, int len) { g_mixedBytes += static_cast<std::uint64_t>(len); }

// Nanoseconds the audio thread has run.
std::uint64_t audioThreadNs() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) != 0) continue;
        std::ifstream stat(task.path() / "schedstat");
        std::uint64_t ns = 0;
        stat >> ns;
        return ns;
    }
    return 0;
}

// The audio thread's nanoseconds per second of sound over `wallMs`.
double nsPerSecondOfSound(double wallMs) {
    const std::uint64_t t0 = audioThreadNs(), b0 = g_mixedBytes.load();
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wallMs));
    const std::uint64_t t1 = audioThreadNs(), b1 = g_mixedBytes.load();
    const double seconds = static_cast<double>(b1 - b0) / (AudioDevice::kFrequency * 4.0);
    return seconds > 0 ? static_cast<double>(t1 - t0) / seconds : 0;
}

void openSpinningDevice() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    AudioDevice::ensureOpen();
    Mix_SetPostMix(countMixed, nullptr);
}

// Pairs of the same track looping at the game's music volume, streamed by
// the mixer then kept (the order swapped every pair): kept over streamed.
void BM_MusicSecond(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    openSpinningDevice();
    const std::vector<std::uint8_t> bytes = readFile(musicFile(id));
    Mix_Music* streamed = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    runtime::Ref<Sound> kept = Sound::fromBytes(bytes, true);
    if (!streamed || !kept || !kept->musicInMemory()) {
        state.SkipWithError("the track cannot be opened both ways");
        return;
    }
    const int level = MIX_MAX_VOLUME / 4;
    auto streamedSide = [&] {
        Mix_VolumeMusic(level);
        Mix_PlayMusic(streamed, -1);
        const double ns = nsPerSecondOfSound(400);
        Mix_HaltMusic();
        return ns;
    };
    runtime::Ref<SoundChannel> channel;
    auto keptSide = [&] {
        channel = kept->play(0, 100000000, runtime::make<SoundTransform>(0.25, 0.0));
        const double ns = nsPerSecondOfSound(400);
        channel->stop();
        MainThreadQueue::drain();
        return ns;
    };
    // A short warm-up of both, then 10 pairs unless QUARVEL_BENCH_PAIRS says.
    streamedSide();
    keptSide();
    const int pairs = std::getenv("QUARVEL_BENCH_PAIRS") ? benchpairs::kPairs : 10;
    std::vector<double> keptNs, streamedNs;
    for (auto _ : state)
        benchpairs::alternate(pairs, [&] { keptNs.push_back(keptSide()); },
                              [&] { streamedNs.push_back(streamedSide()); });
    benchpairs::report(state, "kept_over_streamed", benchpairs::ratios(keptNs, streamedNs));
    benchpairs::report(state, "kept_us_per_s", keptNs, 1e-3);
    benchpairs::report(state, "streamed_us_per_s", streamedNs, 1e-3);
    Mix_FreeMusic(streamed);
    AudioDevice::close();
}
BENCHMARK(BM_MusicSecond)->Arg(120)->Arg(122)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeping a track: one decode and five passes through the converter, at load.
void BM_MusicRender(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = readFile(musicFile(static_cast<int>(state.range(0))));
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::shared_ptr<const LoopedMusic> music;
    for (auto _ : state) {
        std::string why;
        music = LoopedMusic::render(bytes, AudioDevice::kFrequency, AUDIO_S16SYS, 2, AudioDevice::kChunkFrames, why);
        if (!music) state.SkipWithError(why.c_str());
    }
    if (music) {
        state.counters["track_ms"] = music->lengthMs();
        state.counters["held_kb"] = static_cast<double>(music->bytesHeld()) / 1024;
    }
}
BENCHMARK(BM_MusicRender)->DenseRange(120, 123)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
