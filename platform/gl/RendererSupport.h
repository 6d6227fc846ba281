#pragma once
// What the renderer's sources share: the rounding of colour multipliers, the
// blend modes a clear pixel leaves alone, and where an image lands.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/BlendMode.h"
#include "platform/geom/Matrix.h"

namespace platform::rendering {

inline std::uint8_t unit8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Blend modes under which a fully transparent source leaves the target as it is.
inline bool transparentChangesNothing(BlendMode m, bool hasMinMax) {
    if (m == BlendMode::ALPHA) return false;           // multiplies the target by 0
    if (m == BlendMode::DARKEN && hasMinMax) return false;  // min(0, target)
    return true;
}

inline bool axisAligned(const Matrix& m) { return m.b == 0 && m.c == 0; }

// An image drawn unscaled and unrotated lands on whole pixels when it snaps.
inline Matrix snapped(Matrix m, bool snap) {
    if (snap && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    return m;
}

}  // namespace platform::rendering
