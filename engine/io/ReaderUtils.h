#pragma once
// Small rules the resource readers share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Xml.h"

namespace quarvel::readers {

// List positions above this are skipped (with a trace) instead of growing a list.
inline constexpr std::int32_t MAX_INDEX = 65535;
// Frame grids are at most this many columns or rows (a placeholder image holds
// one pixel per cell).
inline constexpr std::int32_t MAX_GRID = 4096;

// A duration kept as a whole multiple of the 10 ms step, rounded down.
std::int32_t stepDuration(std::int32_t ms);
// The `durations` attribute (required) split and rounded down to 10 ms each.
std::vector<std::int32_t> stepDurations(xml::Node node, std::string_view attribute);
// A size that must not be negative: a negative one is traced and read as 0.
std::int32_t size(xml::Node node, std::string_view attribute, std::string_view owner);
// A count of columns or rows used as a divisor: below 1 it is traced and read as
// 1, above MAX_GRID as MAX_GRID.
std::int32_t divisor(xml::Node node, std::string_view attribute, std::string_view owner);

// A number for a float field: NaN when it is not a number or lies beyond the
// float range (a plain conversion of such a double is undefined).
float toFloat(double v);

}  // namespace quarvel::readers
