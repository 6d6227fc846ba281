#pragma once
// Number rules shared by the whole system: text form of numbers, integer and
// float parsing from text, and the total double-to-integer conversion.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Truncates toward zero; NaN gives 0 and out-of-range values saturate.
std::int32_t truncate(double v) noexcept;

// Integral values (below 1e21 in magnitude) without a decimal point, others in
// the shortest form that reads back the same, at most 15 significant digits;
// "NaN", "Infinity", "-Infinity".
std::string numberToString(double v);
std::string numberToString(std::int32_t v);

// Leading blanks, then "0x"/"0X" and hexadecimal digits, or an optional sign and
// decimal digits. Null when no digit is read. Saturates on overflow.
std::optional<std::int32_t> parseInt(std::string_view text) noexcept;

// The number at the beginning of the text in standard decimal notation (leading
// blanks, sign, digits, fraction, exponent); NaN when the text does not begin
// with a number.
double parseFloat(std::string_view text) noexcept;

}  // namespace runtime
