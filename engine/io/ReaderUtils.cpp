/*
 * Reads numbers from resource XML and fits them to ranges the engine can work with. A value out of
 * range is traced with its owner and replaced, so one bad attribute does not stop the whole
 * resource from loading. The duration and float helpers adjust their values without a trace. The
 * functions share no state and can be called in any order.
 */
#include "engine/io/ReaderUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/PhysicsLimits.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel::readers {

// Floors towards minus infinity: 47 becomes 40, 9 becomes 0 and -5 becomes -10.
std::int32_t stepDuration(std::int32_t ms) { return runtime::truncate(std::floor(ms / 10.0) * 10.0); }

std::vector<std::int32_t> stepDurations(xml::Node node, std::string_view attribute) {
    std::vector<std::int32_t> out;
    for (const std::string& piece : xml::list(node, attribute)) out.push_back(stepDuration(xml::toInt(piece)));
    return out;
}

std::int32_t size(xml::Node node, std::string_view attribute, std::string_view owner) {
    const std::int32_t v = xml::integer(node, attribute);
    if (v >= 0) return v;
    QTRACE(std::string(owner) + ": negative " + std::string(attribute) + " " + std::to_string(v) + " refused, read as 0");
    return 0;
}

std::int32_t divisor(xml::Node node, std::string_view attribute, std::string_view owner) {
    const std::int32_t v = xml::integer(node, attribute);
    // Above the limit is handled first, so what reaches the last lines is 0 or negative. The
    // result is therefore from 1 to MAX_GRID and can be divided by.
    if (v > MAX_GRID) {
        QTRACE(std::string(owner) + ": " + std::string(attribute) + " " + std::to_string(v) + " read as " +
               std::to_string(MAX_GRID));
        return MAX_GRID;
    }
    if (v >= 1) return v;
    QTRACE(std::string(owner) + ": " + std::string(attribute) + " " + std::to_string(v) + " read as 1");
    return 1;
}

double bounded(xml::Node node, std::string_view attribute, double lo, double hi, double fallback,
               std::string_view owner) {
    const double v = xml::number(node, attribute);
    // Both ends are included. The fallback is returned as given, without being checked against lo
    // and hi.
    if (std::isfinite(v) && v >= lo && v <= hi) return v;
    QTRACE(std::string(owner) + ": " + std::string(attribute) + " " + runtime::numberToString(v) +
           " is not a finite value from " + runtime::numberToString(lo) + " to " + runtime::numberToString(hi) +
           ", read as " + runtime::numberToString(fallback));
    return fallback;
}

double massLike(xml::Node node, std::string_view attribute, std::string_view owner) {
    const double v = xml::number(node, attribute);
    // Zero is accepted ahead of the range test. NaN fails every comparison here and so is read as
    // 0.
    if (v == 0 || (std::isfinite(v) && v >= limits::MIN_MASS && v <= limits::MAX_MASS)) return v;
    QTRACE(std::string(owner) + ": " + std::string(attribute) + " " + runtime::numberToString(v) + " is neither 0 nor from " +
           runtime::numberToString(limits::MIN_MASS) + " to " + runtime::numberToString(limits::MAX_MASS) +
           ", read as 0");
    return 0;
}

void fitFrameGrid(std::int32_t width, std::int32_t height, std::int32_t& frames, std::int32_t& across,
                  std::int32_t& down, std::string_view owner) {
    auto cut = [&](std::int32_t& value, std::int32_t most, const char* what) {
        if (value <= most) return;
        QTRACE(std::string(owner) + ": " + what + " " + std::to_string(value) + " read as " + std::to_string(most));
        value = most;
    };
    cut(across, std::max(width, 1), "columns");
    cut(down, std::max(height, 1), "rows");
    // Comes last because it needs the columns and rows already cut. The product is formed in 64
    // bits, as two large 32-bit counts could overflow. A 64 x 32 sheet with 100 columns, 2 rows
    // and 500 frames ends with 64 columns, 2 rows and 128 frames.
    cut(frames, static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{across} * down, MAX_FRAMES)), "frames");
}

float toFloat(double v) {
    // Written as a negated test so that NaN, for which the comparison is false, takes this branch
    // along with infinities and values that are too large.
    if (!(std::abs(v) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(v);
}

}  // namespace quarvel::readers
