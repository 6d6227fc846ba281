#pragma once
// One Box2D shape of a region or terrain region, in physics units: a convex
// polygon piece or a circle.

#include <variant>
#include <vector>

#include <box2d/box2d.h>

namespace quarvel {

using RegionShape = std::variant<b2PolygonShape, b2CircleShape>;

inline const b2Shape& asB2Shape(const RegionShape& s) {
    return std::visit([](const auto& shape) -> const b2Shape& { return shape; }, s);
}

// The first shape of a list, or null for an empty list.
inline const b2Shape* firstShape(const std::vector<RegionShape>& shapes) {
    return shapes.empty() ? nullptr : &asB2Shape(shapes.front());
}

}  // namespace quarvel
