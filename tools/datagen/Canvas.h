#pragma once
// A pixel buffer (0xAARRGGBB, rows from the top) with the few drawing operations
// the generated art needs, and a small fixed-seed random source.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarvel::datagen {

using Color = std::uint32_t;

constexpr Color rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Color>(r & 255) << 16) | (static_cast<Color>(g & 255) << 8) |
           static_cast<Color>(b & 255);
}
constexpr Color TRANSPARENT = 0x00000000u;

// Same inputs, same numbers, on every machine.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next();
    // 0 … n − 1 (0 when n <= 0).
    int below(int n);

private:
    std::uint32_t state_;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Color fill = TRANSPARENT);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Color>& pixels() const { return pixels_; }

    // Writes outside the canvas are dropped; reads outside give transparent.
    void set(int x, int y, Color c);
    Color get(int x, int y) const;

    void fillRect(int x, int y, int w, int h, Color c);
    void frameRect(int x, int y, int w, int h, Color c);
    void fillCircle(double cx, double cy, double r, Color c);
    void ring(double cx, double cy, double inner, double outer, Color c);
    void line(int x0, int y0, int x1, int y1, Color c);
    // Vertical blend from top to bottom colour over the rectangle.
    void gradient(int x, int y, int w, int h, Color top, Color bottom);
    // Sprinkles `c` over about permille/1000 of the rectangle's pixels.
    void speckle(Rng& rng, int x, int y, int w, int h, Color c, int permille);
    // Pixel art from text rows: each character is looked up in the palette;
    // characters missing from it (such as '.') leave the pixel unchanged.
    void pattern(int x, int y, const std::vector<std::string>& rows, const std::map<char, Color>& palette,
                 int scale = 1);
    // Copies every pixel of `src` (alpha included) to (dx, dy).
    void blit(const Canvas& src, int dx, int dy);
    // Copies the rectangle (sx, sy, w, h) of `src` to (dx, dy).
    void blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);

    // Nearest-neighbour enlargement by a whole factor.
    Canvas scaled(int factor) const;

    // PNG bytes; empty when encoding failed.
    std::vector<std::uint8_t> png() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

// Mixes two colours: t = 0 gives a, t = 1 gives b (alpha mixed too).
Color mix(Color a, Color b, double t);
// Lighter (amount > 0) or darker (amount < 0) by a fraction of the way to white or black.
Color shade(Color c, double amount);

}  // namespace quarvel::datagen
