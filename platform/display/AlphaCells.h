#pragma once
// A coarse map of an image's alpha: the image cut into square cells, each
// known clear (every alpha 0), opaque (every alpha 255) or mixed. Counts of
// the cells that are not clear and not opaque, summed over every rectangle
// from the top-left corner, answer for any block of texels at once.

#include <cstdint>
#include <vector>

namespace platform {

class AlphaCells {
public:
    static constexpr std::int32_t kCell = 8;  // texels on a side

    // From straight-alpha 0xAARRGGBB pixels, rows from the top.
    AlphaCells(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    struct Reach {
        bool clear;   // every texel alpha 0
        bool opaque;  // every texel alpha 255
    };
    // The texels x0..x1, y0..y1 (inclusive, clamped to the image) as the cells
    // holding them know them; an empty range is clear.
    Reach texels(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;

private:
    std::int32_t sum(const std::vector<std::int32_t>& table, std::int32_t cx0, std::int32_t cy0, std::int32_t cx1,
                     std::int32_t cy1) const;

    std::int32_t width_, height_;
    std::int32_t cols_, rows_;
    // (cols_ + 1) x (rows_ + 1) running sums of cells that hold a texel that
    // is not clear / not opaque.
    std::vector<std::int32_t> visible_;
    std::vector<std::int32_t> seeThrough_;
};

}  // namespace platform
