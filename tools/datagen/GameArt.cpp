#include "tools/datagen/GameArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/datagen/Art.h"
#include "tools/datagen/Fonts.h"

namespace quarvel::datagen {

namespace pal = palette;

namespace {

// The upright figure, feet at the bottom: a rounded body with a visor, eyes
// looking the way it goes, two feet.
Canvas heroUpright(const std::string& state, int frame, int frames) {
    Canvas c(32, 32);
    const bool left = state == "walk_left", right = state == "walk_right";
    int top = 8, bottom = 28;  // body rows
    int lean = left ? -1 : right ? 1 : 0;
    Color body = pal::HERO, dark = pal::HERO_DARK;
    if (state == "idle") top += frame % 2;
    if (state == "land") {
        static const int squash[] = {4, 2, 1};
        top += squash[std::min(frame, 2)];
    }
    if (state == "fall") top -= 1;
    if (state == "bulk") {
        const double t = static_cast<double>(frame + 1) / std::max(1, frames);
        body = mix(pal::HERO, pal::GREY, t);
        dark = mix(pal::HERO_DARK, pal::INK, t);
    }
    if (state == "die") {
        const double t = static_cast<double>(frame) / std::max(1, frames - 1);
        top = std::min(bottom - 3, top + frame * 3);
        body = mix(pal::HERO, pal::WHITE, t * 0.7);
    }
    if (state == "exit") {
        const int shrink = frame * 3;
        top += shrink;
        body = mix(pal::HERO, pal::EXIT, static_cast<double>(frame) / std::max(1, frames - 1));
    }
    const int x0 = 8 + lean, w = 16;
    // body with rounded corners and an outline
    c.fillRect(x0 + 1, top, w - 2, bottom - top, body);
    c.fillRect(x0, top + 1, w, bottom - top - 2, body);
    for (int x = x0 + 1; x < x0 + w - 1; ++x) {
        c.set(x, top - 1, pal::INK);
        c.set(x, bottom, pal::INK);
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        c.set(x0 - 1, y, pal::INK);
        c.set(x0 + w, y, pal::INK);
    }
    c.set(x0, top, pal::INK);
    c.set(x0 + w - 1, top, pal::INK);
    c.set(x0, bottom - 1, pal::INK);
    c.set(x0 + w - 1, bottom - 1, pal::INK);
    c.fillRect(x0 + 1, bottom - 3, w - 2, 2, dark);
    // visor and eyes
    const int eyeY = top + 3;
    if (bottom - top > 8) {
        c.fillRect(x0 + 2, eyeY - 1, w - 4, 6, pal::INK);
        const int look = left ? -2 : right ? 2 : 0;
        if (state == "die" && frame > 0) {
            // crossed-out eyes
            for (int e : {x0 + 4, x0 + 9}) {
                c.set(e, eyeY, pal::WHITE), c.set(e + 2, eyeY, pal::WHITE), c.set(e + 1, eyeY + 1, pal::WHITE);
                c.set(e, eyeY + 2, pal::WHITE), c.set(e + 2, eyeY + 2, pal::WHITE);
            }
        } else if (state != "bulk" || frame + 1 < frames) {
            const int eyeH = state == "fall" ? 4 : 3;
            c.fillRect(x0 + 4 + look, eyeY, 3, eyeH, pal::WHITE);
            c.fillRect(x0 + 9 + look, eyeY, 3, eyeH, pal::WHITE);
            const int pupil = left ? 0 : right ? 2 : 1;
            c.set(x0 + 4 + look + pupil, eyeY + 1, pal::INK);
            c.set(x0 + 9 + look + pupil, eyeY + 1, pal::INK);
        }
    }
    // feet, stepping in the walk
    if (state != "die" && state != "exit") {
        int a = 0, b = 0;
        if (left || right) {
            static const int stride[] = {0, -2, 0, 2};
            a = stride[frame % 4];
            b = -a;
        }
        const Color foot = state == "bulk" ? dark : pal::INK;
        c.fillRect(x0 + 2 + a, 29, 4, 3, foot);
        c.fillRect(x0 + w - 6 + b, 29, 4, 3, foot);
    }
    if (state == "fall") {
        // arms up
        c.fillRect(x0 - 3, top - 2, 2, 6, dark);
        c.fillRect(x0 + w + 1, top - 2, 2, 6, dark);
    }
    return c;
}

Canvas rotatedFrame(const Canvas& up, int gravity) {
    const int n = up.width();
    Canvas out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Color p = up.get(x, y);
            switch (gravity) {
                case 1: out.set(x, n - 1 - y, p); break;  // feet up
                case 2: out.set(n - 1 - y, x, p); break;  // feet left: the bottom row becomes the left column
                case 3: out.set(y, n - 1 - x, p); break;  // feet right
                default: out.set(x, y, p); break;
            }
        }
    return out;
}

void starShape(Canvas& c, double cx, double cy, double outer, Color fill, Color edge) {
    // A five-pointed star by a point-in-polygon test on each pixel centre.
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? outer * 0.45 : outer;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    auto inside = [&](double x, double y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
        return in;
    };
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (!inside(x + 0.5, y + 0.5)) continue;
            const bool border = !inside(x - 0.5, y + 0.5) || !inside(x + 1.5, y + 0.5) || !inside(x + 0.5, y - 0.5) ||
                                !inside(x + 0.5, y + 1.5);
            c.set(x, y, border ? edge : fill);
        }
}

