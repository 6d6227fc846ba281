/*
 * Fixes how numbers turn into text, how text turns into numbers and how floating point values are
 * cut to 32-bit integers. Parsing reads as much of the start of a text as makes a number and
 * ignores the rest. With no number there, parseInt() gives no value and parseFloat() gives NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/Number.h"

using namespace runtime;

TEST(Number, TextOfNumbers) {
    struct Case {
        double v;
        const char* text;
    };
    // Fractions show at most 15 significant digits, so 0.1 + 0.2, stored as 0.30000000000000004,
    // prints as 0.3. Negative zero loses its sign, and the exponent form starts at 1e21 for whole
    // numbers.
    const Case cases[] = {
        {2.25, "2.25"},     {96, "96"},        {96.0, "96"},      {-3, "-3"},     {0.1, "0.1"},
        {1e21, "1e+21"},    {1e20, "100000000000000000000"},     {1.5e-7, "1.5e-07"},
        {1.0 / 3, "0.333333333333333"},         {-0.0, "0"},       {0.1 + 0.2, "0.3"},
        {std::nan(""), "NaN"}, {HUGE_VAL, "Infinity"}, {-HUGE_VAL, "-Infinity"}, {123456.789, "123456.789"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberToString(c.v), c.text) << c.v;
    EXPECT_EQ(numberToString(std::int32_t{-42}), "-42");
    // Whole numbers print their exact digits, up to and past what a 64-bit
    // integer holds.
    const double whole[] = {1, -1, 59, 1e15, 1e15 + 1, 9007199254740993.0, -9007199254740992.0, 4611686018427387904.0,
                            9223372036854774784.0, -9223372036854775808.0, 9223372036854775808.0, 1.8e19, 9.99e20};
    for (double v : whole) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        EXPECT_EQ(numberToString(v), buf) << v;
    }
}

TEST(Number, IntegerParsing) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Decimal values out of range stop at the nearest limit, but eight hex digits are taken as a
    // bit pattern, so 0xFF000000 is negative. A sign or an 0x prefix without digits is not a
    // number.
    const Case cases[] = {
        {"42", 42},        {"  -17abc", -17}, {"+5", 5},         {"0x1F", 31},   {"0XfF", 255},
        {"0xFF000000", static_cast<std::int32_t>(0xFF000000u)},  {"12.9", 12},   {"", std::nullopt},
        {"abc", std::nullopt}, {"-", std::nullopt}, {"0x", std::nullopt}, {" \t7", 7},
        {"99999999999", 2147483647}, {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Number, FloatParsing) {
    EXPECT_EQ(parseFloat("12.5px"), 12.5);
    EXPECT_EQ(parseFloat("  -3e2x"), -300.0);
    EXPECT_EQ(parseFloat(".5"), 0.5);
    EXPECT_EQ(parseFloat("+7"), 7.0);
    EXPECT_TRUE(std::isnan(parseFloat("px")));
    EXPECT_TRUE(std::isnan(parseFloat("")));
    // The words inf and nan are not read as numbers, although strtod() would accept them. A number
    // too large for a double does become infinity.
    EXPECT_TRUE(std::isnan(parseFloat("inf")));
    EXPECT_TRUE(std::isnan(parseFloat("nan")));
    EXPECT_TRUE(std::isinf(parseFloat("1e999")));
}

TEST(Number, TruncateIsTotal) {
    EXPECT_EQ(truncate(2.9), 2);
    EXPECT_EQ(truncate(-2.9), -2);
    EXPECT_EQ(truncate(std::nan("")), 0);
    // C++ leaves the cast of an out-of-range double to an integer undefined, so the limits have to
    // be handled before casting.
    EXPECT_EQ(truncate(HUGE_VAL), INT32_MAX);
    EXPECT_EQ(truncate(-HUGE_VAL), INT32_MIN);
    EXPECT_EQ(truncate(2147483647.5), INT32_MAX);
}
