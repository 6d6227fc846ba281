/*
 * Turns colours held as four fractional channels into packed 32-bit integers and back, and edits
 * packed integers directly. The instance methods work on the object's own channels: setters
 * overwrite them and getters round them anew on each call, so nothing is cached. Alpha is handled
 * here, while most red, green and blue work goes to the colorbytes and RGB helpers. The static
 * functions take a packed colour by value and return a result, so a caller must store what a
 * setter returns.
 */
#include "engine/utils/ARGB.h"

#include "runtime/Trace.h"

namespace quarvel {

using runtime::Ref;
using colorbytes::bits;
using colorbytes::clamp8;
using colorbytes::K;
using colorbytes::packed;
using colorbytes::round8;

std::int32_t ARGB::BLACK = packed(0xFF000000u);
std::int32_t ARGB::WHITE = packed(0xFFFFFFFFu);
std::int32_t ARGB::RED = packed(0xFFFF0000u);
std::int32_t ARGB::GREEN = packed(0xFF00FF00u);
std::int32_t ARGB::BLUE = packed(0xFF0000FFu);
std::int32_t ARGB::CYAN = packed(0xFF00FFFFu);
std::int32_t ARGB::MAGENTA = packed(0xFFFF00FFu);
std::int32_t ARGB::YELLOW = packed(0xFFFFFF00u);

void ARGB::set(double na, double nr, double ng, double nb) {
    a = na;
    r = nr;
    g = ng;
    b = nb;
}

void ARGB::lerp(const Ref<ARGB>& to, double t, const Ref<ARGB>& out) {
    if (!to || !out) {
        QTRACE("ARGB.lerp: needs a colour to go to and one to write into");
        return;
    }
    // Alpha is blended here because lerpRGB covers the other three channels. From 0.2 to 0.6 at t
    // = 0.5 it gives 0.4; t is not limited to 0..1 for alpha.
    out->a = (to->a - a) * t + a;
    colorbytes::lerpRGB(*this, *to, t, *out);
}

std::int32_t ARGB::getA8() { return round8(a); }
std::int32_t ARGB::getR8() { return round8(r); }
std::int32_t ARGB::getG8() { return round8(g); }
std::int32_t ARGB::getB8() { return round8(b); }

std::int32_t ARGB::get24() { return colorbytes::pack24(*this); }
void ARGB::set24(std::int32_t nr, std::int32_t ng, std::int32_t nb) { colorbytes::unpack24(*this, nr, ng, nb); }

std::int32_t ARGB::get32() {
    // The shifts are done on unsigned bits, so an alpha of 128 or more can reach the top bit
    // without signed overflow.
    return packed((bits(round8(a)) << 24) | (bits(round8(r)) << 16) | (bits(round8(g)) << 8) | bits(round8(b)));
}

void ARGB::set32(std::int32_t na, std::int32_t nr, std::int32_t ng, std::int32_t nb) {
    // Only the low eight bits count, so 256 becomes 0 and not full alpha.
    a = (na & 0xFF) * K;
    set24(nr, ng, nb);
}

Ref<ARGB> ARGB::copy(const Ref<ARGB>& dst) {
    if (!dst) {
        QTRACE("ARGB.copy: no colour to copy into");
        return nullptr;
    }
    dst->a = a;
    colorbytes::copyRGB(*this, *dst);
    return dst;
}

std::int32_t ARGB::setARGBi(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) {
    return packed((bits(a & 0xFF) << 24) | (bits(r & 0xFF) << 16) | (bits(g & 0xFF) << 8) | bits(b & 0xFF));
}
std::int32_t ARGB::setARGBf(double a, double r, double g, double b) {
    return packed((bits(clamp8(a)) << 24) | (bits(clamp8(r)) << 16) | (bits(clamp8(g)) << 8) | bits(clamp8(b)));
}
Ref<ARGB> ARGB::toARGB(std::int32_t c) { return runtime::make<ARGB>(getA(c) * K, getRf(c), getGf(c), getBf(c)); }
std::int32_t ARGB::getRGB(std::int32_t c) { return c & 0xFFFFFF; }
std::int32_t ARGB::setRGB(std::int32_t c, std::int32_t r, std::int32_t g, std::int32_t b) {
    // Alpha is kept from c. Channels must be within 0..255: a green of 256 would be shifted to
    // 0x10000, which is the lowest bit of red.
    return packed((bits(c) & 0xFF000000u) | (bits(r) << 16) | (bits(g) << 8) | bits(b));
}
// The unsigned shift brings in zeros, so opaque black gives 255; a signed shift would give -1.
std::int32_t ARGB::getA(std::int32_t c) { return static_cast<std::int32_t>(bits(c) >> 24); }
double ARGB::getAf(std::int32_t c) { return getA(c) * K; }
std::int32_t ARGB::getR(std::int32_t c) { return RGB::getR(c); }
double ARGB::getRf(std::int32_t c) { return RGB::getRf(c); }
std::int32_t ARGB::getG(std::int32_t c) { return RGB::getG(c); }
double ARGB::getGf(std::int32_t c) { return RGB::getGf(c); }
std::int32_t ARGB::getB(std::int32_t c) { return RGB::getB(c); }
double ARGB::getBf(std::int32_t c) { return RGB::getBf(c); }
std::int32_t ARGB::setA(std::int32_t c, std::int32_t v) { return packed((bits(c) & 0xFFFFFFu) | (bits(v & 0xFF) << 24)); }
std::int32_t ARGB::setAf(std::int32_t c, double v) { return packed((bits(clamp8(v)) << 24) | (bits(c) & 0xFFFFFFu)); }
std::int32_t ARGB::setR(std::int32_t c, std::int32_t v) { return RGB::setR(c, v); }
std::int32_t ARGB::setRf(std::int32_t c, double v) { return RGB::setRf(c, v); }
// The old green is cleared before the new one is merged in; without that, old and new bits would
// mix.
std::int32_t ARGB::setG(std::int32_t c, std::int32_t v) { return packed((bits(v) << 8) | (bits(c) & ~0xFF00u)); }
std::int32_t ARGB::setGf(std::int32_t c, double v) { return RGB::setGf(c, v); }
std::int32_t ARGB::setB(std::int32_t c, std::int32_t v) { return packed((bits(c) & ~0xFFu) | bits(v)); }
std::int32_t ARGB::setBf(std::int32_t c, double v) { return RGB::setBf(c, v); }

}  // namespace quarvel
