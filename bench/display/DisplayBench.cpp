// One frame of 2,000 rotated, alpha-blended 32x32 sprites from one sheet, drawn
// by our renderer and by SDL's own renderer (SDL_RenderGeometry on its OpenGL
// back end) on the offscreen video driver; each frame ends with a one-pixel
// read back so both measure finished work. Prints ours / SDL's per size, from
// separate runs and from frames drawn in turn, the order swapped every pair
// (less sensitive to machine load).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"
#include "bench/Pairs.h"

using namespace platform;

namespace {

// Both renderers draw this many sprites, so their times per frame stay comparable; changing it
// changes the load of every benchmark here.
constexpr int kSprites = 2000;

// Carries the median ratios from BM_Paired to main, keyed by size such as "640x480". The map is
// made on first use and lives until the program ends, so main can still read it after the
// benchmarks have run.
std::map<std::string, double>& pairedRatio() {
    static std::map<std::string, double> m;
    return m;
}

// Two 32x32 tiles: soft discs in two colours.
std::uint32_t sheetPixel(int x, int y) {
    // Columns 0 to 31 give tile 0 and 32 to 63 tile 1. Distance is measured from the tile's middle
    // at 15.5, and alpha falls from 1 to 0 over the last pixel of a radius of 16. At x = 0, y = 15
    // the distance is about 15.51, so alpha is 0.49 and the stored byte 125; a corner, about 21.9
    // away, is fully clear. The colour is not multiplied by alpha.
    int tile = x / 32;
    double dx = (x % 32) - 15.5, dy = y - 15.5;
    double d = std::sqrt(dx * dx + dy * dy);
    double a = std::clamp(16.0 - d, 0.0, 1.0);
    std::uint32_t rgb = tile ? 0x40C0FF : 0xFFA040;
    return (static_cast<std::uint32_t>(a * 255) << 24) | rgb;
}

// x and y are where the sprite's middle goes, angle is in radians and speed is what each frame
// adds to it; tile picks the left (0) or right (1) half of the sheet.
struct Sprite {
    float x, y, angle, speed, alpha;
    int tile;
};

std::vector<Sprite> makeSprites(int w, int h) {
    std::vector<Sprite> s(kSprites);
    // The fixed seed makes every call with the same size return the same sprites, so both
    // renderers get the same scene. Unsigned arithmetic wraps, and dropping the low 8 bits leaves
    // 24, which divided by 2^24 gives a value from 0 up to but not including 1.
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    // Braced initialisers are evaluated left to right, so the random draws reach the fields in a
    // fixed order; reordering them changes the scene.
    for (auto& p : s)
        p = Sprite{float(rnd() * w), float(rnd() * h), float(rnd() * 6.28), float(rnd() * 0.1 - 0.05),
                   float(0.3 + rnd() * 0.7), rnd() < 0.5 ? 0 : 1};
    return s;
}

// Our renderer: one tile-sheet layer redrawn each frame.
class OursFrame {
public:
    bool init(int w, int h) {
        GLContextOptions o;
        o.width = w;
        o.height = h;
        o.visible = false;
        o.vsync = false;
        ctx_ = GLContext::create(o);
        if (!ctx_) return false;
        renderer_ = std::make_unique<Renderer>(*ctx_);
        auto image = BitmapData::create(64, 32, true, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) image->setPixel32(x, y, sheetPixel(x, y));
        sheet_ = runtime::make<Tilesheet>(image);
        // The middle of a 32x32 tile, matching the corners at -16 and 16 that SdlFrame turns about
        // x and y.
        Point centre(16, 16);
        sheet_->addTileRect(Rectangle(0, 0, 32, 32), &centre);
        sheet_->addTileRect(Rectangle(32, 0, 32, 32), &centre);
        layer_ = runtime::make<Shape>();
        sprites_ = makeSprites(w, h);
        // Five doubles a sprite, 10,000 in all, allocated here so that frame() only overwrites
        // them.
        data_.resize(sprites_.size() * 5);
        return renderer_->ok();
    }
    void frame() {
        // Rebuilding the list belongs to the measured frame, as SdlFrame likewise recomputes its
        // vertices in its own frame().
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            Sprite& s = sprites_[i];
            s.angle += s.speed;
            double* r = &data_[i * 5];
            // The order x, y, tile, angle, alpha goes with the rotation and alpha flags passed to
            // drawTiles; adding or dropping a flag means revisiting the stride of 5 too.
            r[0] = s.x, r[1] = s.y, r[2] = s.tile, r[3] = s.angle, r[4] = s.alpha;
        }
        // Empties the layer first, so the frame holds one set of sprites and not those of earlier
        // frames as well.
        layer_->graphics().clear();
        sheet_->drawTiles(layer_->graphics(), data_, true, Tilesheet::TILE_ROTATION | Tilesheet::TILE_ALPHA);
        renderer_->render(*layer_, nullptr, 0xFF202020);
        // GL calls may return before the drawing is done; waiting here puts the rendering itself
        // inside the measured time.
        glFinish();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px_);
        benchmark::DoNotOptimize(px_[0]);
    }
    std::int32_t drawCalls() const { return renderer_->drawCalls(); }
    // Releases what was made for the context before the context itself: ctx_ is declared first, so
    // it is destroyed last, after this body has run.
    ~OursFrame() {
        layer_.reset();
        sheet_.reset();
        renderer_.reset();
    }

