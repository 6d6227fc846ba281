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
// An animation has at most this many frames (a frame rectangle per frame is
// kept for every actor that shows it).
inline constexpr std::int32_t MAX_FRAMES = 4096;

// The frame count and grid of a sheet of width x height pixels, kept to what
// they can hold: a cell is at least one pixel, a frame needs a cell, and no
// more than MAX_FRAMES frames. Each cut is traced with the owner.
void fitFrameGrid(std::int32_t width, std::int32_t height, std::int32_t& frames, std::int32_t& across,
                  std::int32_t& down, std::string_view owner);

// A duration kept as a whole multiple of the 10 ms step, rounded down.
std::int32_t stepDuration(std::int32_t ms);
// The `durations` attribute (required) split and rounded down to 10 ms each.
std::vector<std::int32_t> stepDurations(xml::Node node, std::string_view attribute);
// A size that must not be negative: a negative one is traced and read as 0.
std::int32_t size(xml::Node node, std::string_view attribute, std::string_view owner);
// A count of columns or rows used as a divisor: below 1 it is traced and read as
// 1, above MAX_GRID as MAX_GRID.
std::int32_t divisor(xml::Node node, std::string_view attribute, std::string_view owner);

// A number that must be finite and from lo to hi: anything else is traced with
// the owner and the attribute and read as `fallback`.
double bounded(xml::Node node, std::string_view attribute, double lo, double hi, double fallback,
               std::string_view owner);
// A mass, inertia or density: 0 or a physical size (limits::massLike); anything
// else is traced and read as 0.
double massLike(xml::Node node, std::string_view attribute, std::string_view owner);

// A number for a float field: NaN when it is not a number or lies beyond the
// float range (a plain conversion of such a double is undefined).
float toFloat(double v);

}  // namespace quarvel::readers