void brickFace(Canvas& c, int crack) {
    c.fillRect(0, 0, 32, 32, pal::INK);
    for (int row = 0; row < 4; ++row) {
        const int shift = row % 2 ? 8 : 0;
        for (int x = -shift; x < 32; x += 16) {
            // writes outside the canvas are dropped
            c.fillRect(x + 1, row * 8 + 1, 14, 6, pal::BRICK);
            c.fillRect(x + 1, row * 8 + 1, 14, 1, pal::BRICK_LIGHT);
        }
    }
    if (crack > 0) {
        c.line(16, 0, 12, 12, pal::INK);
        c.line(12, 12, 18, 20, pal::INK);
    }
    if (crack > 1) {
        c.line(18, 20, 14, 31, pal::INK);
        c.line(12, 12, 4, 16, pal::INK);
    }
}


// A row of teeth along the top edge of a 32 x 32 canvas, pointing up; the
// other sides are this turned.
void teethUp(Canvas& c) {
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < 6; ++y) {
            const int half = (y + 2) * 4 / 8;
            c.fillRect(t * 8 + 4 - half, y, half * 2, 1, y < 2 ? pal::WHITE : pal::STONE);
        }
}

Canvas turned(const Canvas& up, int quarter) {
    Canvas out(up.width(), up.height());
    const int n = up.width();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int sx = x, sy = y;
            for (int q = 0; q < quarter; ++q) {  // a quarter turn clockwise each
                const int tx = sy, ty = n - 1 - sx;
                sx = tx, sy = ty;
            }
            out.set(x, y, up.get(sx, sy));
        }
    return out;
}

}  // namespace

Canvas crusherFrame(int mounted) {
    // Sides: the first bit up, then down, left, right. A mounted side has a
    // bracket bolted to its wall; each free side kills and shows teeth.
    Canvas c(32, 32);
    const bool up = mounted & CRUSHER_TOP, down = mounted & CRUSHER_BOTTOM, left = mounted & CRUSHER_LEFT,
               right = mounted & CRUSHER_RIGHT;
    const int x0 = left ? 0 : 6, x1 = right ? 32 : 26, y0 = up ? 0 : 6, y1 = down ? 32 : 26;
    c.fillRect(x0, y0, x1 - x0, y1 - y0, pal::STONE_DARK);
    c.frameRect(x0, y0, x1 - x0, y1 - y0, pal::INK);
    c.fillRect(x0 + 2, y0 + 2, x1 - x0 - 4, 2, pal::STONE);
    // an X of welded bars across the face: heavy iron
    c.line(x0 + 3, y0 + 5, x1 - 4, y1 - 4, pal::INK);
    c.line(x1 - 4, y0 + 5, x0 + 3, y1 - 4, pal::INK);
    Canvas teeth(32, 32);
    teethUp(teeth);
    const struct {
        bool mount;
        int quarter;
    } sides[] = {{up, 0}, {right, 1}, {down, 2}, {left, 3}};
    Canvas bar(32, 32);  // the bracket: a bar along the wall with two bolts
    bar.fillRect(2, 0, 28, 4, pal::INK);
    bar.fillRect(6, 1, 2, 2, pal::GOLD_DARK), bar.fillRect(24, 1, 2, 2, pal::GOLD_DARK);
    for (const auto& side : sides) {
        // the bracket over the body; the teeth where the body leaves room
        const Canvas t = turned(side.mount ? bar : teeth, side.quarter);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (t.get(x, y) && (side.mount || !c.get(x, y))) c.set(x, y, t.get(x, y));
    }
    return c;
}

