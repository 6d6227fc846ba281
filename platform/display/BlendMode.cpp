/*
 * Names the blend modes and composites single pixels on the CPU. blendPixel settles the alpha-only
 * modes and the pass-through cases in integers and sends the rest through floating point, where
 * mix gives the colour of the part both pixels cover.
 */
#include "platform/display/BlendMode.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// Indexed by the numeric value of BlendMode, so the order must match the enum. A mode inserted in
// only one of them would shift the later names in both conversions.
constexpr std::array<std::string_view, 14> kNames = {"normal",    "layer",   "erase",    "add",     "alpha",
                                                     "darken",    "difference", "hardlight", "invert", "lighten",
                                                     "multiply",  "overlay", "screen",   "subtract"};

double mix(BlendMode m, double s, double d) {
    switch (m) {
        case BlendMode::MULTIPLY: return s * d;
        case BlendMode::SCREEN: return s + d - s * d;
        case BlendMode::ADD: return std::min(1.0, s + d);
        case BlendMode::SUBTRACT: return std::max(0.0, d - s);
        case BlendMode::DIFFERENCE: return std::abs(s - d);
        case BlendMode::DARKEN: return std::min(s, d);
        case BlendMode::LIGHTEN: return std::max(s, d);
        case BlendMode::INVERT: return 1.0 - d;
        case BlendMode::OVERLAY: return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        case BlendMode::HARDLIGHT: return s <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        default: return s;
    }
}

std::uint32_t to8(double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

}  // namespace

std::string_view blendModeName(BlendMode mode) { return kNames[static_cast<std::size_t>(mode)]; }

std::optional<BlendMode> parseBlendMode(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<BlendMode>(i);
    return std::nullopt;
}

std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode mode) {
    std::uint32_t sa8 = src >> 24;
    std::uint32_t da8 = dst >> 24;
    if (mode == BlendMode::ERASE) {
        // Adding 127 before dividing by 255 rounds to nearest: da8 200 and sa8 128 give (200 * 127
        // + 127) / 255 = 100.
        std::uint32_t a = (da8 * (255 - sa8) + 127) / 255;
        return (a << 24) | (dst & 0xFFFFFF);
    }
    if (mode == BlendMode::ALPHA) {
        std::uint32_t a = (da8 * sa8 + 127) / 255;
        return (a << 24) | (dst & 0xFFFFFF);
    }
    // Must follow ALPHA, where a clear source clears the destination. It also keeps a above zero
    // for the division below.
    if (sa8 == 0) return dst;
    if ((mode == BlendMode::NORMAL || mode == BlendMode::LAYER) && sa8 == 255) return src;
    double sa = sa8 / 255.0, da = da8 / 255.0;
    double a = sa + da - sa * da;
    std::uint32_t out = to8(a) << 24;
    for (int shift = 16; shift >= 0; shift -= 8) {
        double s = ((src >> shift) & 0xFF) / 255.0;
        double d = ((dst >> shift) & 0xFF) / 255.0;
        double c = (sa * (1 - da) * s + da * (1 - sa) * d + sa * da * mix(mode, s, d)) / a;
        out |= to8(c) << shift;
    }
    return out;
}

}  // namespace platform
