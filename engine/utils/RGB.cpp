/*
 * Converts between colour fractions and bytes, for RGB objects and for packed colours. Object
 * methods go through the shared colorbytes templates and do not clamp, while the static float
 * setters clamp through clamp8. Packing is done on unsigned bits and cast back at the end, so
 * shifts and masks never work on a signed value.
 */
#include "engine/utils/RGB.h"

#include <algorithm>

#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Ref;
using colorbytes::bits;
using colorbytes::clamp8;
using colorbytes::K;
using colorbytes::packed;
using colorbytes::round8;

// The half is added away from zero before truncating: 0.5 gives 127.5, then 128, and -0.5 gives
// -128. A fraction of 1.2 gives 306, which no longer fits a byte.
std::int32_t colorbytes::round8(double x) {
    double v = x * 255;
    if (v > 0) v += 0.5;
    else if (v < 0) v -= 0.5;
    return runtime::truncate(v);
}

std::int32_t colorbytes::clamp8(double x) { return round8(std::clamp(x, 0.0, 1.0)); }

std::int32_t RGB::BLACK = 0x000000;
std::int32_t RGB::WHITE = 0xFFFFFF;
std::int32_t RGB::RED = 0xFF0000;
std::int32_t RGB::GREEN = 0x00FF00;
std::int32_t RGB::BLUE = 0x0000FF;
std::int32_t RGB::CYAN = 0x00FFFF;
std::int32_t RGB::MAGENTA = 0xFF00FF;
std::int32_t RGB::YELLOW = 0xFFFF00;

void RGB::set(double nr, double ng, double nb) {
    r = nr;
    g = ng;
    b = nb;
}

void RGB::lerp(const Ref<RGB>& to, double t, const Ref<RGB>& out) {
    // Only null is refused. The output may be this colour or the target, since a channel is read
    // before it is written and no other channel depends on it.
    if (!to || !out) {
        QTRACE("RGB.lerp: needs a colour to go to and one to write into");
        return;
    }
    colorbytes::lerpRGB(*this, *to, t, *out);
}

std::int32_t RGB::getR8() { return round8(r); }
std::int32_t RGB::getG8() { return round8(g); }
std::int32_t RGB::getB8() { return round8(b); }

std::int32_t RGB::get24() { return colorbytes::pack24(*this); }
void RGB::set24(std::int32_t nr, std::int32_t ng, std::int32_t nb) { colorbytes::unpack24(*this, nr, ng, nb); }

// Returns the destination so calls can be chained, or null when there was none.
Ref<RGB> RGB::copy(const Ref<RGB>& dst) {
    if (!dst) {
        QTRACE("RGB.copy: no colour to copy into");
        return nullptr;
    }
    colorbytes::copyRGB(*this, *dst);
    return dst;
}

// Integers keep their low byte, so 300 becomes 44, whereas setRGBf limits a fraction of 1.2 to
// 255.
std::int32_t RGB::setRGBi(std::int32_t r, std::int32_t g, std::int32_t b) {
    return packed((bits(r & 0xFF) << 16) | (bits(g & 0xFF) << 8) | bits(b & 0xFF));
}
std::int32_t RGB::setRGBf(double r, double g, double b) {
    return packed((bits(clamp8(r)) << 16) | (bits(clamp8(g)) << 8) | bits(clamp8(b)));
}
std::int32_t RGB::getR(std::int32_t c) { return static_cast<std::int32_t>((bits(c) >> 16) & 0xFF); }
double RGB::getRf(std::int32_t c) { return getR(c) * K; }
std::int32_t RGB::getG(std::int32_t c) { return static_cast<std::int32_t>((bits(c) >> 8) & 0xFF); }
double RGB::getGf(std::int32_t c) { return getG(c) * K; }
std::int32_t RGB::getB(std::int32_t c) { return c & 0xFF; }
double RGB::getBf(std::int32_t c) { return getB(c) * K; }
// Clears the red byte, then sets it; the other bits stay, those above the colour included. Setting
// 0xFF in 0x112233 gives 0xFF2233.
std::int32_t RGB::setR(std::int32_t c, std::int32_t v) {
    return packed((bits(c) & ~0xFF0000u) | (bits(v & 0xFF) << 16));
}
std::int32_t RGB::setRf(std::int32_t c, double v) { return packed((bits(c) & ~0xFF0000u) | (bits(clamp8(v)) << 16)); }
std::int32_t RGB::setG(std::int32_t c, std::int32_t v) { return packed((bits(c) & ~0xFF00u) | (bits(v & 0xFF) << 8)); }
std::int32_t RGB::setGf(std::int32_t c, double v) { return packed((bits(c) & ~0xFF00u) | (bits(clamp8(v)) << 8)); }
std::int32_t RGB::setB(std::int32_t c, std::int32_t v) { return packed((bits(c) & ~0xFFu) | bits(v & 0xFF)); }
std::int32_t RGB::setBf(std::int32_t c, double v) { return packed((bits(c) & ~0xFFu) | bits(clamp8(v))); }

}  // namespace quarvel
