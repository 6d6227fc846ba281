// Structure-aware fuzzing of the readers of outside input: tile files, scene
// sizes, terrain polygons, pictures of every format, font descriptions, stored
// records (a full disk, two writers), values reaching Box2D, behaviour class
// names, sounds, generator maps and the command line. Every case uses a fixed
// seed. A case may be refused with the reader's error, but never crashes,
// aborts, hangs or asks for more than 256 MB in one allocation, whether by
// operator new or by malloc (SDL's surfaces, libpng's rows).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineClasses.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/SceneReader.h"
#include "engine/script/Script.h"
#include "engine/layers/TileLayer.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"
#include "platform/storage/StorageRecord.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Levels.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/io/SceneFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

// ---- the allocation bound --------------------------------------------------
//
// This program's allocator refuses (and remembers) any single request over the
// bound, so a reader that asks for one fails its case instead of the machine.

namespace fuzzguard {
// 268435456 bytes. A request of exactly this size is still granted; one byte more is refused.
constexpr std::size_t kLimit = std::size_t{256} << 20;
// The largest single request since the last reset, including refused ones. It needs no run-time
// initialisation, so allocations made before main() can already use it.
std::atomic<std::size_t> largest{0};

// The size is recorded before the request is refused, so the record shows an oversized request
// even when the reader catches bad_alloc and goes on.
void* allocate(std::size_t n) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange loads the current value into seen, so the loop ends as soon as this or
    // another thread has stored a size at least as large. Relaxed order is enough because no other
    // data depends on this number.
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
    if (n > kLimit) throw std::bad_alloc();
    // malloc(0) may return null, but operator new has to return a valid pointer for zero bytes, so
    // one byte is asked for instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace fuzzguard

// malloc too, outside the sanitizers (which own it): C libraries allocate
// there, SDL's surfaces among them.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(std::size_t);
// The C library's own entry points. The replacements below must call these, since calling malloc
// from within malloc would recurse without end.
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
namespace fuzzguard {
// The same record as in allocate(), but with an answer instead of an exception: C callers expect a
// null pointer and errno. A request through operator new passes both, which does no harm because
// only the maximum is kept.
bool admit(std::size_t n) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
    return n <= kLimit;
}
}  // namespace fuzzguard
extern "C" void* malloc(std::size_t n) {
    if (!fuzzguard::admit(n)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    // Checked by division before multiplying, since a product that wraps around could look like a
    // small request. The test of size first avoids dividing by zero.
    if (size && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    if (!fuzzguard::admit(count * size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
    // A refused realloc leaves the old block as it was, still owned by the caller, as the C
    // standard asks.
    if (!fuzzguard::admit(n)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, n);
}
#endif

void* operator new(std::size_t n) { return fuzzguard::allocate(n); }
void* operator new[](std::size_t n) { return fuzzguard::allocate(n); }
// The nothrow forms must not let bad_alloc out of a noexcept function, which would end the
// program, so they turn it into null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return fuzzguard::allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return fuzzguard::allocate(n);
    } catch (...) {
        return nullptr;
    }
}
// Every form of new above gets its memory from malloc, so every form of delete hands it to free.
// The sized forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using quarvel::PolyDecompBayazit;
using quarvel::PolyPoint;
using quarvel::Scene;
using runtime::Ref;
namespace fs = std::filesystem;

namespace {

// The base number of cases. Cheap readers run twice as many, tests that write and reread files a
// quarter.
constexpr int kCases = 1000;

// Values that find the edges of a field: zero, one, signs, type limits and
// sizes just past what a reader allows.
const std::int64_t kEdges[] = {0,         1,          -1,         2,          7,          8,         9,
                               31,        32,         33,         255,        256,        4096,      16384,
                               16385,     32767,      -32768,     65535,      65536,      1 << 24,   (1 << 24) + 1,
                               2147483647, -2147483647 - 1, 1000000, 1000000000, -1000000, 4294967295LL};

// The table has a number of duplicates of neither sign nor size, so each entry is about equally
// likely; callers cut the 64-bit value down to the width of their field.
std::int64_t edge(std::mt19937& rng) { return kEdges[rng() % std::size(kEdges)]; }
// An edge value most of the time, otherwise a plain random one.
std::int64_t field(std::mt19937& rng, std::int64_t plainMax) {
    // One draw in three takes an edge. The others lie between 0 and plainMax inclusive, which is
    // why 1 is added before the remainder: a plainMax of 8 gives 0 to 8.
    return rng() % 3 == 0 ? edge(rng) : static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(plainMax + 1));
}

// Writes the lowest bytes of v with the most significant first. Higher bits are dropped, so -1 in
// two bytes becomes FF FF and 65536 becomes 00 00.
void putBE(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The allocation bound and the process's peak size, checked after each format.
class Bounded {
public:
    // Starts the record afresh for one test. Tests declare this object first, so it is destroyed
    // last and its checks cover the lifetime of the other locals.
    Bounded() { fuzzguard::largest = 0; }
    ~Bounded() {
        EXPECT_LE(fuzzguard::largest.load(), fuzzguard::kLimit) << "an allocation over 256 MB was asked for";
#if !defined(__SANITIZE_ADDRESS__)
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // This is the peak of the whole process and never goes down, so growth in an earlier test
        // counts here as well.
        EXPECT_LT(u.ru_maxrss, 1024L * 1024) << "the process grew past 1 GB";  // kilobytes
#endif
    }
};

// ---- tile files and scene sizes ------------------------------------------------

class SceneFuzz : public scenetest::SceneTest {
protected:
    // A generated file, the offsets at which cutting it is most interesting, and the layer count
    // the reader will be told, which need not match the number of blocks.
    struct Built {
        std::vector<std::uint8_t> bytes;
        std::vector<std::size_t> boundaries;  // every place a field or block ends
        std::int32_t depth = 0;
    };
    // A tile file of up to four blocks whose lengths, counts and records lean
    // on the edges.
    Built tileFile(std::mt19937& rng) {
        Built b;
        // The file has the lengths of all blocks first, four bytes each, and then the bodies in
        // the same order. A body is two 4-byte numbers followed by records of four 2-byte fields.
        const int blocks = static_cast<int>(rng() % 5);
        std::vector<std::vector<std::uint8_t>> bodies;
        for (int i = 0; i < blocks; ++i) {
            std::vector<std::uint8_t> body;
            putBE(body, static_cast<std::uint64_t>(field(rng, 8)), 4);
            putBE(body, static_cast<std::uint64_t>(field(rng, 4)), 4);
            const int records = static_cast<int>(rng() % 12);
            for (int r = 0; r < records; ++r) {
                // Taking 2 off makes the plain values run from -2 to 3, so negative ones turn up
                // without needing an edge.
                putBE(body, static_cast<std::uint64_t>(field(rng, 5) - 2), 2);
                putBE(body, static_cast<std::uint64_t>(rng() % 2 ? kTileset : field(rng, 8)), 2);
                putBE(body, static_cast<std::uint64_t>(field(rng, 4)), 2);
                putBE(body, static_cast<std::uint64_t>(field(rng, 40)), 2);
            }
            bodies.push_back(std::move(body));
        }
        for (const auto& body : bodies) {
            std::int64_t len = static_cast<std::int64_t>(body.size());
            // Of six draws, one replaces the length by an edge value and one puts it off by up to
            // four bytes either way. In the rest it is right, so the reader gets as far as the
            // records.
            switch (rng() % 6) {
                case 0: len = edge(rng); break;
                case 1: len += static_cast<std::int64_t>(rng() % 9) - 4; break;
                default: break;
            }
            putBE(b.bytes, static_cast<std::uint64_t>(len), 4);
            b.boundaries.push_back(b.bytes.size());
        }
        for (const auto& body : bodies) {
            // The two leading numbers take 8 bytes and so does each record, so every multiple of 8
            // is the start of a block, its first record or a later one.
            for (std::size_t at = 0; at < body.size(); at += 8) b.boundaries.push_back(b.bytes.size() + at);
            b.bytes.insert(b.bytes.end(), body.begin(), body.end());
            b.boundaries.push_back(b.bytes.size());
        }
        b.depth = blocks;
        // One file in five states a wrong depth, either an edge value or one block more than there
        // is.
        if (rng() % 5 == 0) b.depth = static_cast<std::int32_t>(rng() % 2 ? edge(rng) : blocks + 1);
        return b;
    }
    void sizes(Scene& s, std::mt19937& rng) {
        // Besides an ordinary scene there are ones narrower or lower than a tile, sizes that do
        // not divide evenly such as 33 by 32, and tiles of a single pixel.
        static const std::int32_t dims[][4] = {{320, 64, 32, 32}, {20, 64, 32, 32}, {320, 20, 32, 32},
                                               {33, 33, 32, 32},  {64, 64, 1, 1},   {320, 64, 5, 7}};
        const auto& d = dims[rng() % std::size(dims)];
        s.sceneWidth = d[0];
        s.sceneHeight = d[1];
        s.tileWidth = d[2];
        s.tileHeight = d[3];
    }
    // Reads the bytes; the reader's own error is an answer, anything else fails.
    void read(const std::vector<std::uint8_t>& bytes, std::int32_t depth, std::mt19937& rng) {
        // A new scene for each case, so nothing read from one file can affect the next. Only
        // XmlError is caught; another exception leaves the function and fails the test.
        auto scene = runtime::make<Scene>(7, "Fuzz");
        sizes(*scene, rng);
        try {
            auto table = quarvel::SceneReader(*scene).readRawLayers(bytes, depth);
            table->forEach([&](std::int32_t, const Ref<quarvel::TileLayer>& l) {
                ASSERT_TRUE(l);
                // Whatever the file claims, a layer that is returned must have the dimensions
                // worked out from the scene.
                EXPECT_EQ(l->numCols, scene->numCols());
                EXPECT_EQ(l->numRows, scene->numRows());
            });
        } catch (const quarvel::xml::XmlError&) {
        }
    }
};

TEST_F(SceneFuzz, TileFilesWithBadLengthsCountsAndRecords) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(20261215);
    for (int c = 0; c < 2 * kCases; ++c) {
        Built b = tileFile(rng);
        // One file in three is cut short, half of the time at a recorded boundary and otherwise at
        // any byte. The check for an empty file also keeps the remainder from dividing by zero.
        if (rng() % 3 == 0 && !b.bytes.empty()) b.bytes.resize(rng() % 2 && !b.boundaries.empty()
                                                                     ? b.boundaries[rng() % b.boundaries.size()]
                                                                     : rng() % b.bytes.size());
        read(b.bytes, b.depth, rng);
    }
}

TEST_F(SceneFuzz, TileFilesCutAtEveryBlockBoundaryAndByte) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(7);
    int cases = 0;
    while (cases < kCases) {
        Built b = tileFile(rng);
        // The cut runs up to and including the full size, so the whole file is tried too. An empty
        // file still counts as one case, so the outer loop cannot stall.
        for (std::size_t cut = 0; cut <= b.bytes.size() && cases < kCases; ++cut, ++cases)
            read(std::vector<std::uint8_t>(b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                 b.depth, rng);
    }
}

TEST_F(SceneFuzz, SceneSizesDepthsAndLayerCounts) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(99);
    for (int c = 0; c < kCases; ++c) {
        auto num = [&](std::int64_t plain) { return std::to_string(field(rng, plain)); };
        std::string layers;
        // One scene in twenty has 300 layers, the others at most three.
        const int layerCount = rng() % 20 == 0 ? 300 : static_cast<int>(rng() % 4);
        for (int i = 0; i < layerCount; ++i) layers += layer(i, i);
        const std::string xml = "<scene depth=\"" + num(3) + "\" width=\"" + num(640) + "\" height=\"" + num(480) +
                                "\" tilew=\"" + num(64) + "\" tileh=\"" + num(64) +
                                "\" gravx=\"0\" gravy=\"0\">" + sections("", "", "", "", "", layers) + "</scene>";
        // The tile file is made independently of the XML, so its blocks seldom agree with the
        // depth and layers given there.
        Built b = tileFile(rng);
        try {
            loadScene(7, xml, &b.bytes);
        } catch (const quarvel::xml::XmlError&) {
        } catch (const runtime::ScriptError&) {
            // The collision grid refuses sizes of 0.
        }
    }
}

// ---- terrain polygons ----------------------------------------------------------

TEST(PolygonFuzz, OutlinesOfAnyShapeAndSize) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int c = 0; c < kCases; ++c) {
        std::vector<PolyPoint> pts;
        // One shape is chosen for the whole outline, not for each point, so the star and the comb
        // really take form.
        const int kind = static_cast<int>(rng() % 5);
        std::size_t n = 3 + rng() % 40;
        if (rng() % 50 == 0) n = PolyDecompBayazit::MAX_POINTS + 1 + rng() % 3000;  // refused whole
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
            switch (kind) {
                case 0: pts.push_back({unit(rng) * 100, unit(rng) * 100}); break;  // self-crossing
                case 1: {
                    const double r = i % 2 ? 30 : 100;  // a star: every other point reflex
                    pts.push_back({r * std::cos(a), r * std::sin(a)});
                    break;
                }
                case 2: pts.push_back({static_cast<double>(i), i % 2 ? 0.0 : 50.0 + unit(rng)}); break;  // a comb
                // Products of such coordinates leave the range of a double: 1e300 squared
                // overflows to infinity and 1e-300 squared becomes 0.
                case 3: pts.push_back({std::cos(a) * 1e300, std::sin(a) * 1e-300}); break;  // extreme values
                default: {
                    const double v[] = {0, 1, -1, std::nan(""), INFINITY, 1e308};
                    pts.push_back({v[rng() % 6], v[rng() % 6]});
                }
            }
        }
        // The comb's teeth alternate between 0 and about 50. Two points at y = -10 give it a back
        // and close the outline.
        if (kind == 2) pts.push_back({static_cast<double>(n), -10}), pts.push_back({0, -10});
        PolyDecompBayazit poly(pts);
        // Pieces arrive through the callback. An outline that is refused need not produce one, but
        // each piece delivered must be a polygon.
        poly.decompose([](const PolyDecompBayazit& piece) { EXPECT_GE(piece.points.size(), 3u); });
    }
}

