#pragma once
// An axis-aligned rectangle: top-left corner and size.

#include <algorithm>

#include "platform/geom/Point.h"

namespace platform {

class Rectangle : public runtime::Object {
    RUNTIME_CLASS()
public:
    Rectangle() = default;
    Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }
    // The overlap; an empty rectangle at 0,0 when there is none.
    Rectangle intersection(const Rectangle& o) const;
    // The smallest rectangle holding both; an empty one does not count.
    Rectangle unionWith(const Rectangle& o) const;
    bool equals(const Rectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    runtime::Ref<Rectangle> clone() const { return runtime::make<Rectangle>(x, y, width, height); }
    std::string toString() const override;
};

}  // namespace platform
