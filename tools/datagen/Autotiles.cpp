#include "tools/datagen/Autotiles.h"

#include <functional>

namespace quarvel::datagen {

namespace {

AutotileFormatPlan build(int id, std::string name, int across, int down,
                         const std::function<Corners(int mask)>& cornersOf) {
    AutotileFormatPlan f;
    f.id = id;
    f.name = std::move(name);
    f.across = across;
    f.down = down;
    for (int mask = 0; mask < 256; ++mask) {
        const Corners c = cornersOf(mask);
        std::size_t i = 0;
        while (i < f.pieces.size() && f.pieces[i].corners != c) ++i;
        if (i == f.pieces.size()) f.pieces.push_back({c, {}});
        f.pieces[i].masks.push_back(mask);
        f.pieceOfMask[static_cast<std::size_t>(mask)] = static_cast<int>(i);
    }
    return f;
}

// One quarter of a cell: q = (qx, qy) its place in the cell, the two sides and
// the corner between them that decide its look.
Quarter blobQuarter(int mask, int qx, int qy) {
    const bool sideH = mask & (qx == 0 ? SIDE_L : SIDE_R);
    const bool sideV = mask & (qy == 0 ? SIDE_T : SIDE_B);
    const int cornerBit = qy == 0 ? (qx == 0 ? CORNER_TL : CORNER_TR) : (qx == 0 ? CORNER_BL : CORNER_BR);
    const bool corner = mask & cornerBit;
    // Source block (4 x 6 half tiles): tile (1, 0) holds the inner corners;
    // rows 2-5 hold a 2 x 2 tile patch: outer corners, edges and fill.
    if (sideH && sideV) return {qx == 0 ? 0 : 3, qy == 0 ? 2 : 5};  // outer corner
    if (sideH) return {qx == 0 ? 0 : 3, 3 + qy};                    // left / right edge
    if (sideV) return {1 + qx, qy == 0 ? 2 : 5};                    // top / bottom edge
    if (corner) return {2 + qx, qy};                                // inner corner
    return {1 + qx, 3 + qy};                                        // fill
}

Quarter frameQuarter(int mask, int qx, int qy) {
    // Source block (4 x 4 half tiles): a framed 2 x 2 tile box.
    const bool sideH = mask & (qx == 0 ? SIDE_L : SIDE_R);
    const bool sideV = mask & (qy == 0 ? SIDE_T : SIDE_B);
    const int x = qx == 0 ? (sideH ? 0 : 1) : (sideH ? 3 : 2);
    const int y = qy == 0 ? (sideV ? 0 : 1) : (sideV ? 3 : 2);
    return {x, y};
}

}  // namespace

std::string AutotileFormatPlan::cornersText(const Corners& c) {
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(c[i].x) + "," + std::to_string(c[i].y);
    }
    return out;
}

std::string AutotileFormatPlan::flagText(const std::vector<int>& masks) {
    std::string out;
    for (std::size_t i = 0; i < masks.size();) {
        std::size_t j = i;
        while (j + 1 < masks.size() && masks[j + 1] == masks[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(masks[i]);
        if (j > i) {
            out += '-';
            out += std::to_string(masks[j]);
        }
        i = j + 1;
    }
    return out;
}

AutotileFormatPlan blobFormat(int id) {
    return build(id, "Blob 2x3", 2, 3, [](int mask) {
        return Corners{blobQuarter(mask, 0, 0), blobQuarter(mask, 1, 0), blobQuarter(mask, 0, 1),
                       blobQuarter(mask, 1, 1)};
    });
}

AutotileFormatPlan frameFormat(int id) {
    return build(id, "Frame 2x2", 2, 2, [](int mask) {
        return Corners{frameQuarter(mask, 0, 0), frameQuarter(mask, 1, 0), frameQuarter(mask, 0, 1),
                       frameQuarter(mask, 1, 1)};
    });
}

const std::vector<AutotileFormatPlan>& autotileFormats() {
    static const std::vector<AutotileFormatPlan> formats = {blobFormat(1), frameFormat(2)};
    return formats;
}

const AutotileFormatPlan* findAutotileFormat(int id) {
    for (const auto& f : autotileFormats())
        if (f.id == id) return &f;
    return nullptr;
}

}  // namespace quarvel::datagen
