// The cover search: what opaque pictures drawn later hide.
#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLView.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/RendererSupport.h"

namespace platform {

using namespace rendering;

// No part hidden yet, nothing known to hide one.
void Renderer::forgetCover() {
    coverSeq_ = 0;
    coverRects_.clear();
    occluders_.clear();
}

// Finds what an opaque picture over the target hides and, when keying, each
// part's key; a frame with drawing hooks hides nothing.
void Renderer::searchCover(DisplayObject& root, const Ctx& c, std::int32_t& seq, bool& hooks, bool keying,
                           const Ctx* rootOverride) {
    forgetCover();
    keying_ = keying;
    seekCover_ = keying;
    notingParts_ = true;
    partKeys_.clear();
    partAreas_.clear();
    partBoxes_.clear();
    anyCover_ = false;
    smoothDrawn_ = false;
    findCover(root, c, seq, ClipBox(), hooks, rootOverride);
    notingParts_ = false;
    if (hooks) {
        coverSeq_ = 0;
        occluders_.clear();
    }
}

// Numbers the drawn parts as drawNode meets them and keeps in coverSeq_ the
// first part of the last subtree whose opaque images, drawn as they are,
// together cover the whole target (one image, or a layer of tiled copies),
// and in occluders_ the large opaque images. An image inside axis-aligned
// scroll rectangles covers only what the rectangles let through (as the
// scissor cuts it); one inside a rotated scroll rectangle covers nothing (a
// clip of the whole render only cuts what is hidden anyway). A render hook
// drawing on its own sets `hooks`.
void Renderer::findCover(DisplayObject& node, const Ctx& parent, std::int32_t& seq, ClipBox clip, bool& hooks,
                         const Ctx* rootOverride) {
    if (!node.visible()) return;
    Ctx c = rootOverride ? *rootOverride : nodeCtx(node, parent);
    if (c.mult[3] <= 0 && c.offset[3] <= 0) return;
    if (node.scrollRect()) {
        const Rectangle& sr = *node.scrollRect();
        if (!axisAligned(c.matrix)) {
            clip.outline = true;
            outlineClip_ = true;
        } else {
            // Whole pixels, as pushClip sets the scissor.
            const Rectangle box = c.matrix.transformRect(Rectangle(0, 0, sr.width, sr.height));
            const CoverRect r{static_cast<float>(std::lround(box.x)), static_cast<float>(std::lround(box.y)),
                              static_cast<float>(std::lround(box.right())),
                              static_cast<float>(std::lround(box.bottom())), 0};
            clip.box = clip.boxed ? intersect(clip.box, r) : r;
            clip.boxed = true;
        }
        c.matrix = c.matrix.multiplied(Matrix(1, 0, 0, 1, -sr.x, -sr.y));
    }
    const std::int32_t first = seq;
    const std::size_t firstRect = coverRects_.size();
    switch (node.displayKind()) {
        case DisplayKind::Shape:
            if (notingParts_) notePart(node, c, clip);
            ++seq;
            break;
        case DisplayKind::Bitmap: {
            if (notingParts_) notePart(node, c, clip);
            auto& b = static_cast<Bitmap&>(node);
            CoverRect r;
            if (horizon_ >= 0 && seq >= horizon_) {
                // hides nothing this frame
            } else if (!clip.outline && b.bitmapData && !b.bitmapData->disposed() &&
                       opaqueRect(*b.bitmapData, c, b.pixelSnapping != "never", r)) {
                if (clip.boxed) r = intersect(r, clip.box);
                r.seq = seq;
                if (r.x0 < r.x1 && r.y0 < r.y1) {
                    coverRects_.push_back(r);
                    noteOccluder(r);
                }
            } else if (!clip.outline && cellDrawing_ && b.bitmapData && !b.bitmapData->disposed()) {
                noteOpaqueBands(*b.bitmapData, c, b.pixelSnapping != "never", clip, seq);
            }
            ++seq;
            break;
        }
        case DisplayKind::GLView: hooks = true; break;
        default: break;
    }
    if (node.displayKind() == DisplayKind::Sprite) {
        if (notingParts_) notePart(node, c, clip);
        ++seq;
    }
    if (node.displayKind() == DisplayKind::Sprite || node.displayKind() == DisplayKind::Container ||
        node.displayKind() == DisplayKind::Stage) {
        auto& cont = static_cast<DisplayObjectContainer&>(node);
        for (const auto& child : cont.children()) findCover(*child, c, seq, clip, hooks);
    }
    if (coverRects_.size() > firstRect && (first > coverSeq_ || (seekCover_ && !anyCover_)) &&
        unionCoversTarget(coverRects_.data() + firstRect, coverRects_.size() - firstRect)) {
        anyCover_ = true;
        coverSeq_ = std::max(coverSeq_, first);
    }
}

// The opaque bands of a cell-mapped image hide what lies under them, as an
// opaque image does.
void Renderer::noteOpaqueBands(const BitmapData& bd, const Ctx& c, bool snap, const ClipBox& clip, std::int32_t seq) {
    const Matrix m = snapped(c.matrix, snap);
    if (!axisAligned(m)) return;
    const BitmapData::GpuSlot& slot = bd.gpu();
    if (!slot.texture || slot.context != context_.id() || slot.version != bd.version()) return;
    if (slot.transparent) return;
    const float w = static_cast<float>(bd.width()), h = static_cast<float>(bd.height());
    const float corners[4] = {static_cast<float>(m.tx), static_cast<float>(m.ty), static_cast<float>(m.a * w + m.tx),
                              static_cast<float>(m.d * h + m.ty)};
    if (findBands(bd, c, drawsOpaque(bd, c), corners, seq) != Bands::Drawn) return;
    for (const Band& b : bands_) {
        if (!b.opaque) continue;
        CoverRect r{static_cast<float>(std::max(b.x0, sure_.x0)), static_cast<float>(std::max(b.y0, sure_.y0)),
                    static_cast<float>(std::min(b.x1, sure_.x1)), static_cast<float>(std::min(b.y1, sure_.y1)), seq};
        r = intersect(r, CoverRect{0, 0, static_cast<float>(width_), static_cast<float>(height_), seq});
        if (clip.boxed) r = intersect(r, clip.box);
        r.seq = seq;
        if (r.x0 < r.x1 && r.y0 < r.y1) noteOccluder(r);
    }
}

bool Renderer::opaqueRect(const BitmapData& bd, const Ctx& c, bool snap, CoverRect& out) const {
    if (!drawsOpaque(bd, c)) return false;
    if (!axisAligned(c.matrix)) return false;
    const Matrix m = snapped(c.matrix, snap);
    // The corners as drawBitmap makes them.
    const float w = static_cast<float>(bd.width()), h = static_cast<float>(bd.height());
    const float xa = static_cast<float>(m.tx), xb = static_cast<float>(m.a * w + m.tx);
    const float ya = static_cast<float>(m.ty), yb = static_cast<float>(m.d * h + m.ty);
    out = CoverRect{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), 0};
    return out.x1 > 0 && out.y1 > 0 && out.x0 < static_cast<float>(width_) && out.y0 < static_cast<float>(height_);
}