// ---- image headers -------------------------------------------------------------

TEST(ImageFuzz, PngHeadersAndBodies) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    platform::Image img;
    img.width = img.height = 8;
    img.pixels.assign(64, 0xFF336699);
    // A genuine encoded picture is the starting point, so lightly changed cases get well into the
    // decoder.
    const std::vector<std::uint8_t> base = *platform::encodePng(img);
    std::mt19937 rng(11);
    for (int c = 0; c < 2 * kCases; ++c) {
        std::vector<std::uint8_t> bytes = base;
        const auto w = static_cast<std::uint32_t>(rng() % 2 ? edge(rng) : 8);
        const auto h = static_cast<std::uint32_t>(rng() % 2 ? edge(rng) : 8);
        // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, most significant
        // byte first. The header's CRC is not brought up to date, so a changed size also disagrees
        // with it.
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        const int edits = static_cast<int>(rng() % 4);
        // Edits start after the 8-byte signature, so the bytes are still recognised as a PNG and
        // reach its decoder.
        for (int e = 0; e < edits; ++e) bytes[8 + rng() % (bytes.size() - 8)] = static_cast<std::uint8_t>(rng());
        if (rng() % 3 == 0) bytes.resize(rng() % bytes.size());
        std::string why;
        auto decoded = platform::decodeImage(bytes, &why);
        if (decoded) {
            // Widened to 64 bits before multiplying, so that the check itself cannot overflow.
            EXPECT_LE(std::int64_t{decoded->width} * decoded->height, platform::MAX_IMAGE_PIXELS);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

// ---- font descriptions ---------------------------------------------------------

TEST(FontFuzz, PageCountsPageIdsAndGlyphMetrics) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "f");
    platform::Image img;
    img.width = img.height = 256;
    img.pixels.assign(256 * 256, 0xFFFFFFFF);
    const auto png = *platform::encodePng(img);
    std::ofstream(dir.path() / "f/page.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The assets root is global, so the old one is kept and put back at the end.
    const fs::path previous = platform::Assets::root();
    platform::Assets::setRoot(dir.path());
    std::mt19937 rng(5);
    for (int c = 0; c < kCases; ++c) {
        auto num = [&](std::int64_t plain) { return std::to_string(field(rng, plain)); };
        std::string text = "<font><common lineHeight=\"" + num(40) + "\" base=\"" + num(40) + "\" pages=\"" + num(3) +
                           "\"/><pages>";
        const int pages = rng() % 10 == 0 ? 63 : static_cast<int>(rng() % 4);
        // One page in four gets a random id, which brings duplicates and gaps. One in eight names
        // a picture that was not written.
        for (int p = 0; p < pages; ++p)
            text += "<page id=\"" + (rng() % 4 ? std::to_string(p) : num(3)) + "\" file=\"" +
                    (rng() % 8 ? "page.png" : "../none.png") + "\"/>";
        text += "</pages><chars>";
        const int chars = static_cast<int>(rng() % 12);
        for (int g = 0; g < chars; ++g)
            text += "<char id=\"" + num(255) + "\" x=\"" + num(256) + "\" y=\"" + num(256) + "\" width=\"" + num(32) +
                    "\" height=\"" + num(32) + "\" xoffset=\"" + num(8) + "\" yoffset=\"" + num(8) + "\" xadvance=\"" +
                    num(32) + "\" page=\"" + num(3) + "\"/>";
        text += "</chars></font>";
        quarvel::fonts::FontDescriptor d = quarvel::fonts::FontDescriptor::parse(text);
        auto loaded = quarvel::fonts::BitmapFont::loadPages(d, "f/");
        // Up to 63 pages may be described, but no more than MAX_PAGES may be loaded.
        EXPECT_LE(loaded.size(), static_cast<std::size_t>(quarvel::fonts::BitmapFont::MAX_PAGES));
        auto font = runtime::make<quarvel::fonts::BitmapFont>();
        font->loadAngelCode(loaded, d);
        // A line height from the edges can be -2147483648. The height reported must stay at or
        // above half of that, -1073741824.
        EXPECT_GE(font->getFontHeight(), std::numeric_limits<std::int32_t>::min() / 2);
        (void)font->getTextWidth("Abc~065");
    }
    platform::Assets::setRoot(previous);
}

// ---- stored records --------------------------------------------------------------

TEST(RecordFuzz, DamagedHostileAndOddFiles) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    // Fills the class registry, so that case 4 below can name the engine's own classes in a
    // record.
    quarvel::registerEngineClasses();
    testsupport::TempDir dir;
    platform::LocalStorage::setFolder(dir.path());
    const std::string good =
        R"({"stars": [1, 2, 3], "best": {"$float": "Infinity"}, "m": {"$map": {"$k": 1}}, "o": {"$class": "test.None", "v": 2}})";
    const std::vector<std::string> classes = runtime::ClassRegistry::names();
    std::mt19937 rng(17);
    for (int c = 0; c < kCases; ++c) {
        // Only seven names are used in turn, so damaged files of one record pile up and the limit
        // on files set aside is really put to the test.
        const std::string name = "rec" + std::to_string(c % 7);
        const fs::path file = dir.path() / platform::LocalStorage::fileNameFor(name);
        std::error_code ec;
        fs::remove_all(file, ec);
        switch (rng() % 8) {
            // These devices never end, so a reader that reads up to the end of the file would not
            // return.
            case 0: fs::create_symlink(rng() % 2 ? "/dev/zero" : "/dev/urandom", file); break;
            // Opening a pipe that has no writer blocks by default, so the kind of file has to be
            // noticed first.
            case 1: ::mkfifo(file.c_str(), 0600); break;
            case 2: fs::create_directory(file); break;
            case 3: {
                std::ofstream(file) << "{\"a\": 1}";
                // Grows the file to between 1 and 100 bytes over the limit without writing the
                // contents.
                fs::resize_file(file, platform::StorageRecord::MAX_RECORD_BYTES + 1 + rng() % 100);
                break;
            }
            case 4: {
                // Any registered class, the engine's own among them.
                const std::string cls = classes.empty() ? "Object" : classes[rng() % classes.size()];
                std::ofstream(file) << R"({"x": {"$class": ")" << cls << R"(", "ID": 5, "engine": null}})";
                break;
            }
            // Up to 199 nested arrays, then a number whose exponent lies between -399 and 399 and
            // so may fall outside the range of a double.
            case 5: {
                std::string deep;
                const int depth = static_cast<int>(rng() % 200);
                for (int i = 0; i < depth; ++i) deep += "[";
                std::ofstream(file) << "{\"d\": " << deep << "1" << std::string(static_cast<std::size_t>(depth), ']')
                                    << ", \"n\": " << edge(rng) << "e" << edge(rng) % 400 << "}";
                break;
            }
            default: {
                std::string text = good;
                const int edits = 1 + static_cast<int>(rng() % 4);
                // The first kind of edit cuts off everything from the position on and can leave
                // nothing; the loop then stops, since a remainder by a size of 0 is undefined.
                for (int e = 0; e < edits && !text.empty(); ++e) {
                    const std::size_t at = rng() % text.size();
                    switch (rng() % 4) {
                        case 0: text.erase(at); break;
                        case 1: text[at] = static_cast<char>(rng()); break;
                        case 2: text.insert(at, std::to_string(edge(rng))); break;
                        default: text.insert(at, 1, "{}[]\",:$"[rng() % 8]); break;
                    }
                }
                std::ofstream(file) << text;
            }
        }
        // Open records are kept in memory. Without forgetting them, a name used before could be
        // answered without reading the new file.
        platform::LocalStorage::forgetOpenRecords();
        auto r = platform::StorageRecord::open(name);
        // A record may name any registered class, Engine included, but reading one must not set up
        // the global engine.
        EXPECT_FALSE(quarvel::Engine::engine) << "a record made an engine";
        // Writing goes on after a damaged record. The result is not checked, because some of these
        // paths may be impossible to write; it only has to return.
        r->data()->set("k", runtime::Dynamic(c));
        r->flush();
        // Counts the files whose names start with this record's file name and the suffix for
        // unreadable ones.
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(file.filename().string() + ".unreadable-", 0) == 0) ++aside;
        EXPECT_LE(aside, platform::StorageRecord::MAX_SET_ASIDE);
    }
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
    quarvel::Engine::resetStatics();
}

}  // namespace

