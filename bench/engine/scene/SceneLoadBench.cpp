// Scene load against the raw parse of the same files: the heavy scene 33 of
// the fixture set, booted headless as the game boots it, then loaded again
// and again (the engine's cleanup and loadScene) in turn with the raw work:
//  - cold: every atlas unloaded and the image cache emptied before the load,
//    so its images are decoded again; the raw side reads and parses the
//    scene XML (pugixml), reads the tile file and decodes each PNG the cold
//    load opened (found with inotify on the first cold load);
//  - warm: a reload with the images cached; the raw side the XML and the tile
//    file only, as the reload decodes nothing.
// Reports load / raw pair by pair (goal at most 2.0 each), minimum and median;
// and the warm load against a stand-alone loader of the same scene (its
// files parsed, its tile grids filled, its Box2D world built from what it
// parsed and the actor types' body data, and checked against the engine's:
// "warm_over_loader", goal at most 3 in instructions; the loader is dumped
// by --dump-before='*standAloneLoad*').
// BM_WarmCopies/N: the warm reload against the stand-alone loader on the
// scene with its content copied N times (1, 2, 4), each copy below the one
// before in a copy of the fixture set written for the run.
// Instruction counts, one pair: QUARVEL_BENCH_PAIRS=1 under callgrind with
// --dump-before='quarvel::Engine::cleanup()' --dump-after='quarvel::Engine::loadScene(int)'
// --dump-before='*rawParse*' --dump-before='*standAloneLoad*'; BM_SceneLoad
// alone gives the cold load in part 5, its raw work in part 7, the warm loads
// in parts 8 and 11, the warm raw work in part 10 and the loader in part 13;
// BM_WarmCopies/N alone the warm load in part 5 and the loader in part 7. The load's own work is the
// inclusive cleanup() plus loadScene(int) of its part (the part total also
// holds what other threads ran meanwhile).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <pugixml.hpp>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/HeadlessMain.h"
#include "bench/engine/scene/StandAloneLoader.h"
#include "bench/Pairs.h"
#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/data/Animation.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/run/RunValues.h"
#include "platform/assets/Assets.h"
#include "runtime/IntMap.h"
#include "tests/support/GameBoot.h"
#include "tests/support/TempDir.h"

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

struct RawFiles : standalone::Files {
    std::vector<fs::path> images;
};

// The raw work: the scene XML read and parsed, the tile file read and, when
// `decode`, each image read and decoded.
std::size_t rawParse(const RawFiles& files, bool decode) {
    std::size_t seen = 0;
    std::vector<std::uint8_t> text = standalone::wholeFile(files.xml);
    pugi::xml_document doc;
    if (doc.load_buffer(text.data(), text.size())) seen += 1;
    seen += standalone::wholeFile(files.tiles).size();
    if (decode) {
        for (const fs::path& p : files.images) {
            if (auto img = platform::decodeImage(standalone::wholeFile(p))) seen += img->pixels.size();
        }
    }
    return seen;
}