private:
    std::unique_ptr<GLContext> ctx_;
    std::unique_ptr<Renderer> renderer_;
    runtime::Ref<Tilesheet> sheet_;
    runtime::Ref<Shape> layer_;
    std::vector<Sprite> sprites_;
    std::vector<double> data_;
    std::uint8_t px_[4];
};

void BM_Ours(benchmark::State& state) {
    OursFrame f;
    if (!f.init(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("no GL context");
        return;
    }
    // Setup happens before the loop, so making the context, sheet and sprites is not timed.
    for (auto _ : state) f.frame();
    state.counters["drawCalls"] = f.drawCalls();
}

// The transitions' pattern: the whole scene drawn into a bitmap each frame and
// the bitmap shown; no CPU pixel is read, so it never leaves the GPU.
void BM_SceneIntoBitmap(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    GLContextOptions o;
    o.width = w;
    o.height = h;
    o.visible = false;
    o.vsync = false;
    auto ctx = GLContext::create(o);
    if (!ctx) {
        state.SkipWithError("no GL context");
        return;
    }
    Renderer renderer(*ctx);
    auto image = BitmapData::create(64, 32, true, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) image->setPixel32(x, y, sheetPixel(x, y));
    auto sheet = runtime::make<Tilesheet>(image);
    Point centre(16, 16);
    sheet->addTileRect(Rectangle(0, 0, 32, 32), &centre);
    sheet->addTileRect(Rectangle(32, 0, 32, 32), &centre);
    auto layer = runtime::make<Shape>();
    auto sprites = makeSprites(w, h);
    std::vector<double> data;
    // Built once, since the sprites stand still here; the loop measures drawing into the bitmap
    // and showing it, not rebuilding the list.
    for (auto& s : sprites) data.insert(data.end(), {s.x, s.y, double(s.tile), s.angle, s.alpha});
    sheet->drawTiles(layer->graphics(), data, true, Tilesheet::TILE_ROTATION | Tilesheet::TILE_ALPHA);
    auto frame = BitmapData::create(w, h, false, 0xFF000000);
    auto shown = runtime::make<Bitmap>(frame);
    std::uint8_t px[4];
    for (auto _ : state) {
        // Paints over the previous frame; without it the translucent sprites would pile up from
        // one iteration to the next.
        frame->fillRect(frame->rect(), 0xFF202020);
        frame->draw(*layer);
        renderer.render(*shown, nullptr, 0xFF000000);
        glFinish();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px[0]);
    }
}

// SDL's renderer on its OpenGL back end: the same sprites as one SDL_RenderGeometry call.
class SdlFrame {
public:
    bool init(int w, int h) {
        win_ = SDL_CreateWindow("sdl", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // The hint has to be set before SDL_CreateRenderer, which reads it. The first driver that
        // yields a renderer is kept; if the window could not be made, both tries give null and
        // init fails.
        for (const char* driver : {"opengl", "opengles2"}) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
            ren_ = win_ ? SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (ren_) break;
        }
        if (!ren_) return false;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(ren_, &info);
        name_ = info.name;
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        // The pitch is in bytes, hence the division by 4 to step rows of 32-bit pixels.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                static_cast<std::uint32_t*>(surf->pixels)[y * (surf->pitch / 4) + x] = sheetPixel(x, y);
        // SDL reads this hint when a texture is created, so it must come before the next call.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        tex_ = SDL_CreateTextureFromSurface(ren_, surf);
        SDL_FreeSurface(surf);
        SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
        sprites_ = makeSprites(w, h);
        verts_.resize(sprites_.size() * 4);
        indices_.resize(sprites_.size() * 6);
        // Indices never change, so they are filled once: two triangles per quad sharing the
        // diagonal from corner 0 to corner 2. Sprite 1 starts at vertex 4 and gets 4, 5, 6, 4, 6,
        // 7.
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            int b = static_cast<int>(i * 4);
            int* q = &indices_[i * 6];
            q[0] = b, q[1] = b + 1, q[2] = b + 2, q[3] = b, q[4] = b + 2, q[5] = b + 3;
        }
        return true;
    }
    void frame() {
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            Sprite& s = sprites_[i];
            s.angle += s.speed;
            float cs = std::cos(s.angle), sn = std::sin(s.angle);
            const float lx[4] = {-16, 16, 16, -16}, ly[4] = {-16, -16, 16, 16};
            // Each tile is half the sheet's width, so tile 1 spans u from 0.5 to 1.
            const float u0 = s.tile * 0.5f, u1 = u0 + 0.5f;
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, 1, 1};
            Uint8 a = static_cast<Uint8>(s.alpha * 255);
            for (int k = 0; k < 4; ++k) {
                SDL_Vertex& v = verts_[i * 4 + k];
                // Turns the corner about the sprite's middle, then moves it into place. At a
                // quarter turn (cosine 0, sine 1) the corner (-16, -16) lands at x + 16, y - 16.
                v.position = SDL_FPoint{s.x + lx[k] * cs - ly[k] * sn, s.y + lx[k] * sn + ly[k] * cs};
                v.color = SDL_Color{255, 255, 255, a};
                v.tex_coord = SDL_FPoint{us[k], vs[k]};
            }
        }
        SDL_SetRenderDrawColor(ren_, 0x20, 0x20, 0x20, 0xFF);
        SDL_RenderClear(ren_);
        SDL_RenderGeometry(ren_, tex_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        SDL_Rect one{0, 0, 1, 1};
        // SDL queues its drawing, and the read makes it submit the queue and wait for the result,
        // the counterpart of glFinish and glReadPixels in OursFrame. The last argument is the
        // pitch: one pixel of 4 bytes.
        SDL_RenderReadPixels(ren_, &one, SDL_PIXELFORMAT_ARGB8888, &px_, 4);
        benchmark::DoNotOptimize(px_);
    }
    const std::string& name() const { return name_; }
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order; the null checks cover an init that stopped part way.
    ~SdlFrame() {
        if (tex_) SDL_DestroyTexture(tex_);
        if (ren_) SDL_DestroyRenderer(ren_);
        if (win_) SDL_DestroyWindow(win_);
    }

