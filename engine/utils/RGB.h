#pragma once
// A colour as red, green and blue fractions (nominally 0 to 1, never clamped),
// with helpers that read or replace one channel of a packed 0xRRGGBB colour.

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

namespace colorbytes {
// Byte to fraction: the double constant 1/255 (not a division by 255).
inline constexpr double K = 0.00392156862745098;
// Fraction to byte, rounding half away from zero, without clamping.
std::int32_t round8(double x);
// Fraction to byte, clamped to [0, 1] first: always 0 to 255.
std::int32_t clamp8(double x);
// The 32 bits of a packed colour as the signed Int the scripts see.
inline std::int32_t packed(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }
inline std::uint32_t bits(std::int32_t c) { return static_cast<std::uint32_t>(c); }
}  // namespace colorbytes

class RGB : public runtime::Object {
    RUNTIME_CLASS()
public:
    explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    double r, g, b;

    static std::int32_t BLACK, WHITE, RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW;

    virtual void set(double r, double g, double b);
    // out := this + (to - this) * t, channel by channel.
    virtual void lerp(const runtime::Ref<RGB>& to, const runtime::Ref<RGB>& out, double t);
    virtual std::int32_t getR8();
    virtual std::int32_t getG8();
    virtual std::int32_t getB8();
    // The three bytes ORed together unmasked: an out-of-range channel spills.
    virtual std::int32_t get24();
    virtual void set24(std::int32_t r, std::int32_t g, std::int32_t b);
    virtual runtime::Ref<RGB> copy(const runtime::Ref<RGB>& dst);

    static std::int32_t setRGBi(std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setRGBf(double r, double g, double b);
    static std::int32_t getR(std::int32_t c);
    static double getRf(std::int32_t c);
    static std::int32_t getG(std::int32_t c);
    static double getGf(std::int32_t c);
    static std::int32_t getB(std::int32_t c);
    static double getBf(std::int32_t c);
    static std::int32_t setR(std::int32_t c, std::int32_t v);
    static std::int32_t setRf(std::int32_t c, double v);
    static std::int32_t setG(std::int32_t c, std::int32_t v);
    static std::int32_t setGf(std::int32_t c, double v);
    static std::int32_t setB(std::int32_t c, std::int32_t v);
    static std::int32_t setBf(std::int32_t c, double v);
};

}  // namespace quarvel