// The actor types the scene places, as plain records of their bodies: what the
// game's boot read (type, sprite, default animation and its shapes).
standalone::Types typesOf(const fs::path& xml) {
    standalone::Types types;
    types.physicsScale = Engine::physicsScale;
    quarvel::Data* data = quarvel::Data::get();
    pugi::xml_document doc;
    if (!data || !doc.load_file(xml.c_str())) return types;
    for (pugi::xml_node a : doc.document_element().child("actors").children()) {
        const std::int32_t id = a.attribute("id").as_int();
        if (types.byID.count(id)) continue;
        standalone::TypeBody& body = types.byID[id];
        auto type = data->resourceAs<quarvel::ActorType>(id);
        auto sprite = type ? data->resourceAs<quarvel::Sprite>(type->spriteID) : nullptr;
        if (!sprite || type->physicsMode != 0 || sprite->animations.empty()) continue;
        auto found = sprite->animations.find(sprite->defaultAnimation);
        const auto& anim = found != sprite->animations.end() ? found->second : sprite->animations.begin()->second;
        if (!anim) continue;
        body.hasBody = true;
        const quarvel::BodyDef& def = type->bodyDef;
        body.type = def.type;
        body.fixedRotation = def.fixedRotation;
        body.bullet = def.bullet;
        body.mass = static_cast<float>(def.mass);
        body.inertia = static_cast<float>(def.aMass);
        body.ownFriction = def.friction < std::numeric_limits<double>::max();
        body.friction = static_cast<float>(def.friction);
        body.restitution = static_cast<float>(def.bounciness);
        if (anim->imgData && anim->imgData->width() > 0 && anim->imgData->height() > 0) {
            body.frameWidth = anim->imgData->width() / std::max(1, anim->framesAcross);
            body.frameHeight = anim->imgData->height() / std::max(1, anim->framesDown);
        }
        body.frameWidth /= Engine::SCALE;
        body.frameHeight /= Engine::SCALE;
        body.originX = anim->originX;
        body.originY = anim->originY;
        for (const auto& [shapeID, shape] : anim->physicsShapes) {
            if (!shape) continue;
            for (std::size_t piece = 0; piece < std::max<std::size_t>(shape->pieceCount(), 1); ++piece) {
                const b2FixtureDef fd = shape->pieceCount() ? shape->fixture(piece) : shape->def;
                if (!fd.shape) continue;
                standalone::TypeFixture f;
                f.circle = fd.shape->GetType() == b2Shape::e_circle;
                if (f.circle) f.round = *static_cast<const b2CircleShape*>(fd.shape);
                else if (fd.shape->GetType() == b2Shape::e_polygon) f.polygon = *static_cast<const b2PolygonShape*>(fd.shape);
                else continue;
                f.density = fd.density;
                f.friction = fd.friction;
                f.restitution = fd.restitution;
                f.sensor = fd.isSensor;
                body.fixtures.push_back(f);
            }
        }
    }
    return types;
}

// The loader's world checked against the engine's after a load; the run is
// marked failed with what differs when they part.
bool sameWorld(benchmark::State& state, Engine& e, const standalone::Scene& loaded) {
    const std::string diff =
        loaded.world ? standalone::differences(e.physicsWorld()->world(), *loaded.world, 1e-4f) : "no world";
    if (diff.empty()) return true;
    state.SkipWithError(("the stand-alone loader's world is not the engine's: " + diff).c_str());
    return false;
}

// The loader under a name of its own (--dump-before='*standAloneLoad*').
[[gnu::noinline]] std::size_t standAloneLoad(const RawFiles& files, const standalone::Types& types,
                                             standalone::Scene& scene) {
    return standalone::load(files, types, scene);
}

// ---- the scene with its content copied

void putInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
}
void putInt16(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u >> 8));
    out.push_back(static_cast<std::uint8_t>(u));
}

// Shifts a numeric attribute by `by` (added to what it holds).
void shiftAttribute(pugi::xml_node e, const char* name, int by) {
    if (pugi::xml_attribute a = e.attribute(name)) a.set_value(a.as_int() + by);
}

