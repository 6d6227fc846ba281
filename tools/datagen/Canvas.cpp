/*
 * A pixel canvas with simple drawing operations, a small repeatable random generator and colour
 * arithmetic. The drawing methods end in set, which drops whatever falls outside, so callers may
 * draw across the edges. Pixels are replaced and not blended, so the order of calls decides what
 * shows. A finished canvas can be enlarged by whole factors or encoded as PNG.
 */
#include "tools/datagen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/assets/Assets.h"

namespace quarvel::datagen {

// The same state gives the same sequence: 1 is followed by 270369. A state of 0 stays 0, so the
// generator needs a non-zero one.
std::uint32_t Rng::next() {
    // xorshift32
    std::uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    return x;
}

int Rng::below(int n) {
    // Returns without drawing a number, so an empty range leaves the sequence where it was.
    if (n <= 0) return 0;
    return static_cast<int>(next() % static_cast<std::uint32_t>(n));
}

// Negative sizes become 0. The pixel count reads the clamped members, so both must be declared
// before pixels_.
Canvas::Canvas(int width, int height, Color fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

void Canvas::set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

Color Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return TRANSPARENT;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// A width or height of 0 or less draws nothing, which callers with computed heights depend on.
void Canvas::fillRect(int x, int y, int w, int h, Color c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
}

void Canvas::frameRect(int x, int y, int w, int h, Color c) {
    // Without this, a width of 0 would still draw two columns in the second loop.
    if (w <= 0 || h <= 0) return;
    for (int xx = x; xx < x + w; ++xx) {
        set(xx, y, c);
        set(xx, y + h - 1, c);
    }
    for (int yy = y; yy < y + h; ++yy) {
        set(x, yy, c);
        set(x + w - 1, yy, c);
    }
}

// The inner radius of -1 lies below any distance, so a pixel centred exactly on (cx, cy) is filled
// too; 0 would leave it out.
void Canvas::fillCircle(double cx, double cy, double r, Color c) { ring(cx, cy, -1.0, r, c); }

void Canvas::ring(double cx, double cy, double inner, double outer, Color c) {
    const int x0 = static_cast<int>(std::floor(cx - outer)), x1 = static_cast<int>(std::ceil(cx + outer));
    const int y0 = static_cast<int>(std::floor(cy - outer)), y1 = static_cast<int>(std::ceil(cy + outer));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Pixel centres decide coverage, so shapes stay crisp.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The outer radius is included and the inner one not, so rings that share a radius
            // neither overlap nor leave a gap.
            if (d <= outer && d > inner) set(x, y, c);
        }
    }
}

// Bresenham's algorithm, with both end points drawn: (0,0) to (3,1) sets (0,0), (1,0), (2,1) and
// (3,1).
void Canvas::line(int x0, int y0, int x1, int y1, Color c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken once, before err changes, so that both tests judge the same position and a
        // diagonal step can move x and y together.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::gradient(int x, int y, int w, int h, Color top, Color bottom) {
    for (int yy = 0; yy < h; ++yy) {
        // Dividing by h - 1 makes the last row exactly `bottom`; a single row gets `top` and
        // avoids dividing by zero.
        const Color c = mix(top, bottom, h > 1 ? static_cast<double>(yy) / (h - 1) : 0.0);
        for (int xx = 0; xx < w; ++xx) set(x + xx, y + yy, c);
    }
}

// Draws one random number per pixel, painted or clipped, so the generator's later output depends
// on the rectangle's size and not on its position.
void Canvas::speckle(Rng& rng, int x, int y, int w, int h, Color c, int permille) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (rng.below(1000) < permille) set(xx, yy, c);
}

void Canvas::pattern(int x, int y, const std::vector<std::string>& rows, const std::map<char, Color>& palette,
                     int scale) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t col = 0; col < rows[r].size(); ++col) {
            auto it = palette.find(rows[r][col]);
            // A character without a palette entry leaves the pixels below it as they were.
            if (it == palette.end()) continue;
            fillRect(x + static_cast<int>(col) * scale, y + static_cast<int>(r) * scale, scale, scale, it->second);
        }
    }
}

void Canvas::blit(const Canvas& src, int dx, int dy) { blit(src, 0, 0, src.width(), src.height(), dx, dy); }

// Transparent source pixels are copied as well and erase what was there; reading outside the
// source also gives TRANSPARENT.
void Canvas::blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) set(dx + xx, dy + yy, src.get(sx + xx, sy + yy));
}

Canvas Canvas::scaled(int factor) const {
    if (factor <= 1) return *this;
    Canvas out(width_ * factor, height_ * factor);
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x) out.pixels_[static_cast<std::size_t>(y) * out.width_ + x] =
            pixels_[static_cast<std::size_t>(y / factor) * width_ + x / factor];
    return out;
}

// Returns an empty vector when encoding fails, so callers need to check for that.
std::vector<std::uint8_t> Canvas::png() const {
    platform::Image img;
    img.width = width_;
    img.height = height_;
    img.pixels = pixels_;
    auto bytes = platform::encodePng(img);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Mixes all four channels, alpha included. Clamping t keeps each result within its byte, so none
// spills into the next: 100 to 200 at 0.35 gives 135.
Color mix(Color a, Color b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int shift) {
        const double va = (a >> shift) & 255, vb = (b >> shift) & 255;
        return static_cast<Color>(std::lround(va + (vb - va) * t)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

Color shade(Color c, double amount) {
    const Color target = amount >= 0 ? rgb(255, 255, 255) : rgb(0, 0, 0);
    const Color alpha = c & 0xFF000000u;
    // Mixes as an opaque colour, then puts the original alpha back. An amount of -0.25 takes a
    // channel of 200 to 150.
    return (mix(c | 0xFF000000u, target, std::fabs(amount)) & 0x00FFFFFFu) | alpha;
}

}  // namespace quarvel::datagen
