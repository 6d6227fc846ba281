#include "engine/io/ReaderUtils.h"

#include <cmath>
#include <limits>

#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel::readers {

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
    if (v > MAX_GRID) {
        QTRACE(std::string(owner) + ": " + std::string(attribute) + " " + std::to_string(v) + " read as " +
               std::to_string(MAX_GRID));
        return MAX_GRID;
    }
    if (v >= 1) return v;
    QTRACE(std::string(owner) + ": " + std::string(attribute) + " " + std::to_string(v) + " read as 1");
    return 1;
}

float toFloat(double v) {
    if (!(std::abs(v) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(v);
}

}  // namespace quarvel::readers
