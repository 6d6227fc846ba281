#pragma once
// A colour as alpha, red, green and blue fractions, with helpers on packed
// 0xAARRGGBB colours (negative as an Int when the alpha is 128 or more).

#include <cstdint>

#include "engine/utils/RGB.h"

namespace quarvel {

class ARGB : public runtime::Object {
    RUNTIME_CLASS()
public:
    explicit ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}

    double a, r, g, b;

    static std::int32_t BLACK, WHITE, RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW;

    virtual void set(double a, double r, double g, double b);
    // out := this + (to - this) * t, channel by channel; by name also (to, t, out).
    virtual void lerp(const runtime::Ref<ARGB>& to, double t, const runtime::Ref<ARGB>& out);
    virtual std::int32_t getA8();
    virtual std::int32_t getR8();
    virtual std::int32_t getG8();
    virtual std::int32_t getB8();
    virtual std::int32_t get24();
    // Alpha is left as it is.
    virtual void set24(std::int32_t r, std::int32_t g, std::int32_t b);
    virtual std::int32_t get32();
    virtual void set32(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b);
    virtual runtime::Ref<ARGB> copy(const runtime::Ref<ARGB>& dst);

    static std::int32_t setARGBi(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t setARGBf(double a, double r, double g, double b);
    static runtime::Ref<ARGB> toARGB(std::int32_t c);
    static std::int32_t getRGB(std::int32_t c);
    // r, g and b are not masked.
    static std::int32_t setRGB(std::int32_t c, std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t getA(std::int32_t c);
    static double getAf(std::int32_t c);
    static std::int32_t getR(std::int32_t c);
    static double getRf(std::int32_t c);
    static std::int32_t getG(std::int32_t c);
    static double getGf(std::int32_t c);
    static std::int32_t getB(std::int32_t c);
    static double getBf(std::int32_t c);
    static std::int32_t setA(std::int32_t c, std::int32_t v);
    static std::int32_t setAf(std::int32_t c, double v);
    static std::int32_t setR(std::int32_t c, std::int32_t v);
    static std::int32_t setRf(std::int32_t c, double v);
    // Green and blue are not masked here (RGB's setters mask them).
    static std::int32_t setG(std::int32_t c, std::int32_t v);
    static std::int32_t setGf(std::int32_t c, double v);
    static std::int32_t setB(std::int32_t c, std::int32_t v);
    static std::int32_t setBf(std::int32_t c, double v);
};

}  // namespace quarvel
