/*
 * Builds colour transforms as 4x5 matrices and applies them to colours or number lists. Most
 * operations describe themselves as 20 numbers and hand them to multiply, which composes them with
 * the entries already held; identity, the rotations, the shears and set replace the entries
 * through assign instead. Calls return the matrix itself so they can be chained, while those
 * handed a null object trace a line and return null. The luma weights are shared, changeable
 * statics read when an operation runs, so changing one affects later calls on every matrix but not
 * entries already computed.
 */
#include "engine/utils/ColorMatrix.h"

#include <bit>
#include <cmath>

#include "engine/utils/ARGB.h"
#include "engine/utils/Utils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Indexed by ColorDeficiencyTypes::Kind, so the order must follow the enum. These strings are also
// the names under which the values are registered.
constexpr const char* kDeficiencyNames[ColorDeficiencyTypes::COUNT] = {
    "Protanopia", "Protanomaly", "Deuteranopia", "Deuteranomaly",
    "Tritanopia", "Tritanomaly", "Achromatopsia", "Achromatomaly"};

// Same order as Kind, since applyColorDeficiency indexes it with the kind's number. The colour
// factors in each of the first three rows add up to about 1, which keeps greys nearly unchanged;
// alpha passes through.
constexpr ColorMatrix::Values kDeficiencyMatrices[ColorDeficiencyTypes::COUNT] = {
    {0.567, 0.433, 0, 0, 0, 0.558, 0.442, 0, 0, 0, 0, 0.242, 0.758, 0, 0, 0, 0, 0, 1, 0},
    {0.817, 0.183, 0, 0, 0, 0.333, 0.667, 0, 0, 0, 0, 0.125, 0.875, 0, 0, 0, 0, 0, 1, 0},
    {0.625, 0.375, 0, 0, 0, 0.7, 0.3, 0, 0, 0, 0, 0.3, 0.7, 0, 0, 0, 0, 0, 1, 0},
    {0.8, 0.2, 0, 0, 0, 0.258, 0.742, 0, 0, 0, 0, 0.142, 0.858, 0, 0, 0, 0, 0, 1, 0},
    {0.95, 0.05, 0, 0, 0, 0, 0.433, 0.567, 0, 0, 0, 0.475, 0.525, 0, 0, 0, 0, 0, 1, 0},
    {0.967, 0.033, 0, 0, 0, 0, 0.733, 0.267, 0, 0, 0, 0.183, 0.817, 0, 0, 0, 0, 0, 1, 0},
    {0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0, 0, 0, 0, 1, 0},
    {0.618, 0.32, 0.062, 0, 0, 0.163, 0.775, 0.062, 0, 0, 0.163, 0.32, 0.516, 0, 0, 0, 0, 0, 1, 0}};

constexpr ColorMatrix::Values kIdentityMatrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// Twenty numbers from a list by name, or false (with a trace line) when the
// list is missing or shorter.
bool twentyNumbers(const Ref<Array>& list, const char* what, ColorMatrix::Values& out) {
    if (!list || list->length() < 20) {
        QTRACE(std::string("ColorMatrix.") + what + ": needs a list of 20 numbers, got " +
               (list ? std::to_string(list->length()) : std::string("none")));
        return false;
    }
    // Entries past the twentieth are ignored. On the false path out is left unwritten, so callers
    // must test the result before using it.
    for (std::int32_t i = 0; i < 20; ++i) out[static_cast<std::size_t>(i)] = list->get(i).toFloat();
    return true;
}

}  // namespace

// ---- ColorDeficiencyTypes ----

Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::of(Kind kind) {
    // Created on the first call and shared from then on, so kinds can be compared by reference.
    // The entries must stand in Kind order because the kind is the index.
    static Ref<ColorDeficiencyTypes> values[COUNT] = {
        make<ColorDeficiencyTypes>(Protanopia),    make<ColorDeficiencyTypes>(Protanomaly),
        make<ColorDeficiencyTypes>(Deuteranopia),  make<ColorDeficiencyTypes>(Deuteranomaly),
        make<ColorDeficiencyTypes>(Tritanopia),    make<ColorDeficiencyTypes>(Tritanomaly),
        make<ColorDeficiencyTypes>(Achromatopsia), make<ColorDeficiencyTypes>(Achromatomaly)};
    return values[kind];
}

std::string ColorDeficiencyTypes::name() const { return kDeficiencyNames[kind]; }
std::string ColorDeficiencyTypes::toString() const { return "ColorDeficiencyTypes." + name(); }