namespace {

// A value from the edges of what Box2D takes: non-finite, tiny, huge, or plain.
double hostileValue(std::mt19937& rng) {
    const double v[] = {std::nan(""), INFINITY, -INFINITY, 1e-45, 1e-30, 1e30, 1e308, -1e308, 0, 1, -1, 0.5, 1e5, 1e6};
    // Two draws in three come from the list. 1e-45 becomes the smallest positive float, so callers
    // that narrow the value still get something above zero.
    return rng() % 3 ? v[rng() % std::size(v)] : std::uniform_real_distribution<double>(-100, 100)(rng);
}

// ---- pictures of every format the loader could meet ---------------------------

TEST(ImageFuzz, EveryFormatTheLoaderCouldMeet) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(41);
    // Appends four bytes, least significant first, as the first of the headers below needs.
    auto le32 = [](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    for (int c = 0; c < kCases; ++c) {
        const auto w = static_cast<std::uint32_t>(edge(rng)), h = static_cast<std::uint32_t>(edge(rng));
        std::string text;
        // Each branch imitates the start of a different picture format and puts the edge sizes
        // where that format keeps them.
        switch (rng() % 9) {
            case 0: text = "BM" + std::string(16, '\0'), le32(text, w), le32(text, h), text += std::string(28, '\0'); break;
            case 1: text = "GIF89a", text += static_cast<char>(w), text += static_cast<char>(w >> 8), text += static_cast<char>(h),
                    text += static_cast<char>(h >> 8), text += std::string(40, '\x80'); break;
            case 2: text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
                           std::to_string(h) + "\"><rect width=\"100%\" height=\"100%\"/></svg>"; break;
            // The length is given because the literal contains zero bytes, and without it the
            // string would end at the first one.
            case 3: text = std::string("II*\0\x08\0\0\0", 8), text += std::string(40, '\x01'); break;
            case 4: text = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(64, 'x'); break;
            case 5: text = "qoif", text += std::string(reinterpret_cast<const char*>(&w), 4), text += std::string(reinterpret_cast<const char*>(&h), 4), text += "\x04\x00"; break;
            case 6: text = "/* XPM */\nstatic char *x[] = {\"" + std::to_string(w) + " " + std::to_string(h) + " 1 1\", \"a c #000000\"};"; break;
            case 7: text = std::string("\x0A\x05\x01\x08", 4) + std::string(8, '\xFF') + std::string(116, '\x01'); break;
            default: text = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08", 7), text += static_cast<char>(h >> 8), text += static_cast<char>(h),
                     text += static_cast<char>(w >> 8), text += static_cast<char>(w), text += std::string(32, '\x01'); break;
        }
        if (rng() % 4 == 0 && !text.empty()) text[rng() % text.size()] = static_cast<char>(rng());
        std::string why;
        // None of these may decode, however well formed: the loader has to refuse each one and say
        // why.
        EXPECT_FALSE(platform::decodeImage(std::vector<std::uint8_t>(text.begin(), text.end()), &why));
        EXPECT_FALSE(why.empty());
    }
}

// Chunk lists with lengths past the end, bad CRCs and huge ancillary chunks,
// on a real PNG: refused or decoded, never a hang.
TEST(ImageFuzz, PngChunkLists) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    platform::Image img;
    img.width = 16;
    img.height = 8;
    img.pixels.assign(128, 0x80336699);
    const std::vector<std::uint8_t> base = *platform::encodePng(img);
    std::mt19937 rng(4141);
    const char* types[] = {"bKGD", "gAMA", "pHYs", "tEXt", "tIME", "zTXt", "iCCP", "tRNS", "PLTE", "IDAT", "IEND"};
    for (int c = 0; c < 2 * kCases; ++c) {
        // The first 33 bytes are the 8-byte signature and the complete header chunk: 4 for the
        // length, 4 for the type, 13 of data and 4 for the CRC. The made-up chunk follows
        // directly.
        std::vector<std::uint8_t> bytes(base.begin(), base.begin() + 33);
        const std::uint32_t claimed = rng() % 3 ? static_cast<std::uint32_t>(edge(rng)) : static_cast<std::uint32_t>(rng() % 64);
        putBE(bytes, claimed, 4);
        const char* t = types[rng() % std::size(types)];
        bytes.insert(bytes.end(), t, t + 4);
        // At most 64 bytes stand behind the claimed length, and half of the time none, so a claim
        // of 4294967295 reaches far past the end.
        const std::size_t body = std::min<std::size_t>(claimed, rng() % 2 ? 64 : 0);
        for (std::size_t i = 0; i < body; ++i) bytes.push_back(static_cast<std::uint8_t>(rng()));
        putBE(bytes, rng(), 4);  // a CRC, right only by chance
        // Half of the files go on with the real remaining chunks, so a decoder that skips the odd
        // chunk can still finish the picture.
        if (rng() % 2) bytes.insert(bytes.end(), base.begin() + 33, base.end());
        if (rng() % 5 == 0) bytes.resize(rng() % bytes.size());
        std::string why;
        auto decoded = platform::decodeImage(bytes, &why);
        if (!decoded) {
            EXPECT_FALSE(why.empty());
        }
    }
}

