// Kept pictures of a frame's first parts, the keys that tell them, and the part frames.
#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/HashMix.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gl/RendererSupport.h"

namespace platform {

using namespace rendering;

namespace {

std::uint64_t floatBits(float v) { return std::bit_cast<std::uint32_t>(v); }

}  // namespace

// Copies a box of the framebuffer `screen` (rows from the top of a target h
// rows high) into the corner of a kept copy (save), or the box back from the
// copy made of `saved` (restore).
void Renderer::keepAround(std::uint32_t screen, const Clip& box, std::int32_t h, bool save, const Clip* saved) {
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    const std::int32_t bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    if (save && (!around_ || around_->width() < bw || around_->height() < bh)) {
        around_ = RenderTarget::create(std::max(bw, around_ ? around_->width() : 0),
                                       std::max(bh, around_ ? around_->height() : 0));
    }
    if (!around_) return;
    glDisable(GL_SCISSOR_TEST);
    const GLint gx0 = box.x0, gy0 = h - box.y1, gx1 = box.x1, gy1 = h - box.y0;
    if (save) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, around_->framebuffer());
        glBlitFramebuffer(gx0, gy0, gx1, gy1, 0, 0, bw, bh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // Where the box lies in the copy of `saved`.
        const GLint cx = box.x0 - saved->x0, cy = saved->y1 - box.y1;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, around_->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen);
        glBlitFramebuffer(cx, cy, cx + bw, cy + bh, gx0, gy0, gx1, gy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
}

void Renderer::copyFramebuffer(std::uint32_t from, std::uint32_t to, std::int32_t w, std::int32_t h) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

void Renderer::endCapture() {
    capture_.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glViewport(0, 0, width_, height_);
}

// A drawn part's key: everything its drawing depends on but what lies under
// it (its place, colour, blend and clip; the image and its pixel version, or
// the drawing's version and those of the images it fills with), taken while
// keying_; and the pixels of the target its box covers.
void Renderer::notePart(const DisplayObject& node, const Ctx& c, const ClipBox& clip) {
    const Graphics* g = nullptr;
    const BitmapData* bd = nullptr;
    bool snap = false;
    Rectangle box;
    bool boxed = false;
    switch (node.displayKind()) {
        case DisplayKind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(node);
            bd = b.bitmapData.get();
            if (bd && bd->disposed()) bd = nullptr;
            snap = b.pixelSnapping != "never";
            smoothDrawn_ = smoothDrawn_ || (bd && b.smoothing);
            if (bd) {
                box = snapped(c.matrix, snap).transformRect(Rectangle(0, 0, bd->width(), bd->height()));
                boxed = true;
            }
            break;
        }
        case DisplayKind::Shape: g = &static_cast<const Shape&>(node).graphics(); break;
        case DisplayKind::Sprite: g = &static_cast<const Sprite&>(node).graphics(); break;
        default: break;
    }
    const std::int64_t targetArea = static_cast<std::int64_t>(width_) * height_;
    std::int64_t area = 0;
    // The whole target where the box is not known; none where nothing is drawn.
    CoverRect pixels{0, 0, static_cast<float>(width_), static_cast<float>(height_), 0};
    bool drawsNothing = !g && !bd;
    if (g) {
        constexpr std::size_t kMaxVertices = 4096;
        const Graphics::Digest& d = g->digest();
        drawsNothing = d.vertices == 0;
        for (const GraphicsBatch& batch : g->batches()) smoothDrawn_ = smoothDrawn_ || (batch.texture && batch.smooth);
        if (d.vertices > kMaxVertices) {
            area = targetArea;  // a large drawing: counted as large
        } else if (d.vertices > 0) {
            box = c.matrix.transformRect(
                Rectangle(d.x0, d.y0, static_cast<double>(d.x1) - d.x0, static_cast<double>(d.y1) - d.y0));
            boxed = true;
        }
    }
    if (boxed) {
        double bx0 = std::max(box.x, 0.0), by0 = std::max(box.y, 0.0);
        double bx1 = std::min(box.right(), static_cast<double>(width_));
        double by1 = std::min(box.bottom(), static_cast<double>(height_));
        if (clip.boxed) {
            bx0 = std::max<double>(bx0, clip.box.x0);
            by0 = std::max<double>(by0, clip.box.y0);
            bx1 = std::min<double>(bx1, clip.box.x1);
            by1 = std::min<double>(by1, clip.box.y1);
        }
        if (bx1 > bx0 && by1 > by0) {
            area = static_cast<std::int64_t>((bx1 - bx0) * (by1 - by0));
            pixels = {static_cast<float>(bx0), static_cast<float>(by0), static_cast<float>(bx1),
                      static_cast<float>(by1), 0};
        } else {
            drawsNothing = true;
        }
    }
    if (drawsNothing) pixels = CoverRect{0, 0, 0, 0, 0};
    partAreas_.push_back(area);
    partBoxes_.push_back(pixels);
    if (!keying_) return;
    std::uint64_t h = FramePrefix::kUnkept;
    // Inside a rotated clip the stencil's outline counts too: such parts are not kept.
    if (!clip.outline) {
        const Matrix& m = c.matrix;
        h = mixHash(static_cast<std::uint64_t>(node.displayKind()), static_cast<std::uint64_t>(c.blend));
        for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = mixHash(h, std::bit_cast<std::uint64_t>(v));
        for (int i = 0; i < 4; ++i) h = mixHash(mixHash(h, floatBits(c.mult[i])), floatBits(c.offset[i]));
        if (clip.boxed) {
            for (float v : {clip.box.x0, clip.box.y0, clip.box.x1, clip.box.y1}) h = mixHash(h, floatBits(v));
        } else {
            h = mixHash(h, 1);
        }
        if (node.displayKind() == DisplayKind::Bitmap) {
            h = bd ? mixHash(mixHash(mixHash(h, bd->id()), bd->version()),
                            static_cast<std::uint64_t>(static_cast<const Bitmap&>(node).smoothing) |
                                static_cast<std::uint64_t>(snap) << 1)
                   : mixHash(h, 0);
        }
        if (g) {
            // A drawing's version is its own: no two drawings share one.
            h = mixHash(h, g->version());
            for (const GraphicsBatch& batch : g->batches())
                if (batch.texture)
                    h = mixHash(mixHash(mixHash(h, batch.texture->id()), batch.texture->version()),
                               batch.texture->disposed());
        }
        if (h == FramePrefix::kUnkept) h = 1;
    }
    partKeys_.push_back(h);
}