private:
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    std::string name_;
    std::vector<Sprite> sprites_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::uint32_t px_ = 0;
};

void BM_SDL(benchmark::State& state) {
    SdlFrame f;
    if (!f.init(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("no SDL GL renderer");
        return;
    }
    // Shows in the output which of the two drivers was taken.
    state.SetLabel(f.name());
    for (auto _ : state) f.frame();
}

// Both in turn within each iteration, the order swapped every iteration, so a
// change of machine load and the advantage of drawing second hit both alike;
// the counters give each one's time per frame and the ratio frame pair by
// frame pair (minimum and median).
void BM_Paired(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OursFrame ours;
    SdlFrame sdl;
    if (!ours.init(w, h) || !sdl.init(w, h)) {
        state.SkipWithError("no GL context or SDL renderer");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Takes either frame class, as both offer frame(); the time in milliseconds covers the
    // processor's preparation and the finished drawing.
    auto timed = [](auto& frame) {
        auto t0 = Clock::now();
        frame.frame();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    std::vector<double> oursMs, sdlMs;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursMs.push_back(timed(ours));
            sdlMs.push_back(timed(sdl));
        } else {
            sdlMs.push_back(timed(sdl));
            oursMs.push_back(timed(ours));
        }
        oursFirst = !oursFirst;
    }
    // Whichever went first, an iteration adds one entry to each list, so equal indices belong to
    // the same pair.
    const std::vector<double> ratio = benchpairs::ratios(oursMs, sdlMs);
    benchpairs::report(state, "ours_ms", oursMs);
    benchpairs::report(state, "sdl_ms", sdlMs);
    benchpairs::report(state, "ratio", ratio);
    pairedRatio()[std::to_string(w) + "x" + std::to_string(h)] = benchpairs::spreadOf(ratio).median;
}

// UseRealTime adds "/real_time" to the run's name, which main relies on when it looks up the
// results.
BENCHMARK(BM_Ours)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneIntoBitmap)->Args({640, 480})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDL)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed count, 120 iterations with the default 30 pairs; being a multiple of 4 it is even, so
// each order occurs equally often.
BENCHMARK(BM_Paired)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Iterations(4 * benchpairs::kPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the time per frame of each run for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perFrame;
    // Prints as usual, then stores wall time per iteration under the full run name. Failed runs
    // are left out, so main finds no entry for them.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.error_occurred == false && r.iterations > 0) perFrame[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_display: no video: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These strings must match the Args above as the library writes them into names, for example
    // "BM_Ours/640/480/real_time". A line is printed only if both runs are present, so a filter
    // that leaves one out just drops it.
    for (const char* size : {"640/480", "1920/1080"}) {
        auto ours = reporter.perFrame.find(std::string("BM_Ours/") + size + "/real_time");
        auto sdl = reporter.perFrame.find(std::string("BM_SDL/") + size + "/real_time");
        if (ours != reporter.perFrame.end() && sdl != reporter.perFrame.end())
            std::printf("ratio ours/SDL at %s, separate runs: %.3f (goal <= 1.0)\n", size, ours->second / sdl->second);
    }
    // Filled only by BM_Paired, so nothing is printed if it did not run. Keys sort as text, which
    // puts "1920x1080" before "640x480".
    for (auto& [size, ratio] : pairedRatio())
        std::printf("ratio ours/SDL at %s, frames in turn (median): %.3f (goal <= 1.0)\n", size.c_str(), ratio);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