const runtime::ClassInfo& ColorDeficiencyTypes::staticClass() {
    using B = runtime::ClassBuilder<ColorDeficiencyTypes>;
    static const runtime::ClassInfo& info = runtime::define<ColorDeficiencyTypes>(
        "com.quarvel.utils.ColorDeficiencyTypes", &runtime::Object::staticClass(), [](B& b) {
            b.computedField("index", [](ColorDeficiencyTypes& t) { return Dynamic(t.index()); })
                .computedField("name", [](ColorDeficiencyTypes& t) { return Dynamic(t.name()); });
            // i is captured by value so that each registered name keeps its own kind.
            for (std::int32_t i = 0; i < COUNT; ++i)
                b.staticValue(kDeficiencyNames[i], [i] { return Dynamic(of(static_cast<Kind>(i))); });
        });
    return info;
}

// ---- ColorMatrix ----

double ColorMatrix::LUMA_R = 0.212671;
double ColorMatrix::LUMA_G = 0.71516;
double ColorMatrix::LUMA_B = 0.072169;
// This second set of weights is read only by initHue, so changing it has no effect on a matrix
// whose hue pair already exists.
double ColorMatrix::LUMA_R2 = 0.3086;
double ColorMatrix::LUMA_G2 = 0.6094;
double ColorMatrix::LUMA_B2 = 0.082;
double ColorMatrix::INV3 = 1.0 / 3.0;

// The twenty entries have no initialisers of their own, so assign must run here. The matrix list
// starts empty and is not kept in step with them.
ColorMatrix::ColorMatrix() : matrix(make<Array>()) { assign(kIdentityMatrix); }

ColorMatrix::Values ColorMatrix::values() const {
    return {m11, m12, m13, m14, m15, m21, m22, m23, m24, m25, m31, m32, m33, m34, m35, m41, m42, m43, m44, m45};
}

void ColorMatrix::assign(const Values& v) {
    m11 = v[0], m12 = v[1], m13 = v[2], m14 = v[3], m15 = v[4];
    m21 = v[5], m22 = v[6], m23 = v[7], m24 = v[8], m25 = v[9];
    m31 = v[10], m32 = v[11], m33 = v[12], m34 = v[13], m35 = v[14];
    m41 = v[15], m42 = v[16], m43 = v[17], m44 = v[18], m45 = v[19];
}

// Computes M * D as if both had a fifth row 0 0 0 0 1. After adjustBrightness(0.5) the red offset
// is 127.5; a following invert() gives factor -1 and offset 1 * 255 + 127.5 = 382.5, so red
// becomes (255 - r) + 127.5. The inversion acts first although it was called last.
void ColorMatrix::multiply(const Values& d) {
    // Works from a copy, and out is stored only when complete, so no row is computed from entries
    // already replaced.
    const Values m = values();
    Values out;
    for (std::size_t i = 0; i < 4; ++i) {
        const double* row = &m[i * 5];
        for (std::size_t j = 0; j < 5; ++j)
            out[i * 5 + j] = row[0] * d[j] + row[1] * d[5 + j] + row[2] * d[10 + j] + row[3] * d[15 + j];
        // The offset this matrix held applies after the new operation.
        out[i * 5 + 4] += row[4];
    }
    assign(out);
}

Ref<ColorMatrix> ColorMatrix::identity() {
    assign(kIdentityMatrix);
    return self();
}

