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

// What both colour records do alike with their r, g and b.
// out := from + (to - from) * t, channel by channel.
template <class C>
void lerpRGB(const C& from, const C& to, double t, C& out) {
    out.r = (to.r - from.r) * t + from.r;
    out.g = (to.g - from.g) * t + from.g;
    out.b = (to.b - from.b) * t + from.b;
}
// The three bytes ORed together unmasked: an out-of-range channel spills.
template <class C>
std::int32_t pack24(const C& c) {
    return packed((bits(round8(c.r)) << 16) | (bits(round8(c.g)) << 8) | bits(round8(c.b)));
}
// Each channel from the low byte of its value.
template <class C>
void unpack24(C& c, std::int32_t r, std::int32_t g, std::int32_t b) {
    c.r = (r & 0xFF) * K;
    c.g = (g & 0xFF) * K;
    c.b = (b & 0xFF) * K;
}
template <class C>
void copyRGB(const C& from, C& to) {
    to.r = from.r;
    to.g = from.g;
    to.b = from.b;
}
}  // namespace colorbytes

// The by-name rows both colour records list alike, for their class tables
// (each table keeps its own order around them).
namespace colortable {
template <class C, class Builder>
void channelMethods(Builder& b) {
    b.method("getR8", &C::getR8)
        .method("getG8", &C::getG8)
        .method("getB8", &C::getB8)
        .method("get24", &C::get24)
        .method("set24", &C::set24);
}
// The colour constants exist but are not reachable by name.
template <class Builder>
void hiddenConstants(Builder& b) {
    for (const char* name : {"BLACK", "WHITE", "RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "YELLOW"})
        b.hiddenStatic(name);
}
template <class C, class Builder>
void channelReaders(Builder& b) {
    b.staticFunction("getR", &C::getR)
        .staticFunction("getRf", &C::getRf)
        .staticFunction("getG", &C::getG)
        .staticFunction("getGf", &C::getGf)
        .staticFunction("getB", &C::getB)
        .staticFunction("getBf", &C::getBf);
}
template <class C, class Builder>
void channelWriters(Builder& b) {
    b.staticFunction("setR", &C::setR)
        .staticFunction("setRf", &C::setRf)
        .staticFunction("setG", &C::setG)
        .staticFunction("setGf", &C::setGf)
        .staticFunction("setB", &C::setB)
        .staticFunction("setBf", &C::setBf);
}
}  // namespace colortable

class RGB : public runtime::Object {
    RUNTIME_CLASS()
public:
    explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    double r, g, b;

    static std::int32_t BLACK, WHITE, RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW;

    virtual void set(double r, double g, double b);
    // out := this + (to - this) * t, channel by channel. By name the order
    // is (to, out, t).
    virtual void lerp(const runtime::Ref<RGB>& to, double t, const runtime::Ref<RGB>& out);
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

private:
    // lerp in the order it has by name.
    void lerpByName(const runtime::Ref<RGB>& to, const runtime::Ref<RGB>& out, double t) { lerp(to, t, out); }
};

}  // namespace quarvel
