#pragma once
// A region placed in a scene file: position in physics units, its collision
// shapes, id and name; without physics, its bounds in scene pixels instead.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/RegionShape.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class RegionDef : public runtime::Object {
    RUNTIME_CLASS()
public:
    RegionDef(std::vector<RegionShape> shapes, std::int32_t ID, std::string name, double x, double y,
              std::int32_t shapeID = 0, runtime::Ref<platform::Rectangle> simpleBounds = nullptr)
        : x(x), y(y), shapes(std::move(shapes)), ID(ID), name(std::move(name)), shapeID(shapeID),
          simpleBounds(std::move(simpleBounds)) {}

    double x = 0;
    double y = 0;
    std::vector<RegionShape> shapes;
    std::int32_t ID = 0;
    std::string name;
    std::int32_t shapeID = 0;
    runtime::Ref<platform::Rectangle> simpleBounds;

    // The first of the shapes, or null.
    const b2Shape* shape() const { return firstShape(shapes); }
};

}  // namespace quarvel