// ---- values reaching Box2D -------------------------------------------------------

TEST(PhysicsFuzz, HostileShapesBodiesAndJointsNeverReachBox2DsAssertions) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(4242);
    // One world serves all cases, so bodies accumulate and joints can tie a new body to one made
    // long before. A failed Box2D assertion would abort the whole program.
    quarvel::PhysicsWorld world(b2Vec2(0, 10));
    std::vector<b2Body*> bodies;
    for (int c = 0; c < kCases; ++c) {
        quarvel::BodyDef def;
        def.type = rng() % 4 ? b2_dynamicBody : b2_staticBody;
        def.position.Set(static_cast<float>(hostileValue(rng)), static_cast<float>(hostileValue(rng)));
        def.angle = static_cast<float>(rng() % 3 ? 0 : hostileValue(rng));
        b2Body* body = world.createBody(def);
        // A null body means the definition was refused, which is a valid answer here.
        if (!body) continue;
        bodies.push_back(body);
        // One to ten points: too few for a polygon at one end, more than Box2D's usual limit of
        // eight at the other.
        const int n = 1 + static_cast<int>(rng() % 10);
        std::vector<b2Vec2> v;
        for (int i = 0; i < n; ++i)
            v.emplace_back(static_cast<float>(rng() % 2 ? hostileValue(rng) : i), static_cast<float>(rng() % 2 ? hostileValue(rng) : i * i % 7));
        b2PolygonShape poly;
        quarvel::FixtureDef fd;
        fd.density = static_cast<float>(rng() % 2 ? 1 : hostileValue(rng));
        fd.friction = static_cast<float>(rng() % 2 ? 0.2 : hostileValue(rng));
        // A polygon goes on only when setPolygon() accepts its points. The circle below is passed
        // on unchecked, so createFixture() has to deal with a bad radius or centre itself.
        if (quarvel::limits::setPolygon(poly, v.data(), static_cast<std::int32_t>(v.size()))) {
            fd.shape = &poly;
            world.createFixture(*body, fd);
        }
        b2CircleShape circle;
        circle.m_radius = static_cast<float>(hostileValue(rng));
        circle.m_p.Set(static_cast<float>(hostileValue(rng)), 0);
        fd.shape = &circle;
        world.createFixture(*body, fd);
        if (bodies.size() >= 2 && rng() % 3 == 0) {
            b2RevoluteJointDef j;
            j.bodyA = bodies[rng() % bodies.size()];
            j.bodyB = rng() % 4 ? bodies[rng() % bodies.size()] : j.bodyA;  // one body twice, now and then
            world.createJoint(j);
        }
        // Stepping now and then makes Box2D work with what has been accepted so far, since some
        // bad values only matter once bodies move and touch.
        if (c % 50 == 0) world.step(0.01f, 3, 3);
    }
    world.step(0.01f, 3, 3);
}

