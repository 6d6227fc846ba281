// Scroll rectangles: scissor boxes and stencil outlines.
#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gl/RendererSupport.h"

namespace platform {

using namespace rendering;

// The innermost clip is enough here, since pushClip has already cut it to the ones around it.
// Where nothing is left the box comes back inverted (x0 >= x1 or y0 >= y1), which callers must
// expect.
void Renderer::cutToClip(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (!clips_.empty()) {
        const Clip& k = clips_.back();
        x0 = std::max(x0, k.x0);
        y0 = std::max(y0, k.y0);
        x1 = std::min(x1, k.x1);
        y1 = std::min(y1, k.y1);
    }
}

// The scissor to a box of target pixels (top-left origin), inside the clip in
// force and the target.
void Renderer::scissorTo(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    cutToClip(x0, y0, x1, y1);
    // Boxes that miss the clip come out inverted; glScissor rejects a negative size, so they are
    // made empty.
    x1 = std::max(x1, x0);
    y1 = std::max(y1, y0);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom unless flipY_: on a target 600 high, rows 100 to 150 start at
    // 600 - 150 = 450.
    glScissor(x0, flipY_ ? y0 : height_ - y1, x1 - x0, y1 - y0);
}

void Renderer::pushClip(const Matrix& m, const Rectangle& r) {
    // Vertices still batched belong to the old clip, so they go out before scissor or stencil
    // change.
    flush();
    Clip c{};
    Point p[4] = {m.transformPoint(r.x, r.y), m.transformPoint(r.right(), r.y), m.transformPoint(r.right(), r.bottom()),
                  m.transformPoint(r.x, r.bottom())};
    for (int i = 0; i < 4; ++i) {
        c.quad[2 * i] = static_cast<float>(p[i].x);
        c.quad[2 * i + 1] = static_cast<float>(p[i].y);
    }
    c.scissor = axisAligned(m);
    // For a rotated clip this is the box around the outline; the scissor still uses it, and the
    // stencil cuts the rest.
    Rectangle box = m.transformRect(r);
    c.x0 = static_cast<std::int32_t>(std::lround(box.x));
    c.y0 = static_cast<std::int32_t>(std::lround(box.y));
    c.x1 = static_cast<std::int32_t>(std::lround(box.right()));
    c.y1 = static_cast<std::int32_t>(std::lround(box.bottom()));
    if (!clips_.empty()) {
        const Clip& o = clips_.back();
        c.x0 = std::max(c.x0, o.x0);
        c.y0 = std::max(c.y0, o.y0);
        c.x1 = std::min(c.x1, o.x1);
        c.y1 = std::min(c.y1, o.y1);
    }
    clips_.push_back(c);
    if (!c.scissor) {
        // Rotated or skewed: mark the outline in the stencil, one level deeper.
        needStencil();
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        if (!stencilCleared_) {
            // glClear obeys the scissor, and the whole stencil has to start at 0.
            glDisable(GL_SCISSOR_TEST);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            stencilCleared_ = true;
            applyScissor();
        }
        // Only pixels inside every outer outline hold stencilDepth_, so nested outlines intersect:
        // at depth 1, pixels at 1 under the quad become 2, and drawing then passes only where the
        // stencil equals 2.
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        drawStencilQuad(c.quad);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ++stencilDepth_;
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    applyScissor();
}

// Needs a clip on the stack. An outline is undone by drawing its stored quad again, taking pixels
// at the current depth down by one.
void Renderer::popClip() {
    flush();
    Clip c = clips_.back();
    clips_.pop_back();
    if (!c.scissor) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        drawStencilQuad(c.quad);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        --stencilDepth_;
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        if (stencilDepth_ == 0) glDisable(GL_STENCIL_TEST);
    }
    applyScissor();
}

// The hooks keep the bare pointer, so the target must outlive them.
Renderer::StencilHooks Renderer::targetStencil(const RenderTarget* target) {
    if (!target) return {};  // the window's framebuffer has its own
    return {[target] { return target->attachStencil(); }, [target] { target->detachStencil(); }};
}

Renderer::StencilScope::StencilScope(Renderer& r, StencilHooks hooks)
    : r_(r), saved_(std::move(r.stencil_)), savedAttached_(r.stencilAttached_) {
    r_.stencil_ = std::move(hooks);
    r_.stencilAttached_ = false;
}

Renderer::StencilScope::~StencilScope() {
    if (r_.stencilAttached_ && r_.stencil_.detach) {
        // Batched drawing may still rely on the stencil, so it is sent before the detach.
        r_.flush();
        r_.stencil_.detach();
    }
    r_.stencil_ = std::move(saved_);
    r_.stencilAttached_ = savedAttached_;
}

// Attaches on the first outline only; if attach reports failure, the next outline tries again.
void Renderer::needStencil() {
    if (stencilAttached_ || !stencil_.attach) return;
    flush();
    stencilAttached_ = stencil_.attach();
    // A buffer just attached holds whatever it held: clear it before use.
    stencilCleared_ = false;
}

void Renderer::drawStencilQuad(const float* q) {
    State s;
    s.texture = white_;
    s.filter = GL_NEAREST;
    s.wrap = GL_CLAMP_TO_EDGE;
    s.program = kFlatProgram;
    setState(s);
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex{q[2 * i], q[2 * i + 1], 0, 0, 255, 255, 255, 255};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    // Drawn at once, while the caller's colour mask and stencil operation are still set.
    flush();
}

void Renderer::applyScissor() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Clip& c = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // Clips that don't meet give a negative size, such as 100 - 140 = -40; clamped to 0, the
    // scissor lets nothing through.
    std::int32_t w = std::max(0, c.x1 - c.x0), h = std::max(0, c.y1 - c.y0);
    glScissor(c.x0, flipY_ ? c.y0 : height_ - (c.y0 + h), w, h);
}

}  // namespace platform