// Software rasterisers pick how to fill each tile of the target from all that
// one batch of work draws into it (llvmpipe: a fast path when everything in
// the tile can take it), and the two paths filter smoothed samples a little
// differently (nearest samples read off their texels' edges, see
// nearestBias, and come out the same). So that what a part draws does not
// depend on what else shares its tiles, in a frame that samples an image
// smoothed a large part has the rasteriser's work to itself: the work so far
// is sent off before it and after it. Those are the places where a kept
// picture may be taken.
bool Renderer::sceneStartsAt(std::int32_t seq) const {
    return seq == static_cast<std::int32_t>(partAreas_.size()) || largePart(seq) || largePart(seq - 1);
}

// After the cover search with keys: the frame starts from the kept picture
// where it holds this frame's first parts (inside region only, when given),
// and a picture is taken where the parts before it have settled, the frame
// is drawn whole, and the picture does not depend on what the target held
// before (a clear colour, or opaque images covering it among those parts).
bool Renderer::startFromPrefix(DisplayObject& root, const Ctx& c, const Ctx* rootOverride, std::uint64_t frame,
                               const Clip* region, bool knownStart) {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    frame = mixHash(frame, static_cast<std::uint64_t>(static_cast<std::uint32_t>(width_)) << 32 |
                              static_cast<std::uint32_t>(height_));
    frame = mixHash(frame, static_cast<std::uint64_t>(bound == 0) | static_cast<std::uint64_t>(flipY_) << 1 |
                              static_cast<std::uint64_t>(cellDrawing_) << 2 |
                              static_cast<std::uint64_t>(tileRowOffset_) << 8);
    if (!framePlanned_) {
        splits_.resize(partKeys_.size() + 1);
        for (std::size_t i = 0; i < splits_.size(); ++i) splits_[i] = sceneStartsAt(static_cast<std::int32_t>(i));
        plan_ = prefix_.plan(frame, partKeys_, partAreas_, splits_, coverSeq_,
                             static_cast<std::int64_t>(width_) * height_, region == nullptr);
        framePlanned_ = true;
    }
    std::int32_t capture = region ? 0 : plan_.capture;
    if (capture > 0) {
        // The picture is of those parts alone: what comes after them hides
        // nothing this frame.
        const bool keying = keying_;
        keying_ = false;
        horizon_ = capture;
        std::int32_t seq = 0;
        bool hooks = false;
        forgetCover();
        anyCover_ = false;
        findCover(root, c, seq, ClipBox(), hooks, rootOverride);
        horizon_ = -1;
        keying_ = keying;
        if (!knownStart && !anyCover_) capture = 0;
    }
    // A small part among the kept ones that an opaque image after them could
    // hide this frame would leave the rasteriser's tiles it shares with
    // others (see sceneStartsAt): the frame is drawn from the start.
    bool hiddenAcross = false;
    for (const CoverRect& r : occluders_) {
        if (r.seq < plan_.restore) continue;
        for (std::int32_t i = std::max(coverSeq_, 0); i < plan_.restore && !hiddenAcross; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            const CoverRect& b = partBoxes_[k];
            hiddenAcross = partAreas_[k] > 0 && !largePart(i) && b.x0 < r.x1 && r.x0 < b.x1 && b.y0 < r.y1 && r.y0 < b.y1;
        }
    }
    bool restored = false;
    if (plan_.restore > coverSeq_ && !hiddenAcross) {
        // Only the box that shows: what is drawn around it (see render) is
        // not shown, or is put back afterwards.
        if (region && restoreAll_) {
            if (!restoredAll_)
                for (const Clip& b : *restoreAll_)
                    drawKept(b.x0, b.y0, b.x1, b.y1);
            restoredAll_ = true;
        } else if (const Clip* box = region && shownBox_ ? shownBox_ : region)
            drawKept(box->x0, box->y0, box->x1, box->y1);
        else
            drawKept(0, 0, width_, height_);
        applyScissor();
        // The picture holds them: they are not drawn.
        coverSeq_ = plan_.restore;
        keptParts_ = plan_.restore;
        restored = true;
    }
    captureAt_ = capture > 0 ? capture : -1;
    return restored;
}

