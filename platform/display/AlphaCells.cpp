/*
 * Answers whether a block of texels is wholly clear or wholly opaque without reading its pixels.
 * The constructor reduces the image to cells, then to two tables of running sums; texels turns a
 * range into cells and reads four entries from each table. The tables are a snapshot, so changed
 * pixels need a new object.
 */
#include "platform/display/AlphaCells.h"

#include <algorithm>

namespace platform {

// Cell counts round up: a width of 17 gives (17 + 7) / 8 = 3 columns, the last one texel wide.
AlphaCells::AlphaCells(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height)
    : width_(width), height_(height), cols_((width + kCell - 1) / kCell), rows_((height + kCell - 1) / kCell) {
    // Per cell: the OR and the AND of its alphas.
    std::vector<std::uint8_t> any(static_cast<std::size_t>(cols_) * rows_, 0), all(any.size(), 0xFF);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* anyRow = any.data() + static_cast<std::size_t>(y / kCell) * cols_;
        std::uint8_t* allRow = all.data() + static_cast<std::size_t>(y / kCell) * cols_;
        for (std::int32_t cx = 0; cx < cols_; ++cx) {
            const std::int32_t x0 = cx * kCell, x1 = std::min(width, x0 + kCell);
            std::uint32_t o = 0, a = 0xFF;
            for (std::int32_t x = x0; x < x1; ++x) {
                const std::uint32_t alpha = row[x] >> 24;
                o |= alpha;
                a &= alpha;
            }
            anyRow[cx] = static_cast<std::uint8_t>(anyRow[cx] | o);
            allRow[cx] = static_cast<std::uint8_t>(allRow[cx] & a);
        }
    }
    const std::size_t stride = static_cast<std::size_t>(cols_) + 1;
    visible_.assign(stride * (static_cast<std::size_t>(rows_) + 1), 0);
    seeThrough_.assign(visible_.size(), 0);
    for (std::int32_t cy = 0; cy < rows_; ++cy)
        for (std::int32_t cx = 0; cx < cols_; ++cx) {
            const std::size_t c = static_cast<std::size_t>(cy) * cols_ + cx;
            const std::size_t at = (cy + 1) * stride + cx + 1, up = cy * stride + cx + 1;
            // Above plus left counts the upper-left block twice, so it is taken off once. The zero
            // row and column in front spare the edges a special case.
            visible_[at] = (any[c] != 0) + visible_[up] + visible_[at - 1] - visible_[up - 1];
            seeThrough_[at] = (all[c] != 0xFF) + seeThrough_[up] + seeThrough_[at - 1] - seeThrough_[up - 1];
        }
}

// Corners are inclusive. Cells 1..2 of row 1 give t[2][3] - t[1][3] - t[2][1] + t[1][1], written
// as [row][column].
std::int32_t AlphaCells::sum(const std::vector<std::int32_t>& t, std::int32_t cx0, std::int32_t cy0, std::int32_t cx1,
                             std::int32_t cy1) const {
    const std::size_t stride = static_cast<std::size_t>(cols_) + 1;
    return t[(cy1 + 1) * stride + cx1 + 1] - t[cy0 * stride + cx1 + 1] - t[(cy1 + 1) * stride + cx0] +
           t[cy0 * stride + cx0];
}

AlphaCells::Reach AlphaCells::texels(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    if (x0 > x1 || y0 > y1) return {true, false};
    // Whole cells answer: texels 7..8 touch cells 0 and 1, so a visible texel at 15 already makes
    // the answer not clear.
    const std::int32_t cx0 = x0 / kCell, cy0 = y0 / kCell, cx1 = x1 / kCell, cy1 = y1 / kCell;
    return {sum(visible_, cx0, cy0, cx1, cy1) == 0, sum(seeThrough_, cx0, cy0, cx1, cy1) == 0};
}

}  // namespace platform
