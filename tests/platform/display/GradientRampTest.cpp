// The colour ramp of a gradient fill, entry by entry, against the plain
// formula: each stop pair blended linearly, channels rounded half away from 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/display/Graphics.h"

using namespace platform;

namespace {

// The ramp as the formula gives it, written out without shortcuts.
std::vector<std::uint32_t> expectedRamp(const std::vector<std::uint32_t>& colors, const std::vector<double>& alphas,
                                        const std::vector<double>& ratios) {
    // Stops past the shortest list are dropped here, so two alphas with three colours give n = 2.
    // At least one stop is needed: with an empty list n - 1 below would wrap round to a huge
    // index.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    std::vector<std::uint32_t> out(256);
    for (int i = 0; i < 256; ++i) {
        // k ends on the stop that opens the segment holding entry i. The comparison is strict, so
        // an entry exactly on a ratio still belongs to the segment before it: with ratios 10, 10,
        // 200, 200, entry 200 has k = 1 and t = 1, and entry 201 has k = 3.
        std::size_t k = 0;
        while (k + 1 < n && ratios[k + 1] < i) ++k;
        std::size_t k2 = std::min(k + 1, n - 1);
        const double r0 = ratios[k], r1 = ratios[k2];
        // Equal or reversed ratios take the first branch, which avoids dividing by zero. With
        // ratios 255, 0 the entry 0 gets the first colour, and from entry 1 on k is already the
        // last stop, so the rest get the second.
        double t = (k == k2 || r1 <= r0) ? (i <= r0 ? 0.0 : 1.0) : std::clamp((i - r0) / (r1 - r0), 0.0, 1.0);
        if (i < ratios[0]) t = 0, k2 = k;
        auto ch = [&](int shift) {
            // The channels are widened to double before subtracting, because b - a is negative for
            // a falling channel and would wrap in unsigned arithmetic. For 0x00FF00 to 0xFF0000
            // over 64..192, entry 128 has t = 0.5, so red and green are both 127.5 and round to
            // 128.
            const double a = (colors[k] >> shift) & 0xFF, b = (colors[k2] >> shift) & 0xFF;
            return static_cast<std::uint32_t>(std::lround(a + (b - a) * t));
        };
        // Clamping comes after the blend, so alphas outside 0..1 keep their slope. Alphas 2 and -1
        // over -50..300 stay at 1 up to entry 66, and entry 67 is the first below it, at 254.
        const double al = std::clamp(alphas[k] + (alphas[k2] - alphas[k]) * t, 0.0, 1.0);
        out[static_cast<std::size_t>(i)] =
            (static_cast<std::uint32_t>(std::lround(al * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
    return out;
}

// Reads the ramp back from row 0 of the first batch's texture, one pixel for each of the 256
// entries. The rectangle gives the fill something to cover; its size does not matter to the
// result.
std::vector<std::uint32_t> rampOf(const std::vector<std::uint32_t>& colors, const std::vector<double>& alphas,
                                  const std::vector<double>& ratios) {
    Graphics g;
    g.beginGradientFill("linear", colors, alphas, ratios, nullptr, "pad");
    g.drawRect(0, 0, 10, 10);
    g.endFill();
    EXPECT_FALSE(g.batches().empty());
    // EXPECT_FALSE does not leave the function, so this return keeps the indexing off an empty
    // list. The empty result then differs from the 256 expected entries and fails the caller's
    // comparison too.
    if (g.batches().empty() || !g.batches()[0].texture) return {};
    const BitmapData& ramp = *g.batches()[0].texture;
    std::vector<std::uint32_t> out;
    for (int x = 0; x < 256; ++x) out.push_back(ramp.getPixel32(x, 0));
    return out;
}

}  // namespace

TEST(GradientRampTest, EveryEntryMatchesTheFormula) {
    struct Case {
        std::vector<std::uint32_t> colors;
        std::vector<double> alphas;
        std::vector<double> ratios;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Case> cases = {
        {{0xFF0000, 0x0000FF}, {1, 1}, {0, 255}},
        {{0x000000, 0xFFFFFF}, {0, 1}, {0, 255}},
        {{0x123456, 0xFEDCBA}, {0.5, 0.25}, {0, 255}},
        {{0x00FF00, 0xFF0000}, {1, 0}, {64, 192}},
        {{0x808080}, {0.3}, {100}},
        {{0x010203, 0x040506, 0xFFFFFF}, {1, 0.5, 1}, {0, 128, 255}},
        {{0xAA0000, 0x00BB00, 0x0000CC, 0xDDDDDD}, {0.1, 0.9, 0.4, 1}, {10, 10, 200, 200}},
        {{0xFFFFFF, 0x000000}, {1, 1}, {255, 0}},
        {{0x7F7F7F, 0x808080}, {0.498, 0.502}, {0.5, 254.5}},
        {{0x00FF00, 0xFF00FF}, {2, -1}, {-50, 300}},
        {{0x102030, 0x405060}, {1, 1}, {nan, 255}},
        // Stops past the shortest list are not used; then the same first stops, all used.
        {{0x112233, 0x445566, 0x778899}, {1, 0.5}, {0, 128, 255}},
        {{0x112233, 0x445566, 0x778899}, {1, 0.5, 0}, {0, 128, 255}},
        {{0x112233, 0x445566}, {1, 0.5, 0}, {0, 128, 255}},
        // Zero of either sign.
        {{0x000000, 0xFFFFFF}, {-0.0, 1}, {-0.0, 255}},
        {{0x000000, 0xFFFFFF}, {0.0, 1}, {0.0, 255}},
    };
    // Random stops: sorted ratios with fractions, any colour and alpha.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
    // The range runs past 0..255 at both ends, so some stops lie outside the ramp.
    std::uniform_real_distribution<double> unit(0, 1), ratio(-10, 265);
    for (int c = 0; c < 200; ++c) {
        Case k;
        const int stops = 1 + c % 5;
        for (int s = 0; s < stops; ++s) {
            k.colors.push_back(colour(random));
            k.alphas.push_back(unit(random));
            k.ratios.push_back(ratio(random));
        }
        // Every third case keeps its ratios in the order drawn, which reaches the branch for
        // reversed stops.
        if (c % 3 != 0) std::sort(k.ratios.begin(), k.ratios.end());
        cases.push_back(std::move(k));
    }
    // Each case twice running (the same stops again), then every case after
    // the one before it once more.
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        const std::vector<std::uint32_t> expected = expectedRamp(k.colors, k.alphas, k.ratios);
        EXPECT_EQ(rampOf(k.colors, k.alphas, k.ratios), expected) << "case " << c;
        EXPECT_EQ(rampOf(k.colors, k.alphas, k.ratios), expected) << "case " << c << " again";
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // There are 216 cases and 7 shares no factor with 216, so this visits each case once in
        // another order. A case count divisible by 7 would leave some out.
        const Case& k = cases[(c * 7) % cases.size()];
        EXPECT_EQ(rampOf(k.colors, k.alphas, k.ratios), expectedRamp(k.colors, k.alphas, k.ratios))
            << "case " << (c * 7) % cases.size() << " out of order";
    }
}

TEST(GradientRampTest, EachFillHasItsOwnImage) {
    Graphics a, b;
    for (Graphics* g : {&a, &b}) {
        g->beginGradientFill("linear", {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, nullptr, "pad");
        g->drawRect(0, 0, 4, 4);
        g->endFill();
    }
    ASSERT_FALSE(a.batches().empty());
    ASSERT_FALSE(b.batches().empty());
    ASSERT_TRUE(a.batches()[0].texture && b.batches()[0].texture);
    EXPECT_NE(a.batches()[0].texture.get(), b.batches()[0].texture.get());
    // Changing one image leaves the other, and the next ramp, as they were.
    a.batches()[0].texture->setPixel32(0, 0, 0x12345678);
    EXPECT_EQ(b.batches()[0].texture->getPixel32(0, 0), 0xFFFF0000u);
    // The same stops are asked for after the first image was painted over; an image handed out
    // twice would show 0x12345678 here.
    Graphics c;
    c.beginGradientFill("linear", {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, nullptr, "pad");
    c.drawRect(0, 0, 4, 4);
    c.endFill();
    ASSERT_FALSE(c.batches().empty());
    EXPECT_EQ(c.batches()[0].texture->getPixel32(0, 0), 0xFFFF0000u);
}
