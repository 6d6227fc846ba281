#pragma once
// How well a text reads in a picture: the picture with the text and without
// it (same size, 0xAARRGGBB) give the text's pixels, those of its ink colour
// among the pixels that differ; its height is the rows they span, and its
// contrast the WCAG ratio between the ink and the pixels around its strokes
// (an outline, a band or the background itself).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testsupport {

// WCAG's relative luminance of a colour's red, green and blue.
inline double relativeLuminance(std::uint32_t argb) {
    const auto linear = [](std::uint32_t v) {
        const double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}

inline double contrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextReading {
    int inkPixels = 0;
    int rows = 0;         // from the top ink row to the bottom one
    double contrast = 0;  // at the chosen share of the ink's neighbours (0: the worst)
};

struct TextPicture {
    const std::uint32_t* with = nullptr;
    const std::uint32_t* without = nullptr;
    int width = 0, height = 0;
};

// The text of colour `ink` (each channel within `tolerance`) in the box
// [x0, x1) x [y0, y1); its neighbours are the pixels within `reach` of an ink
// pixel that are not ink, fully transparent ones left out. `share` of them
// may read worse than the contrast given (blends at stroke edges).
inline TextReading readText(const TextPicture& p, int x0, int y0, int x1, int y1, std::uint32_t ink, int tolerance = 6,
                            int reach = 1, double share = 0) {
    const auto isInk = [&](std::uint32_t c) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((ink >> shift) & 0xFF)) > tolerance)
                return false;
        return (c >> 24) != 0;
    };
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(p.width, x1), y1 = std::min(p.height, y1);
    const auto at = [&](const std::uint32_t* px, int x, int y) { return px[static_cast<std::size_t>(y) * p.width + x]; };
    TextReading r;
    int top = y1, bottom = -1;
    std::vector<double> ratios;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t c = at(p.with, x, y);
            if (c == at(p.without, x, y) || !isInk(c)) continue;
            ++r.inkPixels;
            top = std::min(top, y), bottom = std::max(bottom, y);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                    const std::uint32_t n = at(p.with, nx, ny);
                    if (isInk(n) || (n >> 24) == 0) continue;
                    ratios.push_back(contrastRatio(c, n));
                }
        }
    r.rows = bottom >= top ? bottom - top + 1 : 0;
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        r.contrast = ratios[std::min(ratios.size() - 1, static_cast<std::size_t>(share * static_cast<double>(ratios.size())))];
    }
    return r;
}

}  // namespace testsupport
