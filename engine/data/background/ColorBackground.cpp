/*
 * Fills an area with one colour, or leaves the target as it was when the background is
 * transparent.
 */
#include "engine/data/background/ColorBackground.h"

#include <algorithm>

#include "platform/display/Graphics.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

std::int32_t ColorBackground::WHITE = -1;
std::int32_t ColorBackground::TRANSPARENT = -2;

ColorBackground::ColorBackground(std::int32_t color) : Resource(0, "Color Background", -1) {
    bgColor = color == WHITE ? 0xFFFFFF : color;
    transparent = color == TRANSPARENT;
}

Ref<ColorBackground> ColorBackground::opaque(std::int32_t red, std::int32_t green, std::int32_t blue) {
    auto channel = [](std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    const std::uint32_t packed = 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
    // Built from 0 and overwritten, since a packed colour can equal a sentinel: 255, 255, 254
    // packs to 0xFFFFFFFE, which is -2, the value of TRANSPARENT.
    auto out = make<ColorBackground>(0);
    out->bgColor = static_cast<std::int32_t>(packed);
    out->transparent = false;
    return out;
}

void ColorBackground::draw(platform::Graphics& target, std::int32_t, std::int32_t, std::int32_t width,
                           std::int32_t height) {
    // Leaving before clear() keeps what the target already holds.
    if (transparent) return;
    target.clear();
    // The mask drops the alpha byte that opaque() sets.
    target.beginFill(static_cast<std::uint32_t>(bgColor) & 0xFFFFFF, 1);
    target.drawRect(0, 0, width, height);
    target.endFill();
}

}  // namespace quarvel
