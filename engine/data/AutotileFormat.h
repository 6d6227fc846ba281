#pragma once
// Autotiles: the neighbour-mask bits, the four quarter-tile sources of one
// piece, and a named format that maps each of the 256 masks to a piece.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geom/Point.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

// A cell's mask has the bit of each in-grid neighbour that is empty or holds
// another tile.
struct Autotile {
    static constexpr std::int32_t NO_AUTOTILE_DATA = 0;
    static constexpr std::int32_t CORNER_TL = 1;
    static constexpr std::int32_t CORNER_TR = 2;
    static constexpr std::int32_t CORNER_BR = 4;
    static constexpr std::int32_t CORNER_BL = 8;
    static constexpr std::int32_t SIDE_L = 16;
    static constexpr std::int32_t SIDE_T = 32;
    static constexpr std::int32_t SIDE_R = 64;
    static constexpr std::int32_t SIDE_B = 128;
    // The constants by name; no instances.
    static const runtime::ClassInfo& staticClass();
};

// Quarter-tile sources of a piece, in half-tile units from the top-left of one
// frame's block of the autotile image.
class Corners : public runtime::Object {
    RUNTIME_CLASS()
public:
    Corners() : Corners({}, {}, {}, {}) {}
    Corners(runtime::Ref<platform::Point> tl, runtime::Ref<platform::Point> tr, runtime::Ref<platform::Point> bl,
            runtime::Ref<platform::Point> br);

    runtime::Ref<platform::Point> tl;
    runtime::Ref<platform::Point> tr;
    runtime::Ref<platform::Point> bl;
    runtime::Ref<platform::Point> br;

    std::string toString() const override;
};

class AutotileFormat : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Neighbour masks run from 0 to MASKS - 1.
    static constexpr std::int32_t MASKS = 256;

    AutotileFormat() : AutotileFormat("", 0, 0, 0, {}) {}
    // corners: indexed by mask; masks sharing one Corners object share a piece.
    AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                   const std::vector<runtime::Ref<Corners>>& corners);

    std::int32_t autotileArrayLength = 0;
    std::int32_t defaultAnimationIndex = 0;
    std::string name;
    std::int32_t id = 0;
    std::int32_t tilesAcross = 0;
    std::int32_t tilesDown = 0;
    // Mask -> piece index (MASKS entries).
    std::vector<std::int32_t> animIndex;
    // Piece index -> its corners (null for masks the data left out).
    std::vector<runtime::Ref<Corners>> animCorners;

    // The corners shown for a mask, or null.
    runtime::Ref<Corners> cornersFor(std::int32_t mask) const;
};

}  // namespace quarvel