// ---- behaviour class names -------------------------------------------------------

TEST(BehaviourFuzz, EveryRegisteredClassAsABehavioursClassMakesNoEngine) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    quarvel::registerEngineClasses();
    auto engine = runtime::make<quarvel::Engine>();
    std::vector<std::string> names = runtime::ClassRegistry::names();
    // A behaviour without a class name and one whose class does not exist are tried along with the
    // registered names.
    names.push_back("");
    names.push_back("no.Such.Class");
    for (const std::string& name : names) {
        for (const char* type : {"actor", "scene"}) {
            quarvel::Behavior::forgetReportedClasses();
            // The global engine is compared with its value just before, not with null, so the
            // check holds whether or not one is already installed.
            quarvel::Engine* before = quarvel::Engine::engine.get();
            auto b = runtime::make<quarvel::Behavior>(runtime::Dynamic(), engine, 1, "Level", name, true, true,
                                                      runtime::make<runtime::Map>(), type, false);
            b->initScript(true);
            EXPECT_EQ(quarvel::Engine::engine.get(), before) << name << " as " << type << " made an engine";
            // Having no script is allowed, but an object of a class that is not a Script must not
            // be kept as one.
            if (b->script) {
                EXPECT_TRUE(runtime::cast<quarvel::Script>(b->script)) << name;
            }
        }
    }
    quarvel::Engine::resetStatics();
}

