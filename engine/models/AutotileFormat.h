#pragma once
// Autotile formats: for each of the 256 neighbour masks, the four corner pieces
// (tile-grid points) that make the tile.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geom/Point.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class Corners : public runtime::Object {
    RUNTIME_CLASS()
public:
    Corners() : Corners({}, {}, {}, {}) {}
    Corners(runtime::Ref<platform::Point> tl, runtime::Ref<platform::Point> tr, runtime::Ref<platform::Point> bl,
            runtime::Ref<platform::Point> br);

    runtime::Ref<platform::Point> topLeft;
    runtime::Ref<platform::Point> topRight;
    runtime::Ref<platform::Point> bottomLeft;
    runtime::Ref<platform::Point> bottomRight;
};

class AutotileFormat : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Neighbour masks run from 0 to MASKS - 1.
    static constexpr std::int32_t MASKS = 256;

    AutotileFormat() = default;
    AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                   std::vector<runtime::Ref<Corners>> corners)
        : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown), corners(std::move(corners)) {}

    std::string name;
    std::int32_t id = 0;
    std::int32_t tilesAcross = 0;
    std::int32_t tilesDown = 0;
    // Indexed by mask; null where no flag names the mask.
    std::vector<runtime::Ref<Corners>> corners;

    // The corners of a mask, or null.
    runtime::Ref<Corners> cornersFor(std::int32_t mask) const {
        if (mask < 0 || mask >= static_cast<std::int32_t>(corners.size())) return {};
        return corners[static_cast<std::size_t>(mask)];
    }
};

}  // namespace quarvel
