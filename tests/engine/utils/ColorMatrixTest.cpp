// The colour matrix: identity, product operations (offsets composed), the
// replacing operations, readers, hue rotation, deficiency kinds and by name.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/utils/ARGB.h"
#include "engine/utils/ColorMatrix.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

using Values = ColorMatrix::Values;
// Four rows of five, for red, green, blue and alpha. In each row the first four entries are
// factors and the fifth is an offset, so the ones sit at 0, 6, 12 and 18 and the offsets at 4, 9,
// 14 and 19.
constexpr Values kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

::testing::AssertionResult sameValues(const Values& got, const Values& want, double tol = 1e-12) {
    // Reports the first entry that is off by more than the tolerance, with its index, so a failure
    // points at a row and a column.
    for (std::size_t i = 0; i < 20; ++i)
        if (std::abs(got[i] - want[i]) > tol)
            return ::testing::AssertionFailure() << "entry " << i << ": " << got[i] << " != " << want[i];
    return ::testing::AssertionSuccess();
}

// The fifth entry of each row, in the order red, green, blue, alpha.
std::array<double, 4> offsets(const ColorMatrix& m) { return {m.m15, m.m25, m.m35, m.m45}; }

// A smaller `n` gives a list that is too short, which the bad-input test needs. It must not exceed
// 20, the size of Values.
Ref<Array> numbers(const Values& v, std::size_t n = 20) {
    auto a = make<Array>();
    for (std::size_t i = 0; i < n; ++i) a->push(Dynamic(v[i]));
    return a;
}

}  // namespace

TEST(ColorMatrix, NewMatrixIsTheIdentityAndToArrayFillsTheList) {
    auto m = make<ColorMatrix>();
    auto out = make<Array>(std::initializer_list<Dynamic>{Dynamic("keep")});
    // With the leading string the list has 22 entries: 20 to be overwritten and two beyond them.
    // The string shows that old values of another type are replaced too.
    for (int i = 0; i < 21; ++i) out->push(Dynamic(-1));
    // The same list comes back, not a copy, and its length does not change.
    ASSERT_EQ(m->toArray(out), out);
    ASSERT_EQ(out->length(), 22);
    for (std::int32_t i = 0; i < 20; ++i) EXPECT_EQ(out->get(i).toFloat(), kIdentity[i]) << i;
    EXPECT_EQ(out->get(20).toInt(), -1);  // past entry 19: untouched
    // Writing into a given list leaves the matrix's own list field empty.
    EXPECT_EQ(m->matrix->length(), 0);
    EXPECT_FALSE(m->hueInitialized);
    EXPECT_FALSE(m->preHue);
}

TEST(ColorMatrix, ProductsKeepTheOffsetsOfEarlierOperations) {
    auto m = make<ColorMatrix>();
    // 0.5 * 255 = 127.5 on the three colour rows; alpha gets no offset.
    m->adjustBrightness(0.5);
    EXPECT_EQ(offsets(*m), (std::array<double, 4>{127.5, 127.5, 127.5, 0}));
    // A later adjustment acts first and the brightness still follows it.
    m->adjustSaturation(1);
    EXPECT_EQ(offsets(*m), (std::array<double, 4>{127.5, 127.5, 127.5, 0}));
    m->adjustContrast(1);  // diagonal 2, offsets -128 passed through the brightness
    EXPECT_EQ(m->m11, 2);
    // Contrast acts first and gives 2c - 128, then the brightness adds 127.5. In the opposite
    // order the result would be 2(c + 127.5) - 128, an offset of +127.
    EXPECT_EQ(m->m15, -128 + 127.5);

    // The same composition as colour-by-colour application.
    auto first = make<ColorMatrix>();
    first->invert();
    auto then = make<ColorMatrix>();
    then->adjustBrightness(-0.1);
    // The second argument acts first, the first argument second, and the product goes into the
    // third.
    auto composed = ColorMatrix::mulMatrixMatrix(then, first, make<ColorMatrix>());
    auto in = make<ARGB>(255, 10, 100, 200);
    // Applying the first step alone gives whole numbers (245, 155, 55), so rounding between the
    // two steps cannot make the two routes differ.
    auto step = first->applyMatrix(in, make<ARGB>());
    auto twice = then->applyMatrix(step, make<ARGB>());
    auto once = composed->applyMatrix(in, make<ARGB>());
    EXPECT_EQ(once->r, twice->r);
    EXPECT_EQ(once->g, twice->g);
    EXPECT_EQ(once->b, twice->b);
    EXPECT_EQ(once->r, 220);  // 255 - 10 - 25.5, rounded
    EXPECT_EQ(once->b, 30);
}