// ---- sounds ------------------------------------------------------------------------

TEST(SoundFuzz, WavAndOggHeadersOfAnyRateAndLength) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    std::mt19937 rng(4343);
    for (int c = 0; c < kCases; ++c) {
        std::vector<std::uint8_t> b;
        auto le = [&](std::uint64_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        // The rate is always an edge value; the other fields are mostly ordinary, so many headers
        // get past the first checks.
        const std::uint32_t rate = static_cast<std::uint32_t>(edge(rng));
        const std::uint32_t dataBytes = rng() % 4 ? static_cast<std::uint32_t>(rng() % 4096) : static_cast<std::uint32_t>(edge(rng));
        const std::uint16_t channels = static_cast<std::uint16_t>(rng() % 4 ? 1 + rng() % 2 : edge(rng));
        const std::uint16_t bits = static_cast<std::uint16_t>(rng() % 3 ? 16 : edge(rng));
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        // 36 is what follows this field apart from the samples: 4 bytes for WAVE, 24 for the
        // format chunk and 8 for the head of the data chunk.
        le(36 + dataBytes, 4);
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        le(16, 4);
        le(1, 2);
        le(channels, 2);
        le(rate, 4);
        // Bytes per second, worked out in 64 bits: 65536 * 2 channels * 16 bits / 8 = 262144. A
        // larger product is cut to four bytes when written.
        le(static_cast<std::uint64_t>(rate) * channels * bits / 8, 4);
        le(std::uint64_t{channels} * bits / 8, 2);
        le(bits, 2);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        le(dataBytes, 4);
        // No more than 4096 bytes really follow, even when the header claims up to four billion.
        b.resize(b.size() + std::min<std::uint32_t>(dataBytes, 4096), 0);
        if (rng() % 5 == 0) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        auto sound = platform::Sound::fromBytes(b);
        if (sound) {
            EXPECT_LE(sound->length(), platform::Sound::MAX_SOUND_MS + 1);
        }
    }
}

