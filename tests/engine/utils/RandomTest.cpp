// The engine's random source: range and repeatability under a seed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/utils/Random.h"

using quarvel::Random;

TEST(Random, StaysInTheHalfOpenUnitRange) {
    Random::seed(7);
    // Starting at the opposite ends lets the first draw set both.
    double lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        double r = Random::nextFloat();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // An even spread puts about 100 of the 100000 draws below 0.001 and as many above 0.999.
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
}

TEST(Random, ASeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<double> v;
        for (int i = 0; i < 16; ++i) v.push_back(Random::nextFloat());
        return v;
    };
    Random::seed(42);
    auto first = draw();
    // The state is shared by all callers, so seeding again restarts it.
    Random::seed(42);
    EXPECT_EQ(draw(), first);
    Random::seed(43);
    EXPECT_NE(draw(), first);
}
