// quarvel-demo: a rotating tree of sprites drawn by the GL renderer.
//
//   quarvel-demo [--frames N] [--screenshot out.png] [--width W --height H]
//
// With SDL_VIDEODRIVER=offscreen it runs without a display; --frames stops it
// after N frames and --screenshot saves the last frame as PNG.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"

using namespace platform;
using runtime::make;
using runtime::Ref;

namespace {

// A disc of 8 pixel squares. Alpha is full up to 15 pixels from the centre at 15.5 and fades to 0
// at 16, which smooths the edge; the corners, about 21.9 away, are fully transparent.
Ref<BitmapData> checker() {
    auto bd = BitmapData::create(32, 32, true, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            double dx = x - 15.5, dy = y - 15.5;
            double a = std::clamp(16.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            std::uint32_t rgb = on ? 0xFFD040 : 0x3070FF;
            bd->setPixel32(x, y, (static_cast<std::uint32_t>(a * 255) << 24) | rgb);
        }
    return bd;
}

// An arm of the tree: a bar with a disc at its end and, below a depth, two arms.
Ref<Sprite> arm(int depth, double length, const Ref<BitmapData>& disc) {
    // Calls itself with one depth less until 0, so depth 3 yields 1 + 2 + 4 + 8 = 15 arms. All of
    // them show the same disc bitmap.
    auto s = make<Sprite>();
    Matrix box;
    box.createGradientBox(length, 8, 0, 0, -4);
    s->graphics().beginGradientFill("linear", {0xFF4060, 0x40FFA0}, {1, 0.8}, {0, 255}, &box);
    s->graphics().drawRoundRect(0, -4, length, 8, 8);
    s->graphics().endFill();
    auto b = make<Bitmap>(disc, "auto", true);
    // Half the disc's 32 pixels is taken off, so its centre lies on the end of the bar, where the
    // child arms are attached too.
    b->setX(length - 16);
    b->setY(-16);
    s->addChild(b);
    if (depth > 0) {
        for (double turn : {-35.0, 35.0}) {
            auto child = arm(depth - 1, length * 0.7, disc);
            child->setX(length);
            child->setRotation(turn);
            // spin() finds the arms to swing by this name.
            child->setName("arm");
            s->addChild(child);
        }
    }
    return s;
}

// Sets each named arm to its base angle plus a swing of up to 15 degrees, one radian out of step
// per level. The angle is computed from t, so nothing adds up between frames.
void spin(DisplayObject& o, double t, int depth) {
    auto* c = dynamic_cast<DisplayObjectContainer*>(&o);
    if (!c) return;
    for (auto& child : c->children()) {
        if (child->name() == "arm") {
            // The base is read back from the sign of the current angle. That works because the
            // swing is smaller than 35: the angles stay within 20 to 50 or -50 to -20 and never
            // cross 0.
            double base = child->rotation() >= 0 ? 35 : -35;
            child->setRotation(base + 15 * std::sin(t * 1.7 + depth));
        }
        spin(*child, t, depth + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A negative count means no limit, while 0 draws no frame at all.
    long frames = -1;
    std::string screenshot;
    int width = 640, height = 480;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it. A missing value reads as an empty
        // string, which the number options turn into 0.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames")
            frames = std::strtol(next(), nullptr, 10);
        else if (a == "--screenshot")
            screenshot = next();
        else if (a == "--width")
            width = std::atoi(next());
        else if (a == "--height")
            height = std::atoi(next());
        else {
            std::fprintf(stderr, "usage: quarvel-demo [--frames N] [--screenshot out.png] [--width W --height H]\n");
            return 2;
        }
    }
    // One size that is too small, or not a number, resets both.
    if (width < 16 || height < 16) width = 640, height = 480;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "quarvel-demo: no display (%s); try SDL_VIDEODRIVER=offscreen\n", SDL_GetError());
        return 1;
    }
    GLContextOptions o;
    o.width = width;
    o.height = height;
    o.title = "Quarvel demo";
    o.resizable = true;
    auto ctx = GLContext::create(o);
    if (!ctx) {
        std::fprintf(stderr, "quarvel-demo: no GL context\n");
        SDL_Quit();
        return 1;
    }
    std::printf("quarvel-demo: %s (%s)\n", ctx->description().c_str(), ctx->isES() ? "ES" : "desktop GL");
    {
        // This block ends the life of the renderer and the display objects before the context they
        // draw with is released below.
        Renderer renderer(*ctx);
        auto stage = make<Stage>();
        stage->stageWidth = width;
        stage->stageHeight = height;
        auto disc = checker();
        // Three arms around a hub.
        auto tree = make<Sprite>();
        for (int i = 0; i < 3; ++i) {
            auto a = arm(3, height * 0.13, disc);
            // The three root arms get no name, so spin() leaves them at 0, 120 and 240 degrees and
            // only swings the arms below them.
            a->setRotation(i * 120.0);
            tree->addChild(a);
        }
        tree->setX(width / 2.0);
        tree->setY(height / 2.0);
        stage->addChild(tree);

        // A ring of tiles from one sheet turning the other way, added on top.
        auto sheet = make<Tilesheet>(disc);
        Point centre(16, 16);
        sheet->addTileRect(Rectangle(0, 0, 32, 32), &centre);
        auto ring = make<Shape>();
        stage->addChild(ring);

        bool running = true;
        Uint32 start = SDL_GetTicks();
        // A quit event does not cut a frame short: the current one is still drawn and the loop
        // ends at the next test.
        for (long frame = 0; running && (frames < 0 || frame < frames); ++frame) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) running = false;
            // With --frames time advances by 1/60 second per frame however fast the machine is, so
            // frame 60 is at t = 1 with the tree at 40 degrees. Otherwise it follows the clock.
            double t = frames >= 0 ? frame / 60.0 : (SDL_GetTicks() - start) / 1000.0;
            tree->setRotation(t * 40);
            spin(*tree, t, 0);
            std::vector<double> data;
            for (int i = 0; i < 24; ++i) {
                // The minus sign turns the ring against the tree. Each tile takes five values: x,
                // y, tile index, angle and alpha. Their order must match the flags given to
                // drawTiles(). Alpha alternates between 0.4 and 1.
                double a = -t + i * 2 * M_PI / 24;
                data.insert(data.end(), {width / 2.0 + std::cos(a) * (height * 0.45), height / 2.0 + std::sin(a) * (height * 0.45),
                                         0, a, 0.4 + 0.6 * (i % 2)});
            }
            // Drops the previous frame's tiles before the new ones are added to the same shape.
            ring->graphics().clear();
            sheet->drawTiles(ring->graphics(), data, true, Tilesheet::TILE_ROTATION | Tilesheet::TILE_ALPHA);
            renderer.render(*stage, nullptr, 0xFF101820);
            // Needs --frames, since only then is the last frame known. The pixels are read before
            // the swap because the back buffer's content is undefined after it.
            if (!screenshot.empty() && frames >= 0 && frame == frames - 1) {
                std::int32_t w, h;
                // The drawable can have more pixels than the window on high-density displays, so
                // its size is asked for rather than taken from width and height.
                ctx->drawableSize(w, h);
                auto shot = BitmapData::create(w, h, true, 0);
                shot->pixelsMutable() = renderer.readPixels(0, 0, w, h);
                shot->markChanged();
                if (!shot->savePng(screenshot)) std::fprintf(stderr, "quarvel-demo: could not write %s\n", screenshot.c_str());
                else std::printf("quarvel-demo: saved %s\n", screenshot.c_str());
            }
            ctx->swap();
        }
    }
    ctx.reset();
    SDL_Quit();
    return 0;
}
