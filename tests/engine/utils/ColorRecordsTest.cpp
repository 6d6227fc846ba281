// RGB and ARGB: the byte rounding rule, packing with and without clamping, the
// channel helpers on packed colours and by-name access.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/utils/ARGB.h"
#include "engine/utils/RGB.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Packed colours are signed 32-bit values, and any alpha of 0x80 or more sets the sign bit. This
// keeps the bits and lets the tests write such colours in hex.
std::int32_t signedOf(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

}  // namespace

TEST(ColorRecords, RoundingRuleIsHalfAwayFromZeroWithoutClamping) {
    struct Case {
        double fraction;
        std::int32_t byte;
    };
    // Each byte is the fraction times 255, rounded: 0.5 gives 127.5 and so 128, 0.002 gives 0.51
    // and so 1, 0.001 gives 0.255 and so 0. 1.2 gives 306, which no longer fits a byte.
    const Case cases[] = {{0.5, 128}, {-0.5, -128}, {0.002, 1}, {0.001, 0}, {0, 0}, {1, 255}, {1.2, 306}};
    for (const Case& c : cases) EXPECT_EQ(colorbytes::round8(c.fraction), c.byte) << c.fraction;
    EXPECT_EQ(colorbytes::clamp8(1.2), 255);
    EXPECT_EQ(colorbytes::clamp8(-3), 0);
    // NaN and huge values never reach an undefined cast.
    EXPECT_EQ(colorbytes::round8(std::numeric_limits<double>::quiet_NaN()), 0);
    // Too large for the integer type, so the result stops at its largest value.
    EXPECT_EQ(colorbytes::round8(1e300), std::numeric_limits<std::int32_t>::max());
}

TEST(ColorRecords, RecordPackingSpillsWhileStaticPackingClamps) {
    auto c = make<RGB>(1, 0.5, 0);
    EXPECT_EQ(c->getG8(), 128);
    EXPECT_EQ(c->get24(), 0xFF8000);
    EXPECT_EQ(RGB::setRGBf(1, 0.5, 0), 0xFF8000);

    auto over = make<RGB>(1.2, 0, 0);
    EXPECT_EQ(over->getR8(), 306);
    // 306 is 0x132, and shifted into the red position it sets a bit above the 24 colour bits. The
    // static function on the next line limits red to 0xFF instead.
    EXPECT_EQ(over->get24(), 0x1320000);
    EXPECT_EQ(RGB::setRGBf(1.2, 0, 0), 0xFF0000);

    auto argb = make<ARGB>(1, 1, 1, 1);
    EXPECT_EQ(argb->get32(), -1);
    EXPECT_EQ(ARGB::setARGBf(1, 1, 0, 0), ARGB::RED);
    // The integer version keeps the low byte and does not limit: 0x180 becomes 0x80, not 0xFF.
    EXPECT_EQ(ARGB::setARGBi(0x180, 0x1FF, 0, 0), signedOf(0x80FF0000u));
}

TEST(ColorRecords, ByteSettersKeepTheLowByteAndMultiplyByTheConstant) {
    auto c = make<RGB>();
    // 289 is 0x121, whose low byte is 0x21 = 33.
    c->set24(289, 0, 0);
    EXPECT_EQ(c->r, 0.12941176470588234);  // 33 * K, not 33 / 255
    EXPECT_NE(c->r, 33 / 255.0);
    EXPECT_EQ(RGB::getRf(0x210000), 0.12941176470588234);

    auto a = make<ARGB>(0.25, 0, 0, 0);
    a->set24(255, 0, 0);
    EXPECT_EQ(a->a, 0.25);  // set24 leaves alpha alone
    // Alpha comes first in the argument order.
    a->set32(33, 0, 0, 255);
    EXPECT_EQ(a->a, 0.12941176470588234);
    EXPECT_EQ(a->b, 255 * colorbytes::K);
}

