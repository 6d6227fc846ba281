#pragma once
// A 4x5 colour transform on channel values 0 to 255, built by chaining
// operations and read out as 20 numbers row by row (red, green, blue, alpha
// rows; in each the factors for r, g, b, a, then the offset). Product
// operations compose: the new operation acts on a colour first, then what the
// matrix held before, offsets included.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class ARGB;

// The colour-vision deficiencies that applyColorDeficiency simulates; one
// shared object per value, looked up by name.
class ColorDeficiencyTypes : public runtime::Object {
    RUNTIME_CLASS()
public:
    enum Kind : std::int32_t {
        Protanopia, Protanomaly, Deuteranopia, Deuteranomaly,
        Tritanopia, Tritanomaly, Achromatopsia, Achromatomaly
    };
    static constexpr std::int32_t COUNT = 8;
    static runtime::Ref<ColorDeficiencyTypes> of(Kind kind);

    explicit ColorDeficiencyTypes(Kind kind) : kind(kind) {}
    const Kind kind;
    std::int32_t index() const { return kind; }
    std::string name() const;
    // "ColorDeficiencyTypes." followed by the name.
    std::string toString() const override;
};

class ColorMatrix : public runtime::Object {
    RUNTIME_CLASS()
public:
    using Values = std::array<double, 20>;

    ColorMatrix();

    double m11, m12, m13, m14, m15;
    double m21, m22, m23, m24, m25;
    double m31, m32, m33, m34, m35;
    double m41, m42, m43, m44, m45;
    // Not used by the class: the filters pass it to toArray as the output list.
    runtime::Ref<runtime::Array> matrix;
    runtime::Ref<ColorMatrix> preHue;
    runtime::Ref<ColorMatrix> postHue;
    bool hueInitialized = false;

    static double LUMA_R, LUMA_G, LUMA_B;
    static double LUMA_R2, LUMA_G2, LUMA_B2;
    static double INV3;

    virtual runtime::Ref<ColorMatrix> identity();
    virtual runtime::Ref<ColorMatrix> invert();
    virtual runtime::Ref<ColorMatrix> adjustSaturation(double s);
    virtual runtime::Ref<ColorMatrix> adjustBrightness(double v);
    virtual runtime::Ref<ColorMatrix> adjustBrightnessRGB(double r, double g, double b);
    virtual runtime::Ref<ColorMatrix> adjustContrast(double v);
    virtual runtime::Ref<ColorMatrix> adjustContrastRGB(double r, double g, double b);
    virtual runtime::Ref<ColorMatrix> adjustHue(double degrees);
    virtual runtime::Ref<ColorMatrix> luminance2Alpha();
    virtual runtime::Ref<ColorMatrix> adjustAlphaContrast(double v);
    virtual runtime::Ref<ColorMatrix> colorize(std::int32_t rgb, double amount = 1);
    virtual runtime::Ref<ColorMatrix> rotateHue(double degrees);
    virtual runtime::Ref<ColorMatrix> setChannels(std::int32_t r = 1, std::int32_t g = 2, std::int32_t b = 4,
                                                  std::int32_t a = 8);
    virtual runtime::Ref<ColorMatrix> average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
    virtual runtime::Ref<ColorMatrix> threshold(double t, double factor = 256);
    virtual runtime::Ref<ColorMatrix> desaturate();
    virtual runtime::Ref<ColorMatrix> setMultiplicators(double r = 1, double g = 1, double b = 1, double a = 1);
    virtual runtime::Ref<ColorMatrix> clearChannels(bool red = false, bool green = false, bool blue = false,
                                                    bool alpha = false);
    virtual runtime::Ref<ColorMatrix> thresholdAlpha(double t, double factor = 256);
    virtual runtime::Ref<ColorMatrix> averageRGB2Alpha();
    virtual runtime::Ref<ColorMatrix> invertAlpha();
    virtual runtime::Ref<ColorMatrix> rgb2Alpha(double r, double g, double b);
    virtual runtime::Ref<ColorMatrix> setAlpha(double alpha);
    // The rotations use the cosine in all four places (they never rotate).
    virtual runtime::Ref<ColorMatrix> rotateRed(double degrees);
    virtual runtime::Ref<ColorMatrix> rotateGreen(double degrees);
    virtual runtime::Ref<ColorMatrix> rotateBlue(double degrees);
    virtual runtime::Ref<ColorMatrix> shearRed(double x, double y);
    virtual runtime::Ref<ColorMatrix> shearGreen(double x, double y);
    virtual runtime::Ref<ColorMatrix> shearBlue(double x, double y);
    // Null (with a trace line) and no change for a null kind.
    virtual runtime::Ref<ColorMatrix> applyColorDeficiency(const runtime::Ref<ColorDeficiencyTypes>& kind);
    // Rounds, truncates and limits to 0..255 into result; null for a null colour.
    virtual runtime::Ref<ARGB> applyMatrix(const runtime::Ref<ARGB>& rgba, const runtime::Ref<ARGB>& result);
    virtual runtime::Ref<runtime::Array> transformVector(const runtime::Ref<runtime::Array>& values);
    virtual void initHue();
    virtual runtime::Ref<runtime::Array> toArray(const runtime::Ref<runtime::Array>& out);
    // Both need 20 numbers; a shorter (or no) list is traced and changes nothing.
    virtual void set(const runtime::Ref<runtime::Array>& values);
    virtual void mul(const runtime::Ref<runtime::Array>& values);

    static runtime::Ref<ColorMatrix> mulMatrixMatrix(const runtime::Ref<ColorMatrix>& a,
                                                     const runtime::Ref<ColorMatrix>& b,
                                                     const runtime::Ref<ColorMatrix>& result);
    static runtime::Ref<ColorMatrix> blendMatrixMatrix(const runtime::Ref<ColorMatrix>& a,
                                                       const runtime::Ref<ColorMatrix>& b,
                                                       const runtime::Ref<ColorMatrix>& result, double t);

    // The 20 entries row by row, and their replacement.
    Values values() const;
    void assign(const Values& v);
    // M := M * D.
    void multiply(const Values& d);

private:
    runtime::Ref<ColorMatrix> self() { return runtime::Ref<ColorMatrix>(this); }
};

}  // namespace quarvel