// ---- record writes under a full disk and with two writers ---------------------------

TEST(RecordFuzz, WritesOnAFullDiskLeaveTheLastWholeRecord) {
    Bounded bound;
    testsupport::TraceCapture quiet;
    testsupport::TempDir dir;
    platform::LocalStorage::setFolder(dir.path());
    platform::LocalStorage::forgetOpenRecords();
    std::mt19937 rng(4444);
    auto r = platform::StorageRecord::open("progress");
    r->data()->set("stars", runtime::Dynamic(1));
    // A complete record has to be on disk before the limit applies, as there would otherwise be
    // nothing to fall back on.
    ASSERT_TRUE(r->flush().ok);
    // A file size limit stands in for a full disk: writes past it fail.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // By default this signal ends the process. When it is ignored, the write past the limit fails
    // with an error that flush() can report.
    signal(SIGXFSZ, SIG_IGN);
    for (int c = 0; c < kCases / 4; ++c) {
        rlimit small = before;
        // The limit lies between 16 and 215 bytes and the text has up to 599, so some writes fit
        // and others fail partway. Only the soft limit is lowered, so it can be raised again.
        small.rlim_cur = 16 + rng() % 200;
        setrlimit(RLIMIT_FSIZE, &small);
        std::string text(static_cast<std::size_t>(rng() % 600), 'x');
        r->data()->set("note", runtime::Dynamic(text));
        r->data()->set("stars", runtime::Dynamic(c));
        const auto result = r->flush();
        setrlimit(RLIMIT_FSIZE, &before);
        platform::LocalStorage::forgetOpenRecords();
        auto back = platform::StorageRecord::open("progress");
        // Whether or not the write succeeded, the file must load as a whole record. The new value
        // is demanded only when flush() reported success.
        EXPECT_EQ(back->openState(), platform::StorageRecord::OpenState::Loaded);
        if (result.ok) {
            EXPECT_EQ(back->data()->get("stars"), runtime::Dynamic(c));
        }
        // The next round continues from what was really read back, not from the unsaved values in
        // memory.
        r = back;
    }
    signal(SIGXFSZ, SIG_DFL);
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
}

