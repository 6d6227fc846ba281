// The colour-filter statics: descriptor kinds, lengths and numbers, directly
// and by name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/script/Script.h"
#include "engine/utils/ColorMatrix.h"
#include "runtime/ClassBuilder.h"

using namespace quarvel;
using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Checks the lists that describe colour filters: element 0 names the kind and any numbers follow
// it. Tint carries four numbers, while the sepia, hue, saturation and brightness filters carry a
// matrix of 20, four rows of five with an offset closing each row. The tests call the Script
// functions directly and then by name, where arguments arrive loosely typed or not at all. This
// table is the matrix that leaves colours unchanged, used to judge neutral settings.
constexpr double kIdentity[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

::testing::AssertionResult isIdentityAfterKind(const Ref<Array>& d) {
    // The length is checked first so that the loop stays within the list; 21 is the kind plus 20
    // numbers.
    if (!d || d->length() != 21) return ::testing::AssertionFailure() << "not 21 elements";
    // The shift by one skips the kind. The small tolerance allows for rounding in computed
    // matrices.
    for (std::int32_t i = 0; i < 20; ++i)
        if (std::abs(d->get(i + 1).toFloat() - kIdentity[i]) > 1e-12)
            return ::testing::AssertionFailure() << "element " << i + 1 << " is " << d->get(i + 1).toFloat();
    return ::testing::AssertionSuccess();
}

// Looks a function up as a script would and calls it. An unknown name gives a string instead of a
// crash, so the callers' isArray checks fail cleanly.
Dynamic filterStatic(const char* name, std::vector<Dynamic> args) {
    const runtime::Static* s = Script::staticClass().findStatic(name);
    if (!s || !s->isFunction()) return Dynamic("missing");
    return s->invoke(args);
}

}  // namespace

TEST(ColorFilterStatics, KindsAndLengths) {
    struct Case {
        Ref<Array> descriptor;
        const char* kind;
        std::int32_t length;
    };
    const Case cases[] = {
        {Script::createGrayscaleFilter(), "GrayscaleFilter", 1},
        {Script::createNegativeFilter(), "NegativeFilter", 1},
        {Script::createTintFilter(0x123456), "TintFilter", 5},
        {Script::createSepiaFilter(), "SepiaFilter", 21},
        {Script::createHueFilter(45), "HueFilter", 21},
        {Script::createSaturationFilter(50), "SaturationFilter", 21},
        {Script::createBrightnessFilter(-20), "BrightnessFilter", 21},
    };
    for (const Case& c : cases) {
        // Stops before a null list would be read below.
        ASSERT_TRUE(c.descriptor) << c.kind;
        EXPECT_EQ(c.descriptor->get(0).toString(), c.kind);
        EXPECT_EQ(c.descriptor->length(), c.length) << c.kind;
    }
    // Every call gives a new list.
    EXPECT_NE(Script::createGrayscaleFilter(), Script::createGrayscaleFilter());
}

TEST(ColorFilterStatics, NumbersOfTheDescriptors) {
    // The colour is split into bytes and each is divided by 255: FF gives 1, 80 gives 128 / 255
    // and 00 gives 0. The last number is the amount, 1 unless given.
    auto tint = Script::createTintFilter(0xFF8000);
    EXPECT_EQ(tint->get(1).toFloat(), 1.0);
    EXPECT_EQ(tint->get(2).toFloat(), 128 / 255.0);
    EXPECT_EQ(tint->get(3).toFloat(), 0.0);
    EXPECT_EQ(tint->get(4).toFloat(), 1.0);
    EXPECT_EQ(Script::createTintFilter(0xFF, 0.25)->get(4).toFloat(), 0.25);
    // Bits above the colour are ignored, also in a negative value.
    EXPECT_EQ(Script::createTintFilter(static_cast<std::int32_t>(0xFF00FF00u))->get(1).toFloat(), 0.0);

    // Neutral is 100 for saturation but 0 for brightness and hue.
    EXPECT_TRUE(isIdentityAfterKind(Script::createSaturationFilter(100)));
    EXPECT_TRUE(isIdentityAfterKind(Script::createBrightnessFilter(0)));
    EXPECT_TRUE(isIdentityAfterKind(Script::createHueFilter(0)));

    auto sepia = Script::createSepiaFilter();
    const double want[20] = {0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0};
    for (std::int32_t i = 0; i < 20; ++i) EXPECT_EQ(sepia->get(i + 1).toFloat(), want[i]) << i;

    auto bright = Script::createBrightnessFilter(50);
    // Elements 5 and 10 are the offsets of the first two rows: 50 percent of 255 is 127.5. The
    // last row's offset, element 20, stays 0.
    EXPECT_EQ(bright->get(5).toFloat(), 127.5);
    EXPECT_EQ(bright->get(10).toFloat(), 127.5);
    EXPECT_EQ(bright->get(20).toFloat(), 0);

    // The hue filter is the matrix's hue adjustment followed by saturation 1.
    ColorMatrix m;
    // Matrix steps depend on their order, so these repeat the filter's own sequence; that also
    // allows an exact comparison.
    m.adjustHue(120);
    m.adjustSaturation(1);
    auto hue = Script::createHueFilter(120);
    const auto values = m.values();
    for (std::int32_t i = 0; i < 20; ++i) EXPECT_EQ(hue->get(i + 1).toFloat(), values[static_cast<std::size_t>(i)]);
}

TEST(ColorFilterStatics, ByName) {
    Dynamic tint = filterStatic("createTintFilter", {Dynamic(16744448.0)});  // 0xFF8000 as a number, no amount
    ASSERT_TRUE(tint.isArray());
    EXPECT_EQ(tint.asArray()->get(4).toFloat(), 1.0);
    EXPECT_EQ(tint.asArray()->get(1).toFloat(), 1.0);
    Dynamic sat = filterStatic("createSaturationFilter", {Dynamic()});  // null: 0 percent, grey
    ASSERT_TRUE(sat.isArray());
    // With no saturation left, the first coefficient is the red luma weight alone.
    EXPECT_EQ(sat.asArray()->get(1).toFloat(), ColorMatrix::LUMA_R);
    // Called with no arguments at all, these must still return a list.
    for (const char* name : {"createGrayscaleFilter", "createSepiaFilter", "createNegativeFilter", "createHueFilter",
                             "createBrightnessFilter"})
        EXPECT_TRUE(filterStatic(name, {}).isArray()) << name;
}
