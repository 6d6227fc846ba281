#pragma once
// A terrain region placed in a scene file: position in physics units, its
// collision shapes, id, name, collision group and fill colour (0xRRGGBB).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/RegionShape.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class TerrainDef : public runtime::Object {
    RUNTIME_CLASS()
public:
    TerrainDef(std::vector<RegionShape> shapes, std::int32_t ID, std::string name, double x, double y,
               std::int32_t groupID = 0, std::int32_t fillColor = 0)
        : x(x), y(y), shapes(std::move(shapes)), ID(ID), name(std::move(name)), groupID(groupID),
          fillColor(fillColor) {}

    double x = 0;
    double y = 0;
    std::vector<RegionShape> shapes;
    std::int32_t ID = 0;
    std::string name;
    std::int32_t groupID = 0;
    std::int32_t fillColor = 0;

    const b2Shape* shape() const { return firstShape(shapes); }
};

}  // namespace quarvel
