// One frame of 2,000 rotated, alpha-blended 32x32 sprites from one sheet, drawn
// by our renderer and by SDL's own renderer (SDL_RenderGeometry on its OpenGL
// back end) on the offscreen video driver; each frame ends with a one-pixel
// read back so both measure finished work. Prints ours / SDL's per size.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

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

using namespace platform;

namespace {

constexpr int kSprites = 2000;

// Two 32x32 tiles: soft discs in two colours.
std::uint32_t sheetPixel(int x, int y) {
    int tile = x / 32;
    double dx = (x % 32) - 15.5, dy = y - 15.5;
    double d = std::sqrt(dx * dx + dy * dy);
    double a = std::clamp(16.0 - d, 0.0, 1.0);
    std::uint32_t rgb = tile ? 0x40C0FF : 0xFFA040;
    return (static_cast<std::uint32_t>(a * 255) << 24) | rgb;
}

struct Sprite {
    float x, y, angle, speed, alpha;
    int tile;
};

std::vector<Sprite> makeSprites(int w, int h) {
    std::vector<Sprite> s(kSprites);
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    for (auto& p : s)
        p = Sprite{float(rnd() * w), float(rnd() * h), float(rnd() * 6.28), float(rnd() * 0.1 - 0.05),
                   float(0.3 + rnd() * 0.7), rnd() < 0.5 ? 0 : 1};
    return s;
}

void BM_Ours(benchmark::State& state) {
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
    std::vector<double> data(sprites.size() * 5);
    std::uint8_t px[4];
    for (auto _ : state) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            Sprite& s = sprites[i];
            s.angle += s.speed;
            double* r = &data[i * 5];
            r[0] = s.x, r[1] = s.y, r[2] = s.tile, r[3] = s.angle, r[4] = s.alpha;
        }
        layer->graphics().clear();
        sheet->drawTiles(layer->graphics(), data, true, Tilesheet::TILE_ROTATION | Tilesheet::TILE_ALPHA);
        renderer.render(*layer, nullptr, 0xFF202020);
        glFinish();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px[0]);
    }
    state.counters["drawCalls"] = renderer.drawCalls();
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
    for (auto& s : sprites) data.insert(data.end(), {s.x, s.y, double(s.tile), s.angle, s.alpha});
    sheet->drawTiles(layer->graphics(), data, true, Tilesheet::TILE_ROTATION | Tilesheet::TILE_ALPHA);
    auto frame = BitmapData::create(w, h, false, 0xFF000000);
    auto shown = runtime::make<Bitmap>(frame);
    std::uint8_t px[4];
    for (auto _ : state) {
        frame->fillRect(frame->rect(), 0xFF202020);
        frame->draw(*layer);
        renderer.render(*shown, nullptr, 0xFF000000);
        glFinish();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px[0]);
    }
}

void BM_SDL(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_Window* win = SDL_CreateWindow("sdl", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* ren = nullptr;
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (ren) break;
    }
    if (!ren) {
        state.SkipWithError("no SDL GL renderer");
        if (win) SDL_DestroyWindow(win);
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ren, &info);
    state.SetLabel(info.name);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<std::uint32_t*>(surf->pixels)[y * (surf->pitch / 4) + x] = sheetPixel(x, y);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, surf);
    SDL_FreeSurface(surf);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto sprites = makeSprites(w, h);
    std::vector<SDL_Vertex> verts(sprites.size() * 4);
    std::vector<int> indices(sprites.size() * 6);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        int b = static_cast<int>(i * 4);
        int* q = &indices[i * 6];
        q[0] = b, q[1] = b + 1, q[2] = b + 2, q[3] = b, q[4] = b + 2, q[5] = b + 3;
    }
    std::uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            Sprite& s = sprites[i];
            s.angle += s.speed;
            float cs = std::cos(s.angle), sn = std::sin(s.angle);
            const float lx[4] = {-16, 16, 16, -16}, ly[4] = {-16, -16, 16, 16};
            const float u0 = s.tile * 0.5f, u1 = u0 + 0.5f;
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, 1, 1};
            Uint8 a = static_cast<Uint8>(s.alpha * 255);
            for (int k = 0; k < 4; ++k) {
                SDL_Vertex& v = verts[i * 4 + k];
                v.position = SDL_FPoint{s.x + lx[k] * cs - ly[k] * sn, s.y + lx[k] * sn + ly[k] * cs};
                v.color = SDL_Color{255, 255, 255, a};
                v.tex_coord = SDL_FPoint{us[k], vs[k]};
            }
        }
        SDL_SetRenderDrawColor(ren, 0x20, 0x20, 0x20, 0xFF);
        SDL_RenderClear(ren);
        SDL_RenderGeometry(ren, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderReadPixels(ren, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        benchmark::DoNotOptimize(px);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
}

BENCHMARK(BM_Ours)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneIntoBitmap)->Args({640, 480})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDL)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the time per frame of each run for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.error_occurred == false && r.iterations > 0) perFrame[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_display: no video: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"640/480", "1920/1080"}) {
        auto ours = reporter.perFrame.find(std::string("BM_Ours/") + size + "/real_time");
        auto sdl = reporter.perFrame.find(std::string("BM_SDL/") + size + "/real_time");
        if (ours != reporter.perFrame.end() && sdl != reporter.perFrame.end())
            std::printf("ratio ours/SDL at %s: %.3f (goal <= 1.0)\n", size, ours->second / sdl->second);
    }
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