// The scene XML with its content stacked `copies` times, one copy below the
// other: the scene as many times taller; each copy's actors, joints, regions,
// terrain regions and outlines moved down by one scene height, with ids
// shifted past those of the copies before it. Layers and behaviour values
// stay as they are.
std::string copiedSceneXml(const fs::path& xml, int copies) {
    pugi::xml_document doc;
    doc.load_file(xml.c_str());
    pugi::xml_node root = doc.document_element();
    const int height = root.attribute("height").as_int();
    root.attribute("height").set_value(height * copies);
    constexpr int kIdStep = 1000;
    struct Part {
        const char* list;
        std::vector<const char*> ids;
        bool placed;
    };
    const Part parts[] = {{"actors", {"aid"}, true},
                          {"joints", {"id", "a1", "a2"}, false},
                          {"regions", {"id"}, true},
                          {"terrainRegions", {"id"}, true},
                          {"terrain", {}, true}};
    for (const Part& part : parts) {
        pugi::xml_node list = root.child(part.list);
        std::vector<pugi::xml_node> originals(list.children().begin(), list.children().end());
        for (int k = 1; k < copies; ++k) {
            for (pugi::xml_node original : originals) {
                pugi::xml_node copy = list.append_copy(original);
                for (const char* id : part.ids) {
                    // A joint's second actor may be the world (-1).
                    if (pugi::xml_attribute a = copy.attribute(id); a && a.as_int() >= 0) a.set_value(a.as_int() + k * kIdStep);
                }
                if (part.placed) shiftAttribute(copy, "y", k * height);
            }
        }
    }
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

// The tile file with each layer's grid stacked `copies` times.
std::vector<std::uint8_t> copiedTiles(const std::vector<std::uint8_t>& tiles, int depth, int cells, int copies) {
    struct Cell {
        std::int32_t autotile = 0, tileset = -1, tile = -1;
    };
    std::vector<std::vector<std::uint8_t>> blocks;
    std::size_t at = static_cast<std::size_t>(depth) * 4;
    for (int i = 0; i < depth; ++i) {
        const auto length = static_cast<std::size_t>(standalone::be32(tiles, static_cast<std::size_t>(i) * 4));
        std::vector<Cell> grid;
        for (std::size_t r = at + 8; r + 8 <= at + length; r += 8) {
            const Cell c{standalone::be16(tiles, r), standalone::be16(tiles, r + 2), standalone::be16(tiles, r + 4)};
            for (int n = standalone::be16(tiles, r + 6); n > 0; --n) grid.push_back(c);
        }
        grid.resize(static_cast<std::size_t>(cells));
        std::vector<std::uint8_t> block(tiles.begin() + static_cast<std::ptrdiff_t>(at),
                                        tiles.begin() + static_cast<std::ptrdiff_t>(at + 8));
        for (int k = 0; k < copies; ++k) {
            for (std::size_t c = 0; c < grid.size();) {
                std::size_t run = 1;
                while (c + run < grid.size() && run < 32767 && grid[c + run].autotile == grid[c].autotile &&
                       grid[c + run].tileset == grid[c].tileset && grid[c + run].tile == grid[c].tile)
                    ++run;
                putInt16(block, grid[c].autotile);
                putInt16(block, grid[c].tileset);
                putInt16(block, grid[c].tile);
                putInt16(block, static_cast<std::int32_t>(run));
                c += run;
            }
        }
        blocks.push_back(std::move(block));
        at += length;
    }
    std::vector<std::uint8_t> out;
    for (const auto& b : blocks) putInt32(out, static_cast<std::int32_t>(b.size()));
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A copy of the fixture set in `folder` whose heavy scene holds its content `copies` times.
void writeCopiedFixture(const fs::path& folder, int copies) {
    const fs::path from = testsupport::EngineHarness::fixtureData();
    fs::copy(from, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path data = folder / "assets" / "data";
    const fs::path xml = data / ("scene-" + std::to_string(kHeavyScene) + ".xml");
    const fs::path tiles = data / ("scene-" + std::to_string(kHeavyScene) + ".scn");
    pugi::xml_document doc;
    doc.load_file(xml.c_str());
    const pugi::xml_node root = doc.document_element();
    const int depth = root.attribute("depth").as_int();
    const int cells = (root.attribute("width").as_int() / std::max(1, root.attribute("tilew").as_int())) *
                      (root.attribute("height").as_int() / std::max(1, root.attribute("tileh").as_int()));
    const std::string text = copiedSceneXml(xml, copies);
    const std::vector<std::uint8_t> bytes = copiedTiles(standalone::wholeFile(tiles), depth, cells, copies);
    std::ofstream(xml, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::ofstream(tiles, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Boots the game on scene 33 of `data`; false (the run marked skipped) when it did not start.
bool startHeavyScene(benchmark::State& state, testsupport::GameBoot& game, const fs::path& data) {
    const std::string failure = game.start(kHeavyScene, false, data);
    if (failure.empty() && Engine::engine && Engine::engine->scene) return true;
    state.SkipWithError(failure.empty() ? "no scene" : failure.c_str());
    return false;
}

// The scene's own files, as the booted engine found them.
RawFiles filesOf(Engine& e) {
    const fs::path root = platform::Assets::root();
    RawFiles files;
    files.xml = root / e.scene->xmlPath();
    files.tiles = root / e.scene->tilePath();
    return files;
}

// The warm reload against the stand-alone loader on the heavy scene with its
// content copied 1, 2 or 4 times (a copied data set written for the run).
void BM_WarmCopies(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        testsupport::TempDir folder;
        writeCopiedFixture(folder.path(), copies);
        testsupport::GameBoot game;
        if (!startHeavyScene(state, game, folder.path())) return;
        Engine& e = *Engine::engine;
        RawFiles files = filesOf(e);
        reload(e);
        const standalone::Types types = typesOf(files.xml);
        standalone::Scene standAlone;
        standalone::load(files, types, standAlone);
        if (!sameWorld(state, e, standAlone)) return;

        std::vector<double> warm, loader;
        benchpairs::alternate(
            benchpairs::kPairs, [&] { warm.push_back(secondsOf([&] { reload(e); })); },
            [&] {
                loader.push_back(secondsOf([&] { benchmark::DoNotOptimize(standAloneLoad(files, types, standAlone)); }));
            });
        state.SetIterationTime(benchpairs::spreadOf(warm).median);
        benchpairs::report(state, "warm_ms", warm, 1e3);
        benchpairs::report(state, "loader_ms", loader, 1e3);
        benchpairs::report(state, "warm_over_loader", benchpairs::ratios(warm, loader));
        state.counters["actors"] = static_cast<double>(e.scene->actors.size());
        state.counters["bodies"] = static_cast<double>(e.physicsWorld()->world().GetBodyCount());
        state.counters["joints"] = static_cast<double>(e.physicsWorld()->world().GetJointCount());
    }
}

void BM_SceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::GameBoot game;
        if (!startHeavyScene(state, game, testsupport::EngineHarness::fixtureData())) return;
        Engine& e = *Engine::engine;
        const fs::path root = platform::Assets::root();
        RawFiles files = filesOf(e);
        forgetImages(e);
        files.images = imagesOpenedBy(root / "assets" / "graphics" / quarvel::RunValues::IMG_BASE, [&] { reload(e); });

        const standalone::Types types = typesOf(files.xml);
        standalone::Scene standAlone;
        standalone::load(files, types, standAlone);
        if (!sameWorld(state, e, standAlone)) return;

        std::vector<double> cold, coldRaw, warm, warmRaw, warmLoader;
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

        benchpairs::alternate(
            benchpairs::kPairs, [&] { warm.push_back(secondsOf([&] { reload(e); })); },
            [&] {
                warmLoader.push_back(
                    secondsOf([&] { benchmark::DoNotOptimize(standAloneLoad(files, types, standAlone)); }));
            });

        state.SetIterationTime(benchpairs::spreadOf(cold).median);
        benchpairs::report(state, "cold_ms", cold, 1e3);
        benchpairs::report(state, "cold_raw_ms", coldRaw, 1e3);
        benchpairs::report(state, "cold_ratio", benchpairs::ratios(cold, coldRaw));
        benchpairs::report(state, "warm_ms", warm, 1e3);
        benchpairs::report(state, "warm_raw_ms", warmRaw, 1e3);
        benchpairs::report(state, "warm_ratio", benchpairs::ratios(warm, warmRaw));
        // The warm pairs with the loader come after those with the raw parse.
        const std::vector<double> warmAgain(warm.begin() + static_cast<std::ptrdiff_t>(warmRaw.size()), warm.end());
        benchpairs::report(state, "warm_loader_ms", warmLoader, 1e3);
        benchpairs::report(state, "warm_over_loader", benchpairs::ratios(warmAgain, warmLoader));
        state.counters["bodies"] = static_cast<double>(e.physicsWorld()->world().GetBodyCount());
        state.counters["joints"] = static_cast<double>(e.physicsWorld()->world().GetJointCount());
        state.counters["images"] = static_cast<double>(files.images.size());
    }
}

BENCHMARK(BM_SceneLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmCopies)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, QUARVEL_BUILD_DIR, {true, false});
}
