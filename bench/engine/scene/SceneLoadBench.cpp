// Scene load against the raw parse of the same files: the heavy scene 33 of
// the fixture set, booted headless as the game boots it, then loaded again
// and again (the engine's cleanup and loadScene) in turn with the raw work:
//  - cold: every atlas unloaded and the image cache emptied before the load,
//    so its images are decoded again; the raw side reads and parses the
//    scene XML (pugixml), reads the tile file and decodes each PNG the cold
//    load opened (found with inotify on the first cold load);
//  - warm: a reload with the images cached; the raw side the XML and the tile
//    file only, as the reload decodes nothing.
// Reports load / raw pair by pair (goal at most 2.0 each), minimum and median.
// Instruction counts, one pair: QUARVEL_BENCH_PAIRS=1 under callgrind with
// --dump-before='quarvel::Engine::cleanup()' --dump-after='quarvel::Engine::loadScene(int)'
// --dump-before='*rawParse*' gives the cold load in part 5, its raw work in
// part 7, the warm load in part 8 and its raw work in part 10.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/HeadlessMain.h"
#include "bench/Pairs.h"
#include "engine/Engine.h"
#include "engine/models/Data.h"
#include "engine/models/scene/Scene.h"
#include "engine/run/RunValues.h"
#include "platform/assets/Assets.h"
#include "runtime/IntMap.h"
#include "tests/support/GameBoot.h"

namespace {

using quarvel::Engine;
namespace fs = std::filesystem;

constexpr std::int32_t kHeavyScene = 33;

double secondsOf(auto&& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Every atlas unloaded and the image cache emptied: the next load decodes its images.
void forgetImages(Engine& e) {
    quarvel::Data* d = quarvel::Data::get();
    if (!d) return;
    if (e.loadedAtlases) {
        std::vector<std::int32_t> ids;
        for (const auto& [id, v] : e.loadedAtlases->entries) ids.push_back(id);
        for (std::int32_t id : ids) d->unloadAtlas(id);
        e.loadedAtlases->entries.clear();
    }
    d->resourceAssets = runtime::make<runtime::Map>();
}

void reload(Engine& e) {
    e.cleanup();
    e.loadScene(kHeavyScene);
}

// The image files a piece of work opens in the graphics folder, in order.
std::vector<fs::path> imagesOpenedBy(const fs::path& folder, auto&& work) {
    std::vector<fs::path> files;
    const int fd = inotify_init1(IN_NONBLOCK);
    if (fd < 0) return files;
    const int watch = inotify_add_watch(fd, folder.c_str(), IN_OPEN);
    work();
    std::set<std::string> seen;
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            auto* ev = reinterpret_cast<inotify_event*>(p);
            if (ev->len > 0) {
                const std::string name = ev->name;
                if (name.ends_with(".png") && seen.insert(name).second) files.push_back(folder / name);
            }
            p += sizeof(inotify_event) + ev->len;
        }
    }
    if (watch >= 0) inotify_rm_watch(fd, watch);
    close(fd);
    return files;
}

std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        std::uint8_t chunk[1 << 16];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

struct RawFiles {
    fs::path xml, tiles;
    std::vector<fs::path> images;
};

// The raw work: the scene XML read and parsed, the tile file read and, when
// `decode`, each image read and decoded.
std::size_t rawParse(const RawFiles& files, bool decode) {
    std::size_t seen = 0;
    std::vector<std::uint8_t> text = fileBytes(files.xml);
    pugi::xml_document doc;
    if (doc.load_buffer(text.data(), text.size())) seen += 1;
    seen += fileBytes(files.tiles).size();
    if (decode) {
        for (const fs::path& p : files.images) {
            if (auto img = platform::decodeImage(fileBytes(p))) seen += img->pixels.size();
        }
    }
    return seen;
}

void BM_SceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::GameBoot game;
        const std::string failure = game.start(kHeavyScene, false);
        if (!failure.empty() || !Engine::engine || !Engine::engine->scene) {
            state.SkipWithError(failure.empty() ? "no scene" : failure.c_str());
            return;
        }
        Engine& e = *Engine::engine;
        const fs::path root = platform::Assets::root();
        RawFiles files;
        files.xml = root / e.scene->xmlPath();
        files.tiles = root / e.scene->tilePath();
        forgetImages(e);
        files.images = imagesOpenedBy(root / "assets" / "graphics" / quarvel::RunValues::IMG_BASE, [&] { reload(e); });

        std::vector<double> cold, coldRaw, warm, warmRaw;
        benchpairs::alternate(
            benchpairs::kPairs,
            [&] {
                forgetImages(e);
                cold.push_back(secondsOf([&] { reload(e); }));
            },
            [&] { coldRaw.push_back(secondsOf([&] { benchmark::DoNotOptimize(rawParse(files, true)); })); });
        benchpairs::alternate(
            benchpairs::kPairs, [&] { warm.push_back(secondsOf([&] { reload(e); })); },
            [&] { warmRaw.push_back(secondsOf([&] { benchmark::DoNotOptimize(rawParse(files, false)); })); });

        state.SetIterationTime(benchpairs::spreadOf(cold).median);
        benchpairs::report(state, "cold_ms", cold, 1e3);
        benchpairs::report(state, "cold_raw_ms", coldRaw, 1e3);
        benchpairs::report(state, "cold_ratio", benchpairs::ratios(cold, coldRaw));
        benchpairs::report(state, "warm_ms", warm, 1e3);
        benchpairs::report(state, "warm_raw_ms", warmRaw, 1e3);
        benchpairs::report(state, "warm_ratio", benchpairs::ratios(warm, warmRaw));
        state.counters["images"] = static_cast<double>(files.images.size());
    }
}

BENCHMARK(BM_SceneLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, QUARVEL_BUILD_DIR, {true, false});
}
