// Large images drawn in bands of their alpha cells.
#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/display/AlphaCells.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/RendererSupport.h"

namespace platform {

using namespace rendering;

// A large axis-aligned image whose pixels are known cell by cell is drawn as
// the same quad under a few scissor bands on the rasteriser's tile edges: tile
// rows whose pixels sample only clear texels (the filter's whole reach, a texel
// more on each side) are left out, and so are rows that an opaque band drawn
// later covers; bands that sample only opaque texels are drawn without
// blending where the image would otherwise blend them unchanged. False: draw
// it whole.
bool Renderer::drawInBands(const BitmapData& bd, const Ctx& c, const State& s, const Vertex* quad, std::int32_t seq) {
    const float corners[4] = {quad[0].x, quad[0].y, quad[1].x, quad[2].y};
    const Bands got = findBands(bd, c, s.opaque, corners, seq);
    if (got == Bands::Whole) return false;
    flush();
    for (const Band& b : bands_) {
        State bs = s;
        bs.opaque = s.opaque || b.opaque;
        setState(bs);
        scissorTo(b.x0, b.y0, b.x1, b.y1);
        vertices_.insert(vertices_.end(), quad, quad + 6);
        flush();
    }
    applyScissor();
    return true;
}

// Whether an opaque band drawn after part seq covers every pixel of the box.
bool Renderer::coveredLater(std::int32_t seq, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    auto first = [](float v) { return std::ceil(v - 0.5f); };
    for (const CoverRect& r : occluders_)
        if (r.seq > seq && first(r.x0) <= static_cast<float>(x0) && static_cast<float>(x1) <= first(r.x1) &&
            first(r.y0) <= static_cast<float>(y0) && static_cast<float>(y1) <= first(r.y1))
            return true;
    return false;
}

// The bands of an image whose corners (u 0 and 1 across, v 0 and 1 down) lie
// at corners[0..3] = x at u 0, y at v 0, x at u 1, y at v 1, into bands_.
Renderer::Bands Renderer::findBands(const BitmapData& bd, const Ctx& c, bool drawnOpaque, const float* corners,
                                    std::int32_t seq) {
    const bool clearSkips = c.offset[3] <= 0 && transparentChangesNothing(c.blend, hasMinMax_);
    const bool opaqueUnblended = !drawnOpaque && c.blend == BlendMode::NORMAL && unit8(c.mult[3]) == 255 &&
                                 c.offset[0] == 0 && c.offset[1] == 0 && c.offset[2] == 0 && c.offset[3] == 0;
    // Rows under a later opaque band are left out whatever the blend: the
    // band replaces every pixel of them.
    const bool hideable = !occluders_.empty() && occluders_.back().seq > seq;
    if (!clearSkips && !opaqueUnblended && !hideable) return Bands::Whole;
    // The pixels whose centres the quad may cover (a pixel more at each edge,
    // where the rasteriser's rounding decides), inside the target and the clip.
    const float xa = std::min(corners[0], corners[2]), xb = std::max(corners[0], corners[2]);
    const float ya = std::min(corners[1], corners[3]), yb = std::max(corners[1], corners[3]);
    std::int32_t px0 = static_cast<std::int32_t>(std::ceil(xa - 1.5f)), px1 = static_cast<std::int32_t>(std::ceil(xb + 0.5f));
    std::int32_t py0 = static_cast<std::int32_t>(std::ceil(ya - 1.5f)), py1 = static_cast<std::int32_t>(std::ceil(yb + 0.5f));
    cutToClip(px0, py0, px1, py1);
    if (px0 >= px1 || py0 >= py1) return Bands::Whole;
    // Worth it only for images over several tiles.
    if (static_cast<std::int64_t>(px1 - px0) * (py1 - py0) < 4 * kTile * kTile) return Bands::Whole;
    BitmapData::GpuSlot& slot = bd.gpu();
    if (slot.cellsVersion != bd.version()) {
        // The CPU pixels are those uploaded unless the image was drawn on the GPU.
        if (!slot.texture || slot.context != context_.id() || bd.textureNewer() || slot.version != bd.version())
            return Bands::Whole;
        slot.cells = std::make_shared<AlphaCells>(bd.pixels(), bd.width(), bd.height());
        slot.cellsVersion = bd.version();
    }
    const AlphaCells& cells = *slot.cells;
    // Texel reach of pixel centres p0 + 0.5 .. p1 - 0.5 along one axis.
    auto reach = [](double scale, double offset, std::int32_t p0, std::int32_t p1, std::int32_t& t0, std::int32_t& t1) {
        const double a = (p0 + 0.5 - offset) / scale, b = (p1 - 0.5 - offset) / scale;
        t0 = static_cast<std::int32_t>(std::floor(std::min(a, b) - 0.5)) - 1;
        t1 = static_cast<std::int32_t>(std::floor(std::max(a, b) + 0.5)) + 1;
    };
    const double sx = (static_cast<double>(corners[2]) - corners[0]) / bd.width();
    const double sy = (static_cast<double>(corners[3]) - corners[1]) / bd.height();
    if (sx == 0 || sy == 0) return Bands::Whole;
    // Tile columns and rows, on the rasteriser's grid, cut to the pixels drawn.
    const std::int32_t firstCol = px0 / kTile, lastCol = (px1 - 1) / kTile;
    auto rowStart = [&](std::int32_t y) { return y - ((y - tileRowOffset_) % kTile + kTile) % kTile; };
    bands_.clear();
    std::int64_t drawnArea = 0;
    bool anyOpaque = false;
    for (std::int32_t ty = rowStart(py0); ty < py1; ty += kTile) {
        const std::int32_t y0 = std::max(ty, py0), y1 = std::min(ty + kTile, py1);
        std::int32_t tv0, tv1;
        reach(sy, corners[1], y0, y1, tv0, tv1);
        // The row's first and last tiles that show; opaque while every tile
        // between them samples opaque texels only.
        std::int32_t first = -1, last = -1;
        bool opaque = opaqueUnblended, gap = false;
        for (std::int32_t col = firstCol; col <= lastCol; ++col) {
            const std::int32_t x0 = std::max(col * kTile, px0), x1 = std::min(col * kTile + kTile, px1);
            std::int32_t tu0, tu1;
            reach(sx, corners[0], x0, x1, tu0, tu1);
            const AlphaCells::Reach r = cells.texels(tu0, tv0, tu1, tv1);
            if (r.clear && clearSkips) {
                gap = gap || first >= 0;
                continue;
            }
            if (gap) opaque = false;
            if (first < 0) first = col;
            last = col;
            opaque = opaque && r.opaque;
        }
        if (first < 0) continue;
        const std::int32_t bx0 = std::max(first * kTile, px0), bx1 = std::min(last * kTile + kTile, px1);
        if (hideable && coveredLater(seq, bx0, y0, bx1, y1)) continue;
        const Band b{first * kTile, ty, last * kTile + kTile, ty + kTile, opaque};
        drawnArea += static_cast<std::int64_t>(bx1 - bx0) * (y1 - y0);
        anyOpaque = anyOpaque || opaque;
        if (!bands_.empty()) {
            Band& p = bands_.back();
            if (p.y1 == b.y0 && p.x0 == b.x0 && p.x1 == b.x1 && p.opaque == b.opaque) {
                p.y1 = b.y1;
                continue;
            }
        }
        bands_.push_back(b);
    }
    const std::int64_t area = static_cast<std::int64_t>(px1 - px0) * (py1 - py0);
    if (bands_.empty()) return Bands::Nothing;
    if (!anyOpaque && drawnArea * 10 > area * 9) return Bands::Whole;
    // Each band costs the rasteriser a pass over the quad's tile rows: few bands.
    constexpr std::size_t kMaxBands = 6;
    while (bands_.size() > kMaxBands) {
        std::size_t best = 0;
        std::int64_t bestExtra = -1;
        for (std::size_t i = 0; i + 1 < bands_.size(); ++i) {
            const Band& a = bands_[i];
            const Band& b = bands_[i + 1];
            const std::int64_t joined = static_cast<std::int64_t>(std::max(a.x1, b.x1) - std::min(a.x0, b.x0)) *
                                        (b.y1 - a.y0);
            const std::int64_t extra = joined - static_cast<std::int64_t>(a.x1 - a.x0) * (a.y1 - a.y0) -
                                       static_cast<std::int64_t>(b.x1 - b.x0) * (b.y1 - b.y0) +
                                       (a.opaque != b.opaque ? joined / 4 : 0);
            if (bestExtra < 0 || extra < bestExtra) {
                best = i;
                bestExtra = extra;
            }
        }
        Band& a = bands_[best];
        const Band& b = bands_[best + 1];
        // Joined over a gap or wider than either, it may take in clear tiles: blended.
        const bool same = a.x0 == b.x0 && a.x1 == b.x1 && a.y1 == b.y0;
        a = Band{std::min(a.x0, b.x0), a.y0, std::max(a.x1, b.x1), b.y1, same && a.opaque && b.opaque};
        bands_.erase(bands_.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    // The pixels sure to be drawn: centres a pixel inside the quad's edges.
    sure_ = {static_cast<std::int32_t>(std::ceil(xa + 0.5f)), static_cast<std::int32_t>(std::ceil(ya + 0.5f)),
             static_cast<std::int32_t>(std::ceil(xb - 1.5f)), static_cast<std::int32_t>(std::ceil(yb - 1.5f)), false};
    return Bands::Drawn;
}

}  // namespace platform
