#pragma once
// Geometry as short text, for comparisons in test expectations.

#include <string>

#include "platform/geom/Rectangle.h"

namespace testsupport {

// "x,y,width,height" of a rectangle, each truncated to an integer.
inline std::string rectText(const platform::Rectangle& r) {
    auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return n(r.x) + "," + n(r.y) + "," + n(r.width) + "," + n(r.height);
}

}  // namespace testsupport