Ref<ColorMatrix> ColorMatrix::invert() {
    multiply({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
    return self();
}

// Mixes each channel with the luma: s = 0 gives grey, s = 1 changes nothing, larger values
// strengthen colour. With s = 0.5 the red row's own factor is 0.5 * 0.212671 + 0.5 = 0.6063355.
// Greys survive as long as the three weights add up to 1.
Ref<ColorMatrix> ColorMatrix::adjustSaturation(double s) {
    const double q = 1 - s, r = q * LUMA_R, g = q * LUMA_G, b = q * LUMA_B;
    multiply({r + s, g, b, 0, 0, r, g + s, b, 0, 0, r, g, b + s, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::adjustBrightness(double v) { return adjustBrightnessRGB(v, v, v); }

// Amounts are fractions of the full range: 0.1 adds 25.5 to a channel, a negative value darkens,
// and 0 changes nothing.
Ref<ColorMatrix> ColorMatrix::adjustBrightnessRGB(double r, double g, double b) {
    multiply({1, 0, 0, 0, 255 * r, 0, 1, 0, 0, 255 * g, 0, 0, 1, 0, 255 * b, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::adjustContrast(double v) { return adjustContrastRGB(v, v, v); }

// Scales around 128, which stays fixed. With 0.5, a value of 200 becomes 200 * 1.5 - 64 = 236,
// while 128 gives 192 - 64 = 128. At -1 every value turns into 128.
Ref<ColorMatrix> ColorMatrix::adjustContrastRGB(double r, double g, double b) {
    multiply({1 + r, 0, 0, 0, 128 * (1 - (1 + r)), 0, 1 + g, 0, 0, 128 * (1 - (1 + g)), 0, 0, 1 + b, 0,
              128 * (1 - (1 + b)), 0, 0, 0, 1, 0});
    return self();
}

// At 0 degrees this is the identity. In each colour row the sine terms cancel (0.143 + 0.14 -
// 0.283 = 0 in the green row), so greys keep their value at any angle while the luma weights add
// up to 1.
Ref<ColorMatrix> ColorMatrix::adjustHue(double degrees) {
    const double c = std::cos(degrees * Utils::RAD), s = std::sin(degrees * Utils::RAD);
    const double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    multiply({lr + c * (1 - lr) - s * lr, lg - c * lg - s * lg, lb - c * lb + s * (1 - lb), 0, 0,
              lr - c * lr + 0.143 * s, lg + c * (1 - lg) + 0.14 * s, lb - c * lb - 0.283 * s, 0, 0,
              lr - c * lr - s * (1 - lr), lg - c * lg + s * lg, lb + c * (1 - lb) + s * lb, 0, 0,
              0, 0, 0, 1, 0});
    return self();
}

// Feeds white with the luma as alpha into the transform held so far. On a fresh matrix the colour
// channels therefore come out as 255; otherwise the held entries still act on that white.
Ref<ColorMatrix> ColorMatrix::luminance2Alpha() {
    multiply({0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, LUMA_R, LUMA_G, LUMA_B, 0, 0});
    return self();
}

// The same scaling around 128 as adjustContrastRGB, applied to alpha only.
Ref<ColorMatrix> ColorMatrix::adjustAlphaContrast(double v) {
    multiply({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 + v, 128 * (1 - (1 + v))});
    return self();
}

// Tints the luma with rgb and mixes it with the original by amount. For 0xFF8000 and amount 1, red
// becomes the luma, green about 0.502 of it and blue 0; amount 0 changes nothing. Bits above the
// low 24 are ignored.
Ref<ColorMatrix> ColorMatrix::colorize(std::int32_t rgb, double amount) {
    const auto bits = static_cast<std::uint32_t>(rgb);
    const double cr = ((bits >> 16) & 0xFF) * 0.00392156862745098;
    const double cg = ((bits >> 8) & 0xFF) * 0.00392156862745098;
    const double cb = (bits & 0xFF) * 0.00392156862745098;
    const double q = 1 - amount, lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    multiply({amount * cr * lr + q, amount * cr * lg, amount * cr * lb, 0, 0,
              amount * cg * lr, amount * cg * lg + q, amount * cg * lb, 0, 0,
              amount * cb * lr, amount * cb * lg, amount * cb * lb + q, 0, 0,
              0, 0, 0, 1, 0});
    return self();
}

// Each argument is a mask of the source channels averaged into that output: 1 red, 2 green, 4
// blue, 8 alpha. r = 3 makes red 0.5 * r + 0.5 * g, and the defaults 1, 2, 4, 8 change nothing.
Ref<ColorMatrix> ColorMatrix::setChannels(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
    Values d{};
    const std::int32_t masks[4] = {r, g, b, a};
    for (std::size_t row = 0; row < 4; ++row) {
        const auto mask = static_cast<std::uint32_t>(masks[row]) & 15u;
        const int n = std::popcount(mask);
        // An empty mask produces a zero row instead of a division by zero. Only the low four bits
        // of a mask count.
        const double f = n == 0 ? 0.0 : 1.0 / n;
        for (std::size_t col = 0; col < 4; ++col) d[row * 5 + col] = (mask & (1u << col)) ? f : 0.0;
    }
    multiply(d);
    return self();
}

Ref<ColorMatrix> ColorMatrix::average(double r, double g, double b) {
    multiply({r, g, b, 0, 0, r, g, b, 0, 0, r, g, b, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

// Every colour channel becomes factor * (luma - t), with t on the 0 to 255 scale. For t = 128 and
// factor 256, luma 129 gives 256 and luma 127 gives -256; the black or white result appears only
// once values are limited, as applyMatrix does.
Ref<ColorMatrix> ColorMatrix::threshold(double t, double factor) {
    const double r = factor * LUMA_R, g = factor * LUMA_G, b = factor * LUMA_B, o = -factor * t;
    multiply({r, g, b, 0, o, r, g, b, 0, o, r, g, b, 0, o, 0, 0, 0, 1, 0});
    return self();
}

// Gives the same numbers as adjustSaturation(0).
Ref<ColorMatrix> ColorMatrix::desaturate() {
    const double r = LUMA_R, g = LUMA_G, b = LUMA_B;
    multiply({r, g, b, 0, 0, r, g, b, 0, 0, r, g, b, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::setMultiplicators(double r, double g, double b, double a) {
    multiply({r, 0, 0, 0, 0, 0, g, 0, 0, 0, 0, 0, b, 0, 0, 0, 0, 0, a, 0});
    return self();
}

// Zeroes rows in place rather than composing, so it wipes the outputs of the transform held so
// far. Operations chained afterwards act on the incoming colour and can't bring a cleared channel
// back; only replacing the entries can.
Ref<ColorMatrix> ColorMatrix::clearChannels(bool red, bool green, bool blue, bool alpha) {
    if (red) m11 = m12 = m13 = m14 = m15 = 0;
    if (green) m21 = m22 = m23 = m24 = m25 = 0;
    if (blue) m31 = m32 = m33 = m34 = m35 = 0;
    if (alpha) m41 = m42 = m43 = m44 = m45 = 0;
    return self();
}

// Alpha becomes factor * (alpha - t), the threshold rule applied to alpha, with the colours left
// alone.
Ref<ColorMatrix> ColorMatrix::thresholdAlpha(double t, double factor) {
    multiply({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, factor, -factor * t});
    return self();
}

Ref<ColorMatrix> ColorMatrix::averageRGB2Alpha() {
    multiply({0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, INV3, INV3, INV3, 0, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::invertAlpha() {
    multiply({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 255});
    return self();
}

Ref<ColorMatrix> ColorMatrix::rgb2Alpha(double r, double g, double b) {
    multiply({0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, r, g, b, 0, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::setAlpha(double alpha) {
    multiply({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, alpha, 0});
    return self();
}

// Like the other rotations and the shears, this goes through assign and drops whatever the matrix
// held before.
Ref<ColorMatrix> ColorMatrix::rotateRed(double degrees) {
    const double c = std::cos(degrees * Utils::RAD);
    assign({1, 0, 0, 0, 0, 0, c, -c, 0, 0, 0, c, c, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::rotateGreen(double degrees) {
    const double c = std::cos(degrees * Utils::RAD);
    assign({c, 0, c, 0, 0, 0, 1, 0, 0, 0, -c, 0, c, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::rotateBlue(double degrees) {
    const double c = std::cos(degrees * Utils::RAD);
    assign({c, -c, 0, 0, 0, c, c, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::shearRed(double x, double y) {
    assign({1, x, y, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::shearGreen(double x, double y) {
    assign({1, 0, 0, 0, 0, x, 1, y, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::shearBlue(double x, double y) {
    assign({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, x, y, 1, 0, 0, 0, 0, 0, 1, 0});
    return self();
}

Ref<ColorMatrix> ColorMatrix::applyColorDeficiency(const Ref<ColorDeficiencyTypes>& kind) {
    if (!kind) {
        QTRACE("ColorMatrix.applyColorDeficiency: no deficiency kind given");
        return nullptr;
    }
    // The kind's index picks the row, so the table and the enum must change together.
    multiply(kDeficiencyMatrices[kind->index()]);
    return self();
}

Ref<ARGB> ColorMatrix::applyMatrix(const Ref<ARGB>& rgba, const Ref<ARGB>& result) {
    if (!rgba || !result) {
        QTRACE("ColorMatrix.applyMatrix: needs a colour and a colour to write into");
        return nullptr;
    }
    // All four channels are read before anything is written, so rgba and result may be the same
    // object.
    const double r = rgba->r, g = rgba->g, b = rgba->b, a = rgba->a;
    const Values m = values();
    double out[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // Adding 0.5 before truncating rounds to nearest: 12.6 becomes 13.1 and then 13. The
        // limits then catch what offsets and large factors push outside the channel range.
        const double x = r * m[i * 5] + g * m[i * 5 + 1] + b * m[i * 5 + 2] + a * m[i * 5 + 3] + m[i * 5 + 4] + 0.5;
        out[i] = Utils::clamp(runtime::truncate(x), 0, 255);
    }
    result->a = out[3];
    result->r = out[0];
    result->g = out[1];
    result->b = out[2];
    return result;
}

// Overwrites the first four elements in place with unrounded, unlimited results, unlike
// applyMatrix. The inputs are read up front because each output row needs all of them.
Ref<Array> ColorMatrix::transformVector(const Ref<Array>& list) {
    if (!list) {
        QTRACE("ColorMatrix.transformVector: no list given");
        return nullptr;
    }
    const double r = list->get(0).toFloat(), g = list->get(1).toFloat(), b = list->get(2).toFloat(),
                 a = list->get(3).toFloat();
    const Values m = values();
    for (std::size_t i = 0; i < 4; ++i)
        list->set(static_cast<std::int32_t>(i),
                  Dynamic(r * m[i * 5] + g * m[i * 5 + 1] + b * m[i * 5 + 2] + a * m[i * 5 + 3] + m[i * 5 + 4]));
    return list;
}

// Runs its body once per matrix, guarded by hueInitialized, so the ratios come from the second
// weight set as it stood at that moment.
void ColorMatrix::initHue() {
    if (hueInitialized) return;
    hueInitialized = true;
    preHue = make<ColorMatrix>();
    preHue->rotateRed(45);
    preHue->rotateGreen(-39.182655);
    auto lum = make<Array>(std::initializer_list<Dynamic>{LUMA_R2, LUMA_G2, LUMA_B2, 1.0});
    preHue->transformVector(lum);
    const double red = lum->get(0).toFloat() / lum->get(2).toFloat();
    const double green = lum->get(1).toFloat() / lum->get(2).toFloat();
    preHue->shearBlue(red, green);
    postHue = make<ColorMatrix>();
    postHue->shearBlue(-red, -green);
    postHue->rotateGreen(39.182655);
    postHue->rotateRed(-45);
}

Ref<ColorMatrix> ColorMatrix::rotateHue(double degrees) {
    initHue();
    multiply(preHue->values());
    rotateBlue(degrees);
    multiply(postHue->values());
    return self();
}

Ref<Array> ColorMatrix::toArray(const Ref<Array>& out) {
    if (!out) {
        QTRACE("ColorMatrix.toArray: no list to write into");
        return nullptr;
    }
    const Values m = values();
    // Written row by row, the order that set and mul read back. Elements after the twentieth are
    // not touched.
    for (std::size_t i = 0; i < 20; ++i) out->set(static_cast<std::int32_t>(i), Dynamic(m[i]));
    return out;
}

void ColorMatrix::set(const Ref<Array>& list) {
    Values v;
    if (twentyNumbers(list, "set", v)) assign(v);
}

// The list takes the place of D in multiply: it acts on a colour before the entries held so far.
void ColorMatrix::mul(const Ref<Array>& list) {
    Values v;
    if (twentyNumbers(list, "mul", v)) multiply(v);
}

Ref<ColorMatrix> ColorMatrix::mulMatrixMatrix(const Ref<ColorMatrix>& a, const Ref<ColorMatrix>& b,
                                              const Ref<ColorMatrix>& result) {
    if (!a || !b || !result) {
        QTRACE("ColorMatrix.mulMatrixMatrix: needs three matrices");
        return nullptr;
    }
    // Both operands are copied before result changes, so result may be a or b. A colour passes
    // through b first, then a.
    const Values left = a->values(), right = b->values();
    result->assign(left);
    result->multiply(right);
    return result;
}

Ref<ColorMatrix> ColorMatrix::blendMatrixMatrix(const Ref<ColorMatrix>& a, const Ref<ColorMatrix>& b,
                                                const Ref<ColorMatrix>& result, double t) {
    if (!a || !b || !result) {
        QTRACE("ColorMatrix.blendMatrixMatrix: needs three matrices");
        return nullptr;
    }
    const Values x = a->values(), y = b->values();
    Values out;
    // Plain linear mix of all entries, with t not limited to 0..1. Between the identity and an
    // inversion, t = 0.25 gives a red factor of 0.75 - 0.25 = 0.5 and an offset of 63.75.
    for (std::size_t i = 0; i < 20; ++i) out[i] = (1 - t) * x[i] + t * y[i];
    result->assign(out);
    return result;
}

}  // namespace quarvel