Canvas boardFrame(bool playTime, int fw, int fh, bool captioned) {
    // A notice board on two legs, its caption painted at the top in tall
    // letters: "SCORES" over a bar chart, "PLAY" "TIME" over a clock.
    Canvas c(fw, fh);
    const int bh = fh - 14;
    c.fillRect(5, bh, 3, fh - bh, pal::DIRT_DARK), c.fillRect(fw - 8, bh, 3, fh - bh, pal::DIRT_DARK);
    c.fillRect(0, 0, fw, bh, pal::DIRT_DARK);
    c.fillRect(1, 1, fw - 2, bh - 2, pal::DIRT);
    const Color paper = mix(pal::WHITE, pal::GOLD, 0.25);
    c.fillRect(2, 2, fw - 4, bh - 4, paper);
    const auto caption = [&](const std::string& text, int y) {
        if (captioned) drawText(c, (fw - textWidth(text, 1)) / 2, y, text, 1, pal::INK, 2);
    };
    if (playTime) {
        caption("PLAY", 3);
        caption("TIME", 15);
        const double cx = fw / 2.0, cy = 35.5;
        c.fillCircle(cx, cy, 9, pal::INK);
        c.fillCircle(cx, cy, 7, pal::WHITE);
        c.line(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx), static_cast<int>(cy) - 5, pal::INK);
        c.line(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx) + 4, static_cast<int>(cy), pal::BRICK);
    } else {
        caption("SCORES", 3);
        // three bars on a base line, the middle one the tallest
        const int base = bh - 5;
        c.fillRect(5, base, fw - 10, 1, pal::INK);
        const struct {
            int x, h;
            Color ink;
        } bars[] = {{7, 12, pal::HERO}, {14, 22, pal::GOLD_DARK}, {21, 16, pal::GRASS}};
        for (const auto& b : bars) {
            c.fillRect(b.x, base - b.h, 5, b.h, b.ink);
            c.frameRect(b.x, base - b.h, 5, b.h, pal::INK);
        }
    }
    return c;
}

Canvas heroFrame(const std::string& state, int gravity, int frame, int frames) {
    return rotatedFrame(heroUpright(state, frame, frames), gravity);
}

Canvas gameSpriteFrame(int spriteID, const std::string& anim, int frame, int frames, int fw, int fh) {
    Canvas c(fw, fh);
    switch (spriteID) {
        case 9:  // spikes: three silver teeth on a base
            c.fillRect(0, 26, 32, 6, pal::STONE_DARK);
            c.fillRect(0, 26, 32, 1, pal::STONE);
            for (int t = 0; t < 4; ++t) {
                const int x = t * 8;
                for (int y = 0; y < 14; ++y) {
                    const int half = (y + 1) * 4 / 14;
                    c.fillRect(x + 4 - half, 12 + y, half * 2, 1, y < 3 ? pal::WHITE : pal::STONE);
                }
                c.line(x + 4, 12, x + 4 + 3, 25, pal::STONE_DARK);
            }
            break;
        case 15: {  // star: twinkles; the pickup grows and fades
            if (anim == "pickup") {
                const double t = static_cast<double>(frame) / std::max(1, frames - 1);
                starShape(c, 16, 17, 11 + frame * 1.5, mix(pal::GOLD, pal::WHITE, t), mix(pal::GOLD_DARK, pal::WHITE, t));
            } else {
                starShape(c, 16, 17, 11, pal::GOLD, pal::GOLD_DARK);
                if (frame % 2) {
                    c.set(22, 7, pal::WHITE), c.set(21, 8, pal::WHITE), c.set(23, 8, pal::WHITE), c.set(22, 9, pal::WHITE);
                }
                c.set(14, 14, pal::WHITE), c.set(15, 13, pal::WHITE);
            }
            break;
        }
        case 27: {  // exit door: a frame with a glowing doorway that closes
            c.fillRect(0, 0, fw, fh, pal::INK);
            c.fillRect(2, 2, fw - 4, fh - 2, pal::STONE_DARK);
            const int open = anim == "closing" ? std::max(0, (fw - 12) * (frames - 1 - frame) / std::max(1, frames - 1)) : fw - 12;
            c.fillRect(6, 6, fw - 12, fh - 6, pal::INK);
            if (open > 0) {
                const int x = 6 + (fw - 12 - open) / 2;
                c.gradient(x, 6, open, fh - 6, pal::WHITE, anim == "opened" && frame % 2 ? pal::EXIT_DARK : pal::EXIT);
            }
            // an arrow pointing in
            c.fillRect(fw / 2 - 1, 1, 2, 1, pal::GOLD);
            break;
        }
        case 37:  // brick: whole, cracking, breaking apart
            if (anim == "break") {
                Canvas whole(32, 32);
                brickFace(whole, 2);
                const int fall = frame * 4;
                c.blit(whole, 0, 0, 16, 16, -frame, fall);
                c.blit(whole, 16, 0, 16, 16, 16 + frame, fall);
                c.blit(whole, 0, 16, 16, 16, -frame * 2, 16 + fall * 2);
                c.blit(whole, 16, 16, 16, 16, 16 + frame * 2, 16 + fall * 2);
            } else {
                brickFace(c, anim == "stay" ? 1 + frame % 2 : 0);
            }
            break;
        case 39:  // crusher hanging from a ceiling: teeth on every other side
            c = crusherFrame(CRUSHER_TOP);
            break;
        case 71: {  // door badge: 0 to 3 small stars
            const int stars = anim.empty() ? 0 : anim[0] - '0';
            c.fillRect(0, 0, fw, fh, pal::INK);
            for (int s = 0; s < 3; ++s) {
                Canvas one(10, 10);
                starShape(one, 5, 5.5, 4.5, s < stars ? pal::GOLD : pal::GREY, s < stars ? pal::GOLD_DARK : pal::INK);
                c.blit(one, 1 + s * 10, 1);
            }
            break;
        }
        case 73: {  // door digit: "e" lit, "d" dim, on a plain band; dim still reads
            const bool lit = !anim.empty() && anim[0] == 'e';
            c.fillRect(0, 0, fw, fh, pal::INK);
            drawText(c, (fw - 9) / 2, (fh - 15) / 2, anim.substr(1), 3, lit ? pal::WHITE : pal::STONE);
            break;
        }
        case 107:  // debris chunk
            c.fillRect(0, 0, fw, fh, pal::HERO_DARK);
            c.fillRect(0, 0, fw - 1, 1, pal::HERO);
            break;
        case 273:  // fly label: drawn text only
            break;
        case 338: {  // wheel: a cog with spokes, turning
            c.ring(16, 16, 9, 14, pal::STONE_DARK);
            for (int t = 0; t < 8; ++t) {
                const double a = t * std::numbers::pi / 4;
                c.fillCircle(16 + 14 * std::cos(a), 16 + 14 * std::sin(a), 2.2, pal::STONE_DARK);
                c.line(16, 16, 16 + static_cast<int>(std::lround(9 * std::cos(a))),
                       16 + static_cast<int>(std::lround(9 * std::sin(a))), pal::STONE);
            }
            c.fillCircle(16, 16, 3, pal::GOLD);
            break;
        }
        default:
            c.fillRect(0, 0, fw, fh, rgb(255, 0, 255));
            break;
    }
    return c;
}