TEST(RecordFuzz, TwoWritersOfOneRecord) {
    testsupport::TempDir dir;
    platform::LocalStorage::setFolder(dir.path());
    std::mt19937 rng(4545);
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        // Drawn in the parent, so each child has its own fixed sequence, although the order in
        // which their writes meet is up to the system.
        const unsigned seed = rng();
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            std::mt19937 own(seed);
            // The fork copies the parent's memory, so any record held open there is dropped before
            // the child opens its own.
            platform::LocalStorage::forgetOpenRecords();
            auto r = platform::StorageRecord::open("shared");
            // The count travels back as the exit status, capped at 255 because a status has eight
            // bits and 256 would look like 0. Leaving by _exit() runs no destructors, so the child
            // does not clean up the parent's copy of dir.
            int failed = 0;
            for (int i = 0; i < kCases / 4; ++i) {
                r->data()->set("v", runtime::Dynamic(std::string(own() % 300, static_cast<char>('a' + w))));
                if (!r->flush().ok) ++failed;
            }
            ::_exit(failed > 255 ? 255 : failed);
        }
    }
    for (pid_t c : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(c, &status, 0), c);
        // Neither writer may have had a failed flush, even though both were writing the same
        // record.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    platform::LocalStorage::forgetOpenRecords();
    // Which writer came last is not fixed, so only the wholeness of the record is checked and not
    // its letter.
    EXPECT_EQ(platform::StorageRecord::open("shared")->openState(), platform::StorageRecord::OpenState::Loaded);
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
}

// ---- generator maps ------------------------------------------------------------------

TEST(GeneratorFuzz, LevelTextsOfAnyShape) {
    Bounded bound;
    std::mt19937 rng(4646);
    const char* keys[] = {"scene", "gravity", "music", "attribute", "map", "colour", ""};
    const char* values[] = {"29", "abc", "", "down", "sideways", "none", "Level.nextScene = abc", "Level.nextScene = 30",
                            "Nobody.x = 1", "99999999999", "-1"};
    const std::string cells = ".#SP*^EBOX'x";
    for (int c = 0; c < kCases; ++c) {
        std::string text;
        const int headers = static_cast<int>(rng() % 6);
        for (int i = 0; i < headers; ++i)
            text += std::string(keys[rng() % std::size(keys)]) + ": " + values[rng() % std::size(values)] + "\n";
        text += "map:\n";
        const int rows = static_cast<int>(rng() % 12), cols = 1 + static_cast<int>(rng() % 30);
        for (int r = 0; r < rows; ++r) {
            // One row in eight is a cell too wide, so the map is not a rectangle.
            const int width = rng() % 8 ? cols : cols + 1;
            for (int k = 0; k < width; ++k) text += cells[rng() % cells.size()];
            text += "\n";
        }
        std::string error;
        const quarvel::datagen::Level level = quarvel::datagen::parseLevel(text, "fuzz.level", error);
        if (!error.empty()) {
            // A refusal must begin with the name of the file and a line, so that the mistake can
            // be found.
            EXPECT_EQ(error.rfind("fuzz.level line ", 0), 0u) << error;
            continue;
        }
        // Only levels that parsed get this far, and only those without a fault in the scene table
        // are built. Building may still report an error, but it has to return.
        error = quarvel::datagen::sceneTableFault(level, quarvel::datagen::sceneTable());
        if (error.empty()) quarvel::datagen::levelScene(quarvel::datagen::gameSet(), level, "fuzz", error);
    }
}

// ---- the command line ----------------------------------------------------------------

TEST(CommandLineFuzz, AnyArgumentsEndWithUsageOrARun) {
    // The game runs as a separate process with its own allocator, so the bound on allocations is
    // not used here.
    std::mt19937 rng(4747);
    testsupport::TempDir home;
    const char* words[] = {"--frames", "--scene", "--headless", "''", "0", "1", "-1", "+1", "99999999999999999999",
                           "2147483648", "2147483647", " 7", "7x", "0x10", "--bogus", "1e3"};
    // Few cases, because each one starts the whole game.
    for (int c = 0; c < 24; ++c) {
        std::string args;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) args += std::string(" ") + words[rng() % std::size(words)];
        // The random arguments come after a valid run of one frame and may override it. Dummy
        // video, discarded sound and a temporary data folder keep the run off the screen and away
        // from stored records.
        const std::string cmd = "cd '" + std::string(QUARVEL_GAME_DIR) + "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk "
                                "SDL_DISKAUDIOFILE=/dev/null XDG_DATA_HOME='" + home.path().string() +
                                "' timeout -s KILL 60 ./vextorra --headless --frames 1" + args + " > /dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(raw != -1 && WIFEXITED(raw)) << args << ": no exit (a crash or a hang)";
        const int status = WEXITSTATUS(raw);
        // Status 0 is a finished run and 2 the usage message. The shell reports a program killed
        // by a signal, the timeout's included, as a status above 128, so this check catches those
        // as well.
        EXPECT_TRUE(status == 0 || status == 2) << args << ": status " << status;
    }
}

}  // namespace
