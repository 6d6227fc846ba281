/*
 * Holds an x, y pair as a runtime object with its distance from the origin, exact comparison
 * without tolerance, and a clone made as a separate runtime object.
 */
#pragma once
// A 2D point.

#include <cmath>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace platform {

class Point : public runtime::Object {
    RUNTIME_CLASS()
public:
    Point() = default;
    Point(double x, double y) : x(x), y(y) {}

    double x = 0;
    double y = 0;

    double length() const { return std::hypot(x, y); }
    runtime::Ref<Point> clone() const { return runtime::make<Point>(x, y); }
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    std::string toString() const override;
};

}  // namespace platform