// The kept picture's box [x0, x1) x [y0, y1) (target pixels, rows from the
// top) put back in place. A box is drawn as an opaque quad, unscaled, each
// pixel's centre on its texel's, so that every pixel is the one copied; it
// goes into the same batch of work as what is drawn after it (a framebuffer
// blit would be a batch of its own, and on a threaded rasteriser each batch
// wakes every thread).
void Renderer::drawKept(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const std::uint32_t texture = prefix_.texture();
    const std::int32_t w = prefix_.width(), h = prefix_.height();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (!texture || x0 >= x1 || y0 >= y1) return;
    flush();
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_ && w == width_ && h == height_) {
        // A whole target of ours, at a frame's start: a plain copy of the
        // rows. (Into the window llvmpipe blits several times slower than it
        // draws the quad: 17 ms against 5 for a 1080p frame.)
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        if (bound != 0) {
            copyFramebuffer(prefix_.framebuffer(), static_cast<std::uint32_t>(bound), w, h);
            return;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    State s;
    s.texture = texture;
    s.filter = GL_NEAREST;
    s.wrap = GL_CLAMP_TO_EDGE;
    s.opaque = true;
    s.program = kPlainProgram;
    setState(s);
    // The copy's rows run from the bottom of the target (from its top when
    // drawing into an image's texture, whose rows GL has from the top).
    auto v = [&](std::int32_t y) { return flipY_ ? static_cast<float>(y) / h : static_cast<float>(h - y) / h; };
    const float fx0 = static_cast<float>(x0), fx1 = static_cast<float>(x1);
    const float fy0 = static_cast<float>(y0), fy1 = static_cast<float>(y1);
    const float u0 = fx0 / w, u1 = fx1 / w, v0 = v(y0), v1 = v(y1);
    const Vertex quad[6] = {{fx0, fy0, u0, v0, 255, 255, 255, 255}, {fx1, fy0, u1, v0, 255, 255, 255, 255},
                            {fx1, fy1, u1, v1, 255, 255, 255, 255}, {fx0, fy0, u0, v0, 255, 255, 255, 255},
                            {fx1, fy1, u1, v1, 255, 255, 255, 255}, {fx0, fy1, u0, v1, 255, 255, 255, 255}};
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
    flush();
}

void Renderer::capturePrefix() {
    flush();
    prefix_.capture(captureAt_, width_, height_);
    captureAt_ = -1;
    stateValid_ = false;  // the bound texture changed
}

}  // namespace platform
