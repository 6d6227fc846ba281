/*
 * Converts numbers to text and back, and doubles to 32-bit integers. Results that do not fit an
 * integer are clamped instead of wrapping, except for hexadecimal bit patterns. The parsers read
 * the longest number at the start of the text and ignore what follows, so "12px" gives 12.
 */
#include "runtime/Number.h"

#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <limits>

namespace runtime {

std::int32_t truncate(double v) noexcept {
    if (std::isnan(v)) return 0;
    // The bounds are tested before the cast, since casting a double outside the integer range is
    // undefined; infinities end here too.
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string numberToString(std::int32_t v) { return std::to_string(v); }

std::string numberToString(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // also -0
    char buf[64];
    if (std::trunc(v) == v && std::fabs(v) < 1e21) {
        // A whole number a 64-bit integer holds exactly prints the same digits.
        if (std::fabs(v) < 9223372036854775808.0) return std::to_string(static_cast<long long>(v));
        // From 2^63 up to 1e21 the integer cast would overflow; at most 21 digits and a sign fit
        // the buffer.
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // Adds digits until the text reads back as v: 0.5 stops at one digit, 0.25 at two, since "0.2"
    // reads back differently.
    for (int precision = 1; precision <= 15; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) return buf;
    }
    // Nothing up to 15 digits read back exactly: 0.1 + 0.2 prints "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> parseInt(std::string_view t) noexcept {
    std::size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix is skipped whole, so "0x" with no digit after it gives null, not 0.
    if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; i < t.size(); ++i) {
        int d = base == 16 ? hexDigit(t[i]) : (t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -1);
        if (d < 0) break;
        any = true;
        // Further digits are consumed but not added once value reaches 2^40, which prevents
        // overflow yet leaves it far enough out of range to saturate below.
        if (value < (std::int64_t{1} << 40)) value = value * base + d;
    }
    if (!any) return std::nullopt;
    if (negative) value = -value;
    // Eight-digit patterns keep their bits: 0xFFFFFFFF gives -1. A negated value never enters here
    // and saturates instead.
    if (base == 16 && value > std::numeric_limits<std::int32_t>::max() && value <= 0xFFFFFFFFll)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));  // 0xFF000000 and the like
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double parseFloat(std::string_view t) noexcept {
    std::size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    std::size_t start = i;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no leading plus.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // Only plain decimal notation: "inf", "nan" and hexadecimal are not numbers here.
    bool digitFirst = i < t.size() && t[i] >= '0' && t[i] <= '9';
    bool dotDigit = i + 1 < t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9';
    if (!digitFirst && !dotDigit) return std::numeric_limits<double>::quiet_NaN();
    (void)start;
    double value = 0;
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves value unset here: recompute the overflow direction.
        std::string copy(t.substr(i, static_cast<std::size_t>(res.ptr - (t.data() + i))));
        // For "1e999" strtod gives infinity; for "1e-999", a result at or next to zero.
        value = std::strtod(copy.c_str(), nullptr);
    } else if (res.ec != std::errc()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return negative ? -value : value;
}

}  // namespace runtime