TEST(ColorMatrix, ProductOperationsFromTheIdentity) {
    // Read while the test runs, because the weights are settable statics; the by-name test below
    // changes LUMA_R.
    const double lr = ColorMatrix::LUMA_R, lg = ColorMatrix::LUMA_G, lb = ColorMatrix::LUMA_B;
    struct Case {
        const char* what;
        void (*apply)(ColorMatrix&);
        Values want;
    };
    // In setChannels each mask names the sources of one row, 1 red, 2 green, 4 blue, 8 alpha, and
    // shares the weight equally: 3 gives 0.5 of red and green, 15 gives 0.25 of all four, 0 gives
    // nothing. threshold(100) has factors of 256 * luma and offsets of -256 * 100 = -25600.
    // thresholdAlpha(0.5, 2) has the factor 2 and the offset -0.5 * 2 = -1.
    const Case cases[] = {
        {"saturation 0 is desaturate", [](ColorMatrix& m) { m.adjustSaturation(0); },
         {lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, 0, 0, 0, 1, 0}},
        {"desaturate", [](ColorMatrix& m) { m.desaturate(); },
         {lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, 0, 0, 0, 1, 0}},
        {"saturation 1", [](ColorMatrix& m) { m.adjustSaturation(1); }, kIdentity},
        {"hue 0", [](ColorMatrix& m) { m.adjustHue(0); }, kIdentity},
        {"average", [](ColorMatrix& m) { m.average(); },
         {0.33333333, 0.33333333, 0.33333333, 0, 0, 0.33333333, 0.33333333, 0.33333333, 0, 0, 0.33333333,
          0.33333333, 0.33333333, 0, 0, 0, 0, 0, 1, 0}},
        {"setChannels", [](ColorMatrix& m) { m.setChannels(3, 2, 4, 8); },
         {0.5, 0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"setChannels none", [](ColorMatrix& m) { m.setChannels(0, 15, 4, 8); },
         {0, 0, 0, 0, 0, 0.25, 0.25, 0.25, 0.25, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"colorize with amount 0", [](ColorMatrix& m) { m.colorize(0xFF0000, 0); }, kIdentity},
        {"invert", [](ColorMatrix& m) { m.invert(); },
         {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}},
        {"threshold", [](ColorMatrix& m) { m.threshold(100); },
         {256 * lr, 256 * lg, 256 * lb, 0, -25600, 256 * lr, 256 * lg, 256 * lb, 0, -25600, 256 * lr, 256 * lg,
          256 * lb, 0, -25600, 0, 0, 0, 1, 0}},
        {"thresholdAlpha", [](ColorMatrix& m) { m.thresholdAlpha(0.5, 2); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, -1}},
        {"invertAlpha", [](ColorMatrix& m) { m.invertAlpha(); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 255}},
        {"averageRGB2Alpha", [](ColorMatrix& m) { m.averageRGB2Alpha(); },
         {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 1.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0}},
        {"luminance2Alpha", [](ColorMatrix& m) { m.luminance2Alpha(); },
         {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, lr, lg, lb, 0, 0}},
        {"setMultiplicators", [](ColorMatrix& m) { m.setMultiplicators(2, 3, 4, 5); },
         {2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 5, 0}},
        {"alpha contrast", [](ColorMatrix& m) { m.adjustAlphaContrast(1); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, -128}},
        {"deficiency", [](ColorMatrix& m) { m.applyColorDeficiency(ColorDeficiencyTypes::of(ColorDeficiencyTypes::Achromatopsia)); },
         {0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A new matrix for each case, so each expected table is the operation by itself.
        ColorMatrix m;
        c.apply(m);
        // The tolerance of 1e-12 is tight enough to tell the 0.33333333 of `average` from the 1.0
        // / 3 of `averageRGB2Alpha`, which differ by about 3e-9.
        EXPECT_TRUE(sameValues(m.values(), c.want)) << c.what;
    }
}

TEST(ColorMatrix, ReplacingOperations) {
    auto m = make<ColorMatrix>();
    // Puts offsets into the matrix first. They must be gone after the rotation, which shows that
    // it replaces the matrix and does not multiply into it.
    m->adjustBrightness(1);
    m->rotateRed(0);  // the cosine in all four places: not the identity
    EXPECT_TRUE(sameValues(m->values(), {1, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0}));
    m->shearBlue(2, 3);
    // The two amounts go into the blue row, under red and green. Nothing of the rotation remains.
    EXPECT_TRUE(sameValues(m->values(), {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 3, 1, 0, 0, 0, 0, 0, 1, 0}));

    // Twenty different values, so an entry that is cleared or moved by mistake shows up.
    m->set(numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // Only the second flag is set, so the green row goes to zero including its offset. The flags
    // left out keep blue and alpha.
    m->clearChannels(false, true);
    EXPECT_TRUE(sameValues(m->values(), {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    m->identity();
    EXPECT_TRUE(sameValues(m->values(), kIdentity));
}

TEST(ColorMatrix, ApplyMatrixRoundsAndLimits) {
    auto m = make<ColorMatrix>();
    m->invert();
    // 255 - 0 = 255, 255 - 100 = 155 and 255 - 255 = 0; alpha is not inverted.
    auto out = m->applyMatrix(make<ARGB>(255, 0, 100, 255), make<ARGB>());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->r, 255);
    EXPECT_EQ(out->g, 155);
    EXPECT_EQ(out->b, 0);
    EXPECT_EQ(out->a, 255);

    auto o = make<ColorMatrix>();
    // Offsets outside the byte range on a black input: 300 is limited to 255 and -10 to 0.
    o->m15 = 300;
    o->m25 = -10;
    out = o->applyMatrix(make<ARGB>(0, 0, 0, 0), make<ARGB>());
    EXPECT_EQ(out->r, 255);
    EXPECT_EQ(out->g, 0);

    auto list = make<Array>(std::initializer_list<Dynamic>{Dynamic(10.0)});
    m->transformVector(list);  // grown to four, no limiting
    ASSERT_EQ(list->length(), 4);
    // The entries that were not there count as 0, so the colour (10, 0, 0, 0) becomes 245, 255,
    // 255 and an alpha of 0.
    EXPECT_EQ(list->get(0).toFloat(), 245);
    EXPECT_EQ(list->get(1).toFloat(), 255);
    EXPECT_EQ(list->get(3).toFloat(), 0);
}

TEST(ColorMatrix, HueRotationIsTheSameEachTimeAndBlendInterpolates) {
    auto m = make<ColorMatrix>();
    m->rotateHue(30);
    // A copy of the values, so the second rotation cannot change what it is compared with.
    const Values first = m->values();
    EXPECT_TRUE(m->hueInitialized);
    auto pre = m->preHue;
    m->rotateHue(30);
    // Rotating twice by 30 gives the same as once: the method replaces the matrix and does not add
    // to the earlier angle.
    EXPECT_TRUE(sameValues(m->values(), first));
    EXPECT_EQ(m->preHue, pre);  // prepared once

    auto a = make<ColorMatrix>();
    auto b = make<ColorMatrix>();
    b->invert();
    auto r = make<ColorMatrix>();
    ColorMatrix::blendMatrixMatrix(a, b, r, 0);
    EXPECT_TRUE(sameValues(r->values(), a->values()));
    ColorMatrix::blendMatrixMatrix(a, b, r, 1);
    EXPECT_TRUE(sameValues(r->values(), b->values()));
    ColorMatrix::blendMatrixMatrix(a, b, r, 0.5);
    // Halfway between the factors 1 and -1 is 0, and halfway between the offsets 0 and 255 is
    // 127.5.
    EXPECT_EQ(r->m11, 0);
    EXPECT_EQ(r->m15, 127.5);
}

TEST(ColorMatrix, BadInputIsTracedAndChangesNothing) {
    testsupport::TraceCapture trace;
    auto m = make<ColorMatrix>();
    // Moves the matrix away from the identity, so a call that wrongly resets it would be noticed.
    m->adjustBrightness(0.2);
    const Values before = m->values();
    m->mul(numbers(kIdentity, 19));
    m->set(numbers(kIdentity, 3));
    m->mul(nullptr);
    EXPECT_EQ(m->applyColorDeficiency(nullptr), nullptr);
    EXPECT_EQ(m->toArray(nullptr), nullptr);
    EXPECT_EQ(m->transformVector(nullptr), nullptr);
    EXPECT_EQ(m->applyMatrix(nullptr, make<ARGB>()), nullptr);
    // The matrix is also the output here, so a result written before the null check would show in
    // the comparison below.
    EXPECT_EQ(ColorMatrix::mulMatrixMatrix(m, nullptr, m), nullptr);
    EXPECT_EQ(ColorMatrix::blendMatrixMatrix(nullptr, m, m, 0.5), nullptr);
    EXPECT_TRUE(sameValues(m->values(), before));
    // One line for each of the nine calls above, including the two whose lists are too short.
    EXPECT_EQ(trace.lines().size(), 9u);
    EXPECT_TRUE(trace.contains("needs a list of 20 numbers, got 19"));
}

TEST(ColorMatrix, ByName) {
    // Called for their effect, with the results dropped, before the lookups by name below.
    ColorMatrix::staticClass();
    ColorDeficiencyTypes::staticClass();
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("com.quarvel.utils.ColorMatrix");
    const runtime::ClassInfo* kinds = runtime::ClassRegistry::find("com.quarvel.utils.ColorDeficiencyTypes");
    ASSERT_TRUE(cls && kinds);
    std::vector<Dynamic> none;
    Ref<runtime::Object> m = cls->create(none);
    // Defaults of null arguments; calls chain.
    std::vector<Dynamic> nulls{Dynamic(), Dynamic(), Dynamic(), Dynamic()};
    Dynamic same = runtime::reflect::callMethod(m, "setMultiplicators", nulls);
    // The same object comes back, which is what lets calls be chained.
    EXPECT_EQ(same.objectValue(), m);
    // A null argument takes the default factor 1. Read as 0 it would have blanked the channel.
    EXPECT_EQ(runtime::reflect::getField(m, "m11").toFloat(), 1);

    const runtime::Static* tritanopia = kinds->findStatic("Tritanopia");
    ASSERT_TRUE(tritanopia && tritanopia->get);
    Dynamic kind = tritanopia->get();
    EXPECT_EQ(kind.toString(), "ColorDeficiencyTypes.Tritanopia");
    EXPECT_EQ(runtime::reflect::getField(kind.objectValue(), "index").toInt(), 4);
    EXPECT_EQ(kind, tritanopia->get());  // one object per value
    std::vector<Dynamic> args{kind};
    runtime::reflect::callMethod(m, "applyColorDeficiency", args);
    // The matrix was still the identity, so the product shows the kind's own first factor.
    EXPECT_EQ(runtime::reflect::getField(m, "m11").toFloat(), 0.95);

    // A wrong type is a missing kind.
    testsupport::TraceCapture trace;
    std::vector<Dynamic> wrong{Dynamic("Tritanopia")};
    // A string holding the right name is not turned into the kind. The call returns null and
    // traces one line, as for a null argument.
    EXPECT_TRUE(runtime::reflect::callMethod(m, "applyColorDeficiency", wrong).isNull());
    EXPECT_EQ(trace.lines().size(), 1u);

    // The weights are read when an operation runs.
    const runtime::Static* luma = cls->findStatic("LUMA_R");
    ASSERT_TRUE(luma && luma->set);
    // LUMA_R is shared by the whole program, so it is set again at the end. The check in between
    // is an EXPECT, which does not leave the test early and skip that.
    luma->set(Dynamic(0.5));
    ColorMatrix grey;
    grey.desaturate();
    EXPECT_EQ(grey.m11, 0.5);
    luma->set(Dynamic(0.212671));
}