Canvas gameTile(int frame) {
    Canvas c(TILE, TILE);
    switch (frame) {
        case 0: {  // ground with grass on top
            Rng rng(7);
            c.fillRect(0, 0, TILE, TILE, pal::DIRT);
            c.speckle(rng, 0, 8, TILE, TILE - 8, pal::DIRT_DARK, 90);
            c.fillRect(0, 0, TILE, 6, pal::GRASS);
            for (int x = 0; x < TILE; x += 4) c.fillRect(x + 1, 6, 2, 2, pal::GRASS);
            c.fillRect(0, 0, TILE, 2, pal::GRASS_LIGHT);
            break;
        }
        case 1: {  // dirt
            Rng rng(8);
            c.fillRect(0, 0, TILE, TILE, pal::DIRT);
            c.speckle(rng, 0, 0, TILE, TILE, pal::DIRT_DARK, 90);
            break;
        }
        case 2:  // stone block
            c.fillRect(0, 0, TILE, TILE, pal::STONE);
            c.frameRect(0, 0, TILE, TILE, pal::STONE_DARK);
            c.fillRect(1, 1, TILE - 2, 1, pal::WHITE);
            c.fillRect(1, 1, 1, TILE - 2, pal::WHITE);
            c.fillRect(3, TILE - 3, TILE - 4, 1, pal::STONE_DARK);
            break;
        case 3:  // grass tuft, no collision
            for (int x : {6, 10, 14, 19, 24})
                c.line(x, 31, x + (x % 3) - 1, 24 + (x % 4), pal::GRASS);
            c.set(10, 24, pal::GRASS_LIGHT);
            c.set(19, 25, pal::GRASS_LIGHT);
            break;
        default: c.fillRect(0, 0, TILE, TILE, rgb(255, 0, 255)); break;
    }
    return c;
}

Canvas gameSky(int) {
    Canvas c(640, 480);
    c.gradient(0, 0, 640, 480, pal::SKY_TOP, pal::SKY_BOTTOM);
    // far hills, in whole waves across the picture: it repeats without a seam
    const double turn = 6.283185307179586 / 640;
    for (int x = 0; x < 640; ++x) {
        const int h = 70 + static_cast<int>(30 * std::sin(x * turn * 2) + 16 * std::sin(x * turn * 5 + 1));
        c.fillRect(x, 480 - h, 1, h, mix(pal::SKY_BOTTOM, pal::INK, 0.35));
    }
    // a few stars
    Rng rng(129);
    for (int i = 0; i < 40; ++i) c.set(rng.below(640), rng.below(260), mix(pal::WHITE, pal::SKY_TOP, 0.3));
    return c;
}

}  // namespace quarvel::datagen
