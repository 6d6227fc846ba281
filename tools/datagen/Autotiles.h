#pragma once
// Autotile formats: for each of the 256 neighbour masks, the four quarter tiles
// (in half-tile units of one frame block) that make its piece. Masks with the
// same four quarters share one piece.

#include <array>
#include <string>
#include <vector>

namespace quarvel::datagen {

// Neighbour bits: set when that neighbour is in the grid and holds another tile or none.
enum AutotileBit : int {
    CORNER_TL = 1,
    CORNER_TR = 2,
    CORNER_BR = 4,
    CORNER_BL = 8,
    SIDE_L = 16,
    SIDE_T = 32,
    SIDE_R = 64,
    SIDE_B = 128,
};

struct Quarter {
    int x = 0;
    int y = 0;
    bool operator==(const Quarter&) const = default;
};

// Top-left, top-right, bottom-left, bottom-right (the order the file writes them).
using Corners = std::array<Quarter, 4>;

struct AutotilePiece {
    Corners corners;
    std::vector<int> masks;  // ascending
};

struct AutotileFormatPlan {
    int id = 0;
    std::string name;
    int across = 0;  // tiles per frame block
    int down = 0;
    std::vector<AutotilePiece> pieces;  // in order of the first mask that uses them
    std::array<int, 256> pieceOfMask{};

    // "x,y x,y x,y x,y"
    static std::string cornersText(const Corners& c);
    // Masks as pieces and ranges: "0-3,5".
    static std::string flagText(const std::vector<int>& masks);
};

// "Blob 2x3": outer corners, edges, inner corners and fill (47 pieces).
AutotileFormatPlan blobFormat(int id);
// "Frame 2x2": only the four sides count (16 pieces).
AutotileFormatPlan frameFormat(int id);

const std::vector<AutotileFormatPlan>& autotileFormats();
const AutotileFormatPlan* findAutotileFormat(int id);

// The mask of neighbour bits of (row, col) in a grid: `same(r, c)` tells whether
// the in-grid cell (r, c) holds the very same tile as the centre.
template <class Same>
int autotileMask(int row, int col, int rows, int cols, Same same) {
    struct Dir {
        int bit, dc, dr;
    };
    static constexpr Dir dirs[] = {{CORNER_TL, -1, -1}, {CORNER_TR, 1, -1}, {CORNER_BR, 1, 1},
                                   {CORNER_BL, -1, 1},  {SIDE_L, -1, 0},    {SIDE_T, 0, -1},
                                   {SIDE_R, 1, 0},      {SIDE_B, 0, 1}};
    int mask = 0;
    for (const Dir& d : dirs) {
        const int r = row + d.dr, c = col + d.dc;
        if (r < 0 || c < 0 || r >= rows || c >= cols) continue;
        if (!same(r, c)) mask |= d.bit;
    }
    return mask;
}

}  // namespace quarvel::datagen