Renderer::CoverRect Renderer::intersect(const CoverRect& a, const CoverRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1), a.seq};
}

// Keeps the largest opaque rectangles (an eighth of the target or more) for
// hiding single parts drawn before them.
void Renderer::noteOccluder(const CoverRect& r) {
    const float area = (std::min(r.x1, static_cast<float>(width_)) - std::max(r.x0, 0.0f)) *
                       (std::min(r.y1, static_cast<float>(height_)) - std::max(r.y0, 0.0f));
    if (area * 8 < static_cast<float>(width_) * static_cast<float>(height_)) return;
    if (occluders_.size() == kMaxOccluders) occluders_.erase(occluders_.begin());
    occluders_.push_back(r);
}

// Whether every point of the target lies in one of the rectangles: each cell
// between their edges is tested at its middle. Large sets are not tested.
bool Renderer::unionCoversTarget(const CoverRect* rects, std::size_t n) const {
    constexpr std::size_t kMaxRects = 32;
    if (n == 0 || n > kMaxRects) return false;
    const float W = static_cast<float>(width_), H = static_cast<float>(height_);
    float bx0 = W, by0 = H, bx1 = 0, by1 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        bx0 = std::min(bx0, rects[i].x0);
        by0 = std::min(by0, rects[i].y0);
        bx1 = std::max(bx1, rects[i].x1);
        by1 = std::max(by1, rects[i].y1);
    }
    if (bx0 > 0 || by0 > 0 || bx1 < W || by1 < H) return false;
    float xs[2 * kMaxRects + 2], ys[2 * kMaxRects + 2];
    std::size_t nx = 0, ny = 0;
    xs[nx++] = 0;
    xs[nx++] = W;
    ys[ny++] = 0;
    ys[ny++] = H;
    for (std::size_t i = 0; i < n; ++i) {
        for (float x : {rects[i].x0, rects[i].x1})
            if (x > 0 && x < W) xs[nx++] = x;
        for (float y : {rects[i].y0, rects[i].y1})
            if (y > 0 && y < H) ys[ny++] = y;
    }
    std::sort(xs, xs + nx);
    std::sort(ys, ys + ny);
    nx = static_cast<std::size_t>(std::unique(xs, xs + nx) - xs);
    ny = static_cast<std::size_t>(std::unique(ys, ys + ny) - ys);
    for (std::size_t i = 0; i + 1 < nx; ++i) {
        const float cx = (xs[i] + xs[i + 1]) / 2;
        for (std::size_t j = 0; j + 1 < ny; ++j) {
            const float cy = (ys[j] + ys[j + 1]) / 2;
            bool inside = false;
            for (std::size_t k = 0; k < n && !inside; ++k)
                inside = rects[k].x0 <= cx && cx <= rects[k].x1 && rects[k].y0 <= cy && cy <= rects[k].y1;
            if (!inside) return false;
        }
    }
    return true;
}

}  // namespace platform