TEST(ColorRecords, PackedChannelHelpersOnNegativeColours) {
    // The packed value is negative as a signed number. Alpha must still come out as 128, so sign
    // bits brought in by a shift may not survive.
    auto t = ARGB::toARGB(signedOf(0x80FF0000u));
    EXPECT_EQ(t->a, 128 * colorbytes::K);
    EXPECT_EQ(t->r, 1.0);
    EXPECT_EQ(ARGB::getA(ARGB::WHITE), 255);
    EXPECT_EQ(ARGB::getRGB(ARGB::RED), 0xFF0000);
    EXPECT_EQ(ARGB::getAf(ARGB::BLACK), 255 * colorbytes::K);
    EXPECT_EQ(ARGB::getR(ARGB::RED), 255);
    EXPECT_EQ(ARGB::getB(ARGB::BLUE), 255);

    // ARGB's green and blue setters do not mask; RGB's do.
    EXPECT_EQ(ARGB::setG(0, 256), 0x10000);
    // 256 shifted into the green position is 0x10000, the lowest bit of red. RGB masks the value
    // to 0 first, so nothing spills.
    EXPECT_EQ(RGB::setG(0, 256), 0);
    EXPECT_EQ(ARGB::setB(0, 0x1FF), 0x1FF);
    EXPECT_EQ(RGB::setB(0, 0x1FF), 0xFF);
    // The extra bit of 0x1FF falls into alpha, which is already 0xFF in BLACK, so it leaves no
    // trace here.
    EXPECT_EQ(ARGB::setRGB(ARGB::BLACK, 0x1FF, 0, 0), signedOf(0xFFFF0000u) | 0x1FF0000);
    // Negative channel values wrap as 32-bit patterns (no undefined shift).
    EXPECT_EQ(ARGB::setG(0, -1), signedOf(0xFFFFFF00u));
    // All bits above the low byte of -256 are set, so they cover the red and green that were
    // there.
    EXPECT_EQ(ARGB::setB(0x123400, -256), signedOf(0xFFFFFF00u));
    EXPECT_EQ(ARGB::setRGB(0, -1, 0, 0), signedOf(0xFFFF0000u));
    // Shifts that pass bit 31 wrap.
    EXPECT_EQ(ARGB::setA(0x123456, 0xFF), signedOf(0xFF123456u));
    // 2.0 would be 510, or 0x1FE. The result has 0xFF, so the fraction is limited; keeping the low
    // byte would give 0xFE.
    EXPECT_EQ(ARGB::setAf(0x123456, 2.0), signedOf(0xFF123456u));
    // Only the red byte is cleared. The top byte stays, although RGB has no alpha of its own.
    EXPECT_EQ(RGB::setR(signedOf(0xFFFFFFFFu), 0), signedOf(0xFF00FFFFu));
    EXPECT_EQ(RGB::setRf(0, 0.5), 0x800000);
    EXPECT_EQ(RGB::setGf(0, 1), 0xFF00);
    EXPECT_EQ(RGB::setBf(0xFF0000, -1), 0xFF0000);
}

TEST(ColorRecords, LerpAndCopyWriteIntoTheGivenRecord) {
    auto from = make<RGB>(0, 0.5, 1);
    auto to = make<RGB>(1, 0.5, 0);
    auto out = make<RGB>();
    from->lerp(to, 0, out);
    EXPECT_EQ(out->r, 0);
    EXPECT_EQ(out->b, 1);
    from->lerp(to, 1, out);
    EXPECT_EQ(out->r, 1);
    EXPECT_EQ(out->b, 0);
    // Nothing limits the factor: red is 0 + 2 * 1 = 2 and blue is 1 + 2 * -1 = -1.
    from->lerp(to, 2, out);  // extrapolates
    EXPECT_EQ(out->r, 2);
    EXPECT_EQ(out->b, -1);

    auto a = make<ARGB>(1, 0, 0, 0);
    auto b = make<ARGB>(0, 1, 1, 1);
    auto o = make<ARGB>();
    a->lerp(b, 0.5, o);
    EXPECT_EQ(o->a, 0.5);
    EXPECT_EQ(o->g, 0.5);
    // Copies from the record it is called on into the argument and returns the argument. The 0.5
    // values left by the lerp are overwritten.
    EXPECT_EQ(a->copy(o), o);
    EXPECT_EQ(o->a, 1);
    EXPECT_EQ(o->g, 0);
}

