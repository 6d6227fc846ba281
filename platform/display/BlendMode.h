#pragma once
// Blend modes of display objects and BitmapData.draw.
//
// On the CPU (BitmapData.draw and the pixel operations) every mode is exact, with
// straight-alpha source S and destination D composited as
//   alpha  = Sa + Da - Sa*Da
//   colour = (Sa*(1-Da)*Sc + Da*(1-Sa)*Dc + Sa*Da*B(Sc, Dc)) / alpha
// where B is the mode's mix: NORMAL and LAYER Sc, MULTIPLY Sc*Dc, SCREEN
// Sc+Dc-Sc*Dc, ADD min(1, Sc+Dc), SUBTRACT max(0, Dc-Sc), DIFFERENCE |Sc-Dc|,
// DARKEN min, LIGHTEN max, INVERT 1-Dc, OVERLAY and HARDLIGHT the usual pair.
// ERASE multiplies Da by (1-Sa) and ALPHA multiplies Da by Sa, colour unchanged.
//
// On screen the GL renderer uses blend equations on premultiplied colour. Exact
// there: NORMAL, ADD, SCREEN, SUBTRACT, ERASE, ALPHA. Exact over an opaque
// destination only: MULTIPLY; DARKEN and LIGHTEN (min/max, exact for opaque
// sources). INVERT is exact for white sources. LAYER draws as NORMAL (no group
// layer). DIFFERENCE, HARDLIGHT and OVERLAY have no blend equation and draw as
// NORMAL.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class BlendMode : std::uint8_t {
    NORMAL,
    LAYER,
    ERASE,
    ADD,
    ALPHA,
    DARKEN,
    DIFFERENCE,
    HARDLIGHT,
    INVERT,
    LIGHTEN,
    MULTIPLY,
    OVERLAY,
    SCREEN,
    SUBTRACT,
};

// Lower-case names: "normal", "layer", "add", ...
std::string_view blendModeName(BlendMode mode);
// The mode of a lower-case name; nothing for any other text.
std::optional<BlendMode> parseBlendMode(std::string_view name);

// Composites one straight-alpha pixel onto another, exactly as described above.
std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode mode);

}  // namespace platform
