#pragma once
// Per-channel colour adjustment: value * multiplier + offset (offsets in 0..255).

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace platform {

class ColorTransform : public runtime::Object {
    RUNTIME_CLASS()
public:
    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
          greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // Applies second after this one: this := second(this(x)).
    void concat(const ColorTransform& second);
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // The colour as 0xRRGGBB: setting it makes the transform a solid tint.
    std::int32_t color() const;
    void setColor(std::int32_t rgb);
    // Transforms one straight-alpha 0xAARRGGBB pixel.
    std::uint32_t apply(std::uint32_t argb) const;
    runtime::Ref<ColorTransform> clone() const { return runtime::make<ColorTransform>(*this); }
};

}  // namespace platform