TEST(ColorRecords, MissingRecordsAreTracedAndChangeNothing) {
    testsupport::TraceCapture trace;
    auto c = make<RGB>(0.5, 0.5, 0.5);
    c->lerp(nullptr, 0.5, make<RGB>());
    c->lerp(make<RGB>(), 0.5, nullptr);
    EXPECT_EQ(c->copy(nullptr), nullptr);
    auto a = make<ARGB>();
    // Two records are missing in this one call, but it traces only one line, which makes five in
    // all.
    a->lerp(nullptr, 0.5, nullptr);
    EXPECT_EQ(a->copy(nullptr), nullptr);
    EXPECT_EQ(trace.lines().size(), 5u);
    EXPECT_EQ(c->r, 0.5);
}

TEST(ColorRecords, ByName) {
    RGB::staticClass();
    ARGB::staticClass();
    const runtime::ClassInfo* rgb = runtime::ClassRegistry::find("com.quarvel.utils.RGB");
    const runtime::ClassInfo* argb = runtime::ClassRegistry::find("com.quarvel.utils.ARGB");
    ASSERT_TRUE(rgb && argb);

    // Missing and null constructor arguments are 0.
    std::vector<Dynamic> args{Dynamic(1.0), Dynamic()};
    // Green is passed as null and blue is left out; both ways must end in 0.
    Ref<runtime::Object> made = rgb->create(args);
    EXPECT_EQ(runtime::reflect::getField(made, "r").toFloat(), 1.0);
    EXPECT_EQ(runtime::reflect::getField(made, "g").toFloat(), 0.0);
    EXPECT_EQ(runtime::reflect::getField(made, "b").toFloat(), 0.0);
    std::vector<Dynamic> none;
    EXPECT_EQ(runtime::reflect::callMethod(made, "get24", none).toInt(), 0xFF0000);

    // The constants are there but not by name; the functions are.
    const runtime::Static* red = rgb->findStatic("RED");
    // Either form is accepted: no entry at all, or an entry marked as not reachable.
    EXPECT_TRUE(red == nullptr || !red->reachable);
    const runtime::Static* setG = argb->findStatic("setG");
    ASSERT_TRUE(setG && setG->isFunction());
    std::vector<Dynamic> g{Dynamic(0), Dynamic(256)};
    // Same result as the direct call above, so calling by name adds no masking.
    EXPECT_EQ(setG->invoke(g).toInt(), 0x10000);
    const runtime::Static* toARGB = argb->findStatic("toARGB");
    ASSERT_TRUE(toARGB);
    std::vector<Dynamic> c{Dynamic(signedOf(0x80FF0000u))};
    Dynamic rec = toARGB->invoke(c);
    EXPECT_EQ(runtime::reflect::getField(rec.objectValue(), "r").toFloat(), 1.0);
}

TEST(ColorRecords, LerpByNameTakesEachClassesOwnOrder) {
    RGB::staticClass();
    ARGB::staticClass();
    auto from = make<RGB>(0, 0.5, 1), to = make<RGB>(1, 0.5, 0), out = make<RGB>();
    std::vector<Dynamic> rgbArgs{Dynamic(to), Dynamic(out), Dynamic(0.25)};  // (to, out, t)
    // In C++ both classes take (to, t, out); only the by-name order of RGB differs. A factor of
    // 0.25 also shows the direction, since a swap of the two ends would give 0.75 for red.
    runtime::reflect::callMethod(from, "lerp", rgbArgs);
    EXPECT_EQ(out->r, 0.25);
    EXPECT_EQ(out->b, 0.75);

    auto a = make<ARGB>(1, 0, 0, 0), b = make<ARGB>(0, 1, 1, 1), o = make<ARGB>();
    std::vector<Dynamic> argbArgs{Dynamic(b), Dynamic(0.25), Dynamic(o)};  // (to, t, out)
    runtime::reflect::callMethod(a, "lerp", argbArgs);
    // Alpha goes from 1 to 0, so a quarter of the way is 0.75, while red rises from 0 to 0.25.
    EXPECT_EQ(o->a, 0.75);
    EXPECT_EQ(o->r, 0.25);
}
