#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/display/AlphaCells.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayTrace.h"
#include "platform/display/GLView.h"
#include "platform/display/HashMix.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

const char* kVertex = R"(
#ifdef GL_ES
precision highp float;
#endif
attribute vec2 aPos;
attribute vec2 aUV;
attribute vec4 aColor;
uniform vec4 uProj;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x * uProj.x + uProj.z, aPos.y * uProj.y + uProj.w, 0.0, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

// The image as it is (every vertex colour white).
const char* kFragmentPlain = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
varying vec2 vUV;
void main() {
    gl_FragColor = texture2D(uTex, vUV);
}
)";

// The image times the vertex colour. The coordinates pass through a uniform
// scale that is always 1: llvmpipe (Mesa 22) takes a fast path for a plain
// texture-times-colour program that draws wrong colours into B-G-R-A targets,
// and a computed coordinate keeps it off that path.
const char* kFragmentTinted = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
uniform float uOne;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUV * uOne) * vColor;
}
)";

// Vector fills: the vertex colour alone.
const char* kFragmentFlat = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 vColor;
void main() {
    gl_FragColor = vColor;
}
)";

// With colour offsets: applied to the straight colour, then premultiplied again.
const char* kFragmentOffset = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
uniform float uOne;
uniform vec4 uOffset;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    vec4 c = texture2D(uTex, vUV * uOne) * vColor;
    vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    float a = clamp(c.a + uOffset.a, 0.0, 1.0);
    gl_FragColor = vec4(clamp(straight + uOffset.rgb, 0.0, 1.0) * a, a);
}
)";

std::uint8_t unit8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Straight 0xAARRGGBB to premultiplied bytes, in B, G, R, A order when bgra
// (the layout software rasterisers draw fastest), else R, G, B, A.
struct AlphaSummary {
    bool opaque;       // every alpha 255
    bool transparent;  // every alpha 0
};
AlphaSummary premultiply(const std::vector<std::uint32_t>& src, std::vector<std::uint8_t>& out, bool bgra) {
    out.resize(src.size() * 4);
    std::uint8_t* o = out.data();
    const int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    std::uint32_t allAlpha = 0xFF, anyAlpha = 0;
    for (std::uint32_t p : src) {
        std::uint32_t a = p >> 24;
        allAlpha &= a;
        anyAlpha |= a;
        if (a == 255) {
            o[red] = static_cast<std::uint8_t>(p >> 16);
            o[1] = static_cast<std::uint8_t>(p >> 8);
            o[blue] = static_cast<std::uint8_t>(p);
        } else {
            o[red] = static_cast<std::uint8_t>((((p >> 16) & 0xFF) * a + 127) / 255);
            o[1] = static_cast<std::uint8_t>((((p >> 8) & 0xFF) * a + 127) / 255);
            o[blue] = static_cast<std::uint8_t>(((p & 0xFF) * a + 127) / 255);
        }
        o[3] = static_cast<std::uint8_t>(a);
        o += 4;
    }
    return {allAlpha == 0xFF, anyAlpha == 0};
}

// Blend modes under which a fully transparent source leaves the target as it is.
bool transparentChangesNothing(BlendMode m, bool hasMinMax) {
    if (m == BlendMode::ALPHA) return false;           // multiplies the target by 0
    if (m == BlendMode::DARKEN && hasMinMax) return false;  // min(0, target)
    return true;
}

bool isWhite(const std::uint8_t r, const std::uint8_t g, const std::uint8_t b, const std::uint8_t a) {
    return (r & g & b & a) == 255;
}

bool axisAligned(const Matrix& m) { return m.b == 0 && m.c == 0; }

// An image drawn unscaled and unrotated lands on whole pixels when it snaps.
Matrix snapped(Matrix m, bool snap) {
    if (snap && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    return m;
}

std::uint64_t floatBits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The renderer that serves BitmapData.draw (the last one made).
Renderer* activeRenderer = nullptr;

}  // namespace

Renderer::Renderer(GLContext& context) : context_(context) {
    context_.makeCurrent();
    const char* fragments[kPrograms] = {kFragmentPlain, kFragmentTinted, kFragmentFlat, kFragmentOffset};
    for (int i = 0; i < kPrograms; ++i) {
        std::uint32_t p = realGL().buildProgram(kVertex, fragments[i]);
        if (!p) {
            PTRACE("renderer: the drawing program could not be built");
            for (int j = 0; j < i; ++j) glDeleteProgram(programs_[j].id);
            for (auto& pr : programs_) pr = Program();
            program_ = 0;
            return;
        }
        glBindAttribLocation(p, 0, "aPos");
        glBindAttribLocation(p, 1, "aUV");
        glBindAttribLocation(p, 2, "aColor");
        glLinkProgram(p);
        Program& pr = programs_[i];
        pr.id = p;
        pr.uProj = glGetUniformLocation(p, "uProj");
        pr.uTex = glGetUniformLocation(p, "uTex");
        pr.uOffset = glGetUniformLocation(p, "uOffset");
        pr.uOne = glGetUniformLocation(p, "uOne");
    }
    program_ = programs_[0].id;
    // Desktop GL takes B, G, R, A bytes everywhere; GL ES with the extension.
    if (!context_.isES()) {
        uploadFormat_ = GL_BGRA;
        uploadInternal_ = GL_RGBA;
    } else if (epoxy_has_gl_extension("GL_EXT_texture_format_BGRA8888")) {
        uploadFormat_ = GL_BGRA_EXT;
        uploadInternal_ = GL_BGRA_EXT;
    }
    glGenBuffers(1, &vbo_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(uploadInternal_), 1, 1, 0, uploadFormat_, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    hasMinMax_ = !context_.isES() || epoxy_has_gl_extension("GL_EXT_blend_minmax");
    canBlit_ = epoxy_gl_version() >= 30 ||
               (context_.isES() ? epoxy_has_gl_extension("GL_NV_framebuffer_blit")
                                : epoxy_has_gl_extension("GL_ARB_framebuffer_object") ||
                                      epoxy_has_gl_extension("GL_EXT_framebuffer_blit"));
    vertices_.reserve(6 * 4096);
    activeRenderer = this;
    BitmapData::setTextureDrawer(
        [this](BitmapData& image, DisplayObject& root, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) {
            return drawIntoTexture(image, root, m, ct, clip);
        },
        [this](const BitmapData& image, std::vector<std::uint32_t>& out) { return readTexture(image, out); });
    setOpaqueCoverTest([this](DisplayObject& root, std::int32_t w, std::int32_t h) { return coversTarget(root, w, h); });
    BitmapData::setDisplayDrawer([this](DisplayObject& src, std::int32_t w, std::int32_t h, const Matrix& m,
                                        const ColorTransform* ct, const Rectangle* clip, bool,
                                        std::vector<std::uint32_t>& out) {
        context_.makeCurrent();
        GLint previous = 0;
        GLint vp[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGetIntegerv(GL_VIEWPORT, vp);
        if (!scratch_ || scratch_->width() != w || scratch_->height() != h) scratch_ = RenderTarget::create(w, h);
        if (!scratch_) return false;
        scratch_->bind();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        {
            StencilScope stencil(*this, targetStencil(scratch_.get()));
            ++internalDraws_;
            renderWith(src, w, h, m, ct, clip);
            --internalDraws_;
        }
        out = readPixels(0, 0, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        return true;
    });
}

Renderer::~Renderer() {
    context_.makeCurrent();
    if (activeRenderer == this) {
        // Images drawn on the GPU keep their pixels.
        for (BitmapData* bd : BitmapData::textureNewerImages()) bd->syncCpu();
        BitmapData::setDisplayDrawer(nullptr);
        BitmapData::setTextureDrawer(nullptr, nullptr);
        setOpaqueCoverTest(nullptr);
        activeRenderer = nullptr;
    }
    deleteReleasedTextures();
    prefix_.reset();
    if (imageFbo_) glDeleteFramebuffers(1, &imageFbo_);
    if (imageStencil_) glDeleteRenderbuffers(1, &imageStencil_);
    scratch_.reset();
    around_.reset();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (white_) glDeleteTextures(1, &white_);
    for (auto& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

void Renderer::render(DisplayObject& root, const RenderTarget* target, std::optional<std::uint32_t> clearColor,
                      std::span<const Rectangle> regions) {
    if (!ok()) return;
    context_.makeCurrent();
    // Commands still queued from before (a present that does not flush, as on
    // a pbuffer) would share llvmpipe's scene with this frame, which then
    // resolves samples exactly between two texels otherwise than the same
    // frame drawn again.
    glFlush();
    std::int32_t w, h;
    if (target) {
        target->bind();
        w = target->width();
        h = target->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Parts of a frame are boxes of the window as its last whole frame
        // had it (a new size draws a whole frame): no need to ask again.
        if (regions.empty()) context_.drawableSize(w, h);
        else context_.lastDrawableSize(w, h);
        glViewport(0, 0, w, h);
    }
    framePlanned_ = false;
    keptParts_ = 0;
    if (regions.empty()) {
        renderRegion(root, target, clearColor, nullptr, w, h);
        return;
    }
    const std::uint32_t screen = target ? target->framebuffer() : 0;
    const std::int32_t rowOffset = target ? h % kTile : 0;
    // Tiles that the target's far edges cut: an image cut by a clip on the
    // other side is drawn there otherwise than whole (its partial tiles start
    // from where the clip cuts it), so a part that reaches them is drawn whole.
    for (const Rectangle& region : regions) {
        const bool lastColumn = w % kTile != 0 && region.right() > w - w % kTile;
        const bool lastRow = rowOffset ? region.y < rowOffset : h % kTile != 0 && region.bottom() > h - h % kTile;
        if (canBlit_ && (lastColumn || lastRow)) {
            renderRegion(root, target, clearColor, nullptr, w, h);
            return;
        }
    }
    std::vector<Clip> shown;
    shown.reserve(regions.size());
    for (const Rectangle& region : regions) {
        Clip r{};
        r.scissor = true;
        r.x0 = std::clamp(static_cast<std::int32_t>(region.x), 0, w);
        r.y0 = std::clamp(static_cast<std::int32_t>(region.y), 0, h);
        r.x1 = std::clamp(static_cast<std::int32_t>(region.right()), r.x0, w);
        r.y1 = std::clamp(static_cast<std::int32_t>(region.bottom()), r.y0, h);
        if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
        // Out to whole tiles of the rasteriser's grid (a target's rows run from
        // the bottom, the window's from the top): a clip edge inside a tile can
        // take the other texel where a sample falls exactly between two.
        auto down = [](std::int32_t v, std::int32_t off) { return v - ((v - off) % kTile + kTile) % kTile; };
        auto up = [&](std::int32_t v, std::int32_t off) { return v == down(v, off) ? v : down(v, off) + kTile; };
        r.x0 = down(r.x0, 0);
        r.x1 = std::min(w, up(r.x1, 0));
        r.y0 = std::max(0, down(r.y0, rowOffset));
        r.y1 = std::min(h, up(r.y1, rowOffset));
        shown.push_back(r);
    }
    // llvmpipe's fast path can resolve such ties differently in the tiles
    // along a clip edge that cuts an image, so the clip lies a tile further
    // out (past the target's edges too); where those pixels show (a target,
    // a window surface that is what shows) they get back what they held.
    // A window shown from its back buffer shows only the boxes presented.
    auto around = [&](const Clip& r) {
        Clip drawn = r;
        if (canBlit_) {
            drawn.x0 = r.x0 - kTile;
            drawn.y0 = r.y0 - kTile;
            drawn.x1 = r.x1 + kTile;
            drawn.y1 = r.y1 + kTile;
        }
        return drawn;
    };
    // Whether the clip of the part drawn in r reaches into another box that
    // shows (boxes on both row grids can lie closer than a tile).
    auto reachesOther = [&](const Clip& r) {
        const Clip drawn = around(r);
        for (const Clip& o : shown)
            if (&o != &r && o.x0 < drawn.x1 && drawn.x0 < o.x1 && o.y0 < drawn.y1 && drawn.y0 < o.y1) return true;
        return false;
    };
    // Where only the boxes presented show and no clip reaches into another
    // box, the kept picture is put back in all boxes before the first is
    // drawn, so that the parts drawn in them share the rasteriser's work.
    restoreAll_ = nullptr;
    restoredAll_ = false;
    if (shown.size() > 1 && canBlit_ && !target && !context_.drawsWhatShows() &&
        std::none_of(shown.begin(), shown.end(), reachesOther))
        restoreAll_ = &shown;
    for (const Clip& r : shown) {
        const Clip drawn = around(r);
        Clip kept{true, std::max(0, drawn.x0), std::max(0, drawn.y0), std::min(w, drawn.x1), std::min(h, drawn.y1), {}};
        const bool margin = (target || context_.drawsWhatShows()) &&
                            (kept.x0 != r.x0 || kept.y0 != r.y0 || kept.x1 != r.x1 || kept.y1 != r.y1);
        if (margin) keepAround(screen, kept, h, true);
        // A part frame from the kept picture takes from it only the box that
        // shows, unless its clip reaches into another box that shows (boxes on
        // both row grids can lie closer than a tile): that is drawn again.
        shownBox_ = reachesOther(r) ? nullptr : &r;
        renderRegion(root, target, clearColor, &drawn, w, h);
        shownBox_ = nullptr;
        // A first box not drawn from the kept picture: the others take their
        // own boxes from it.
        if (!restoredAll_) restoreAll_ = nullptr;
        if (margin) {
            // Rows above and below the part, then the columns beside it.
            keepAround(screen, Clip{true, kept.x0, kept.y0, kept.x1, r.y0, {}}, h, false, &kept);
            keepAround(screen, Clip{true, kept.x0, r.y1, kept.x1, kept.y1, {}}, h, false, &kept);
            keepAround(screen, Clip{true, kept.x0, r.y0, r.x0, r.y1, {}}, h, false, &kept);
            keepAround(screen, Clip{true, r.x1, r.y0, kept.x1, r.y1, {}}, h, false, &kept);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        glViewport(0, 0, w, h);
    }
    restoreAll_ = nullptr;
}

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
    findCover(root, c, seq, ClipBox(), hooks, rootOverride);
    notingParts_ = false;
    if (hooks) {
        coverSeq_ = 0;
        occluders_.clear();
    }
}

void Renderer::renderRegion(DisplayObject& root, const RenderTarget* target, std::optional<std::uint32_t> clearColor,
                            const Clip* region, std::int32_t w, std::int32_t h) {
    // A region is the clip around everything drawn, the clear included.
    std::optional<Clip> regionClip;
    if (region) regionClip = *region;
    auto scissorRegion = [&] {
        if (!regionClip) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(regionClip->x0, h - regionClip->y1, regionClip->x1 - regionClip->x0, regionClip->y1 - regionClip->y0);
    };
    auto clear = [&] {
        std::uint32_t c = *clearColor;
        float a = (c >> 24) / 255.0f;
        scissorRegion();
        glClearColor(((c >> 16) & 0xFF) / 255.0f * a, ((c >> 8) & 0xFF) / 255.0f * a, (c & 0xFF) / 255.0f * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    capture_ = takeFrameCapture();
    // A part of a frame that starts from the kept picture takes every pixel
    // of its box from it, so its clear waits until that is known: the copy
    // is the rasteriser's work of its own, and a clear before it one more.
    bool clearLater = clearColor && regionClip && !capture_;
    if (clearColor && !clearLater) clear();
    screenFbo_ = target ? target->framebuffer() : 0;
    GL::setScreenFramebuffer(screenFbo_);
    if (capture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, capture_->framebuffer);
        glViewport(0, 0, capture_->width, capture_->height);
    }
    begin(w, h);
    Ctx c{Matrix(), {1, 1, 1, 1}, {0, 0, 0, 0}, BlendMode::NORMAL};
    // What an opaque picture over the whole target hides is not drawn.
    std::int32_t seq = 0;
    bool hooks = false;
    outlineClip_ = false;
    searchCover(root, c, seq, hooks, prefixKeeping_ && canBlit_ && internalDraws_ == 0 && !capture_, nullptr);
    // A window without a stencil buffer: a frame that clips by an outline is
    // drawn into a target of the window's size (which gets one) and copied.
    const RenderTarget* proxy = nullptr;
    if (!target && !capture_ && outlineClip_ && context_.stencilBits() == 0) {
        if (canBlit_) {
            if (!windowProxy_ || windowProxy_->width() != w || windowProxy_->height() != h)
                windowProxy_ = RenderTarget::create(w, h);
            proxy = windowProxy_.get();
        } else if (!toldNoWindowStencil_) {
            PTRACE("renderer: the window has no stencil buffer and GL cannot copy framebuffers; outlines clip to "
                   "their box");
            toldNoWindowStencil_ = true;
        }
    }
    if (clearLater && proxy) {
        clear();
        clearLater = false;
    }
    if (proxy) {
        if (clearColor && !regionClip) {
            proxy->bind();
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);  // the clear colour set above
        } else {
            copyFramebuffer(0, proxy->framebuffer(), w, h);
            proxy->bind();
        }
        screenFbo_ = proxy->framebuffer();
        GL::setScreenFramebuffer(screenFbo_);
        restoreGLState();
    }
    if (keying_ && !hooks && !proxy && startFromPrefix(root, c, nullptr, mixHash(1, clearColor ? *clearColor : 1ull << 32),
                                                       regionClip ? &*regionClip : nullptr, clearColor.has_value()))
        clearLater = false;
    if (clearLater) {
        clear();
        applyScissor();
    }
    keying_ = seekCover_ = false;
    StencilScope stencil(*this, targetStencil(proxy ? proxy : target));
    leafSeq_ = 0;
    if (regionClip) {
        clips_.push_back(*regionClip);
        applyScissor();
    }
    drawNode(root, c, true, nullptr);
    beginPart(leafSeq_);
    captureAt_ = -1;
    if (regionClip) {
        flush();
        clips_.pop_back();
        applyScissor();
    }
    coverSeq_ = 0;
    occluders_.clear();
    end();
    // A capture that no GL view showed leaves the frame where it was drawn.
    if (capture_) endCapture();
    if (proxy) {
        copyFramebuffer(proxy->framebuffer(), 0, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
    }
    GL::setScreenFramebuffer(0);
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

void Renderer::renderWith(DisplayObject& root, std::int32_t width, std::int32_t height, const Matrix& matrix,
                          const ColorTransform* ct, const Rectangle* clip) {
    if (!ok()) return;
    begin(width, height);
    Ctx c{matrix, {1, 1, 1, 1}, {0, 0, 0, 0}, BlendMode::NORMAL};
    if (ct) {
        c.mult[0] = static_cast<float>(ct->redMultiplier);
        c.mult[1] = static_cast<float>(ct->greenMultiplier);
        c.mult[2] = static_cast<float>(ct->blueMultiplier);
        c.mult[3] = static_cast<float>(ct->alphaMultiplier);
        c.offset[0] = static_cast<float>(ct->redOffset / 255);
        c.offset[1] = static_cast<float>(ct->greenOffset / 255);
        c.offset[2] = static_cast<float>(ct->blueOffset / 255);
        c.offset[3] = static_cast<float>(ct->alphaOffset / 255);
    }
    std::int32_t seq = 0;
    bool hooks = false;
    // A clip leaves what is outside it as it was: nothing to keep.
    searchCover(root, c, seq, hooks, prefixKeeping_ && canBlit_ && internalDraws_ == 0 && !flipY_ && !clip, &c);
    framePlanned_ = false;
    keptParts_ = 0;
    if (keying_ && !hooks) startFromPrefix(root, c, &c, mixHash(2, 0), nullptr, false);
    keying_ = seekCover_ = false;
    leafSeq_ = 0;
    if (clip) pushClip(Matrix(), *clip);
    drawNode(root, c, true, &c);
    beginPart(leafSeq_);
    captureAt_ = -1;
    if (clip) popClip();
    coverSeq_ = 0;
    occluders_.clear();
    end();
}

// Textures of freed images of this context.
void Renderer::deleteReleasedTextures() {
    auto& released = BitmapData::releasedTextures();
    for (auto it = released.begin(); it != released.end();) {
        if (it->first == context_.id()) {
            glDeleteTextures(1, &it->second);
            it = released.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::begin(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    callsSent_ = 0;
    stencilCleared_ = false;
    deleteReleasedTextures();
    restoreGLState();
}

void Renderer::restoreGLState() {
    for (auto& p : programs_) {
        glUseProgram(p.id);
        if (flipY_)
            glUniform4f(p.uProj, 2.0f / width_, 2.0f / height_, -1.0f, -1.0f);
        else
            glUniform4f(p.uProj, 2.0f / width_, -2.0f / height_, -1.0f, 1.0f);
        glUniform1i(p.uTex, 0);
        if (p.uOne >= 0) glUniform1f(p.uOne, 1.0f);
    }
    glUseProgram(programs_[0].id);
    currentProgram_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlend_ = BlendMode::NORMAL;
    stateValid_ = false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    tileRowOffset_ = bound == 0 || flipY_ ? 0 : height_ % kTile;
    applyScissor();
    if (stencilDepth_ > 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void Renderer::end() {
    flush();
    glEnable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

Renderer::Ctx Renderer::nodeCtx(const DisplayObject& node, const Ctx& parent) {
    Ctx c;
    c.matrix = parent.matrix.multiplied(node.transformMatrix());
    const ColorTransform& ct = node.colorTransform();
    float a = static_cast<float>(node.alpha());
    c.mult[0] = parent.mult[0] * static_cast<float>(ct.redMultiplier);
    c.mult[1] = parent.mult[1] * static_cast<float>(ct.greenMultiplier);
    c.mult[2] = parent.mult[2] * static_cast<float>(ct.blueMultiplier);
    c.mult[3] = parent.mult[3] * static_cast<float>(ct.alphaMultiplier) * a;
    // Offsets of a child apply first, then the parent's transform.
    c.offset[0] = static_cast<float>(ct.redOffset / 255) * parent.mult[0] + parent.offset[0];
    c.offset[1] = static_cast<float>(ct.greenOffset / 255) * parent.mult[1] + parent.offset[1];
    c.offset[2] = static_cast<float>(ct.blueOffset / 255) * parent.mult[2] + parent.offset[2];
    c.offset[3] = static_cast<float>(ct.alphaOffset / 255) * parent.mult[3] + parent.offset[3];
    c.blend = node.blendMode() != BlendMode::NORMAL ? node.blendMode() : parent.blend;
    return c;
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
    CoverRect pixels{0, 0, static_cast<float>(width_), static_cast<float>(height_), 0};
    if (g) {
        constexpr std::size_t kMaxVertices = 4096;
        const Graphics::Digest& d = g->digest();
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
        }
    }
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

bool Renderer::largePart(std::int32_t seq) const {
    return seq >= 0 && static_cast<std::size_t>(seq) < partAreas_.size() &&
           partAreas_[static_cast<std::size_t>(seq)] * 8 >= static_cast<std::int64_t>(width_) * height_;
}

// Software rasterisers pick how to fill each tile of the target from all that
// one batch of work draws into it (llvmpipe: a fast path when everything in
// the tile can take it), and the two paths can take the other texel where a
// sample falls exactly between two. So that what a part draws does not
// depend on what else shares its tiles, a large part has the rasteriser's
// work to itself: the work so far is sent off before it and after it. Those
// are the places where a kept picture may be taken.
bool Renderer::sceneStartsAt(std::int32_t seq) const {
    return seq == static_cast<std::int32_t>(partAreas_.size()) || largePart(seq) || largePart(seq - 1);
}

void Renderer::beginPart(std::int32_t seq) {
    if (largePart(seq) || largePart(seq - 1)) {
        flush();
        if (drawCalls_ != callsSent_) {
            glFlush();
            callsSent_ = drawCalls_;
        }
    }
    if (seq == captureAt_) capturePrefix();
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
                    prefix_.restore(static_cast<std::uint32_t>(bound), b.x0, height_ - b.y1, b.x1, height_ - b.y0);
            restoredAll_ = true;
        } else if (const Clip* box = region && shownBox_ ? shownBox_ : region)
            prefix_.restore(static_cast<std::uint32_t>(bound), box->x0, height_ - box->y1, box->x1,
                            height_ - box->y0);
        else
            prefix_.restore(static_cast<std::uint32_t>(bound), 0, 0, width_, height_);
        applyScissor();
        // The picture holds them: they are not drawn.
        coverSeq_ = plan_.restore;
        keptParts_ = plan_.restore;
        restored = true;
    }
    captureAt_ = capture > 0 ? capture : -1;
    return restored;
}

void Renderer::capturePrefix() {
    flush();
    prefix_.capture(captureAt_, width_, height_);
    captureAt_ = -1;
    stateValid_ = false;  // the bound texture changed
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

// Whether the part numbered seq, whose drawing lies inside box (target
// pixels), is covered by an opaque rectangle drawn after it: every pixel
// centre it could reach is one the rectangle fills.
bool Renderer::hiddenLater(std::int32_t seq, const Rectangle& box) const {
    if (occluders_.empty() || occluders_.back().seq <= seq) return false;
    // Pixel columns a span covers: centres i + 0.5 with x0 <= i + 0.5 < x1.
    auto first = [](double v) { return std::ceil(v - 0.5); };
    double bx0 = first(box.x), bx1 = first(box.right()), by0 = first(box.y), by1 = first(box.bottom());
    if (!clips_.empty()) {
        // The clip in force bounds what the part can reach.
        const Clip& k = clips_.back();
        bx0 = std::max<double>(bx0, k.x0);
        by0 = std::max<double>(by0, k.y0);
        bx1 = std::min<double>(bx1, k.x1);
        by1 = std::min<double>(by1, k.y1);
        if (bx0 >= bx1 || by0 >= by1) return false;  // nothing drawn: leave it to GL
    }
    for (const CoverRect& r : occluders_)
        if (r.seq > seq && first(r.x0) <= bx0 && bx1 <= first(r.x1) && first(r.y0) <= by0 && by1 <= first(r.y1))
            return true;
    return false;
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

// An image whose uploaded pixels are all opaque, drawn at full alpha with the
// normal blend and no colour offset, comes out the same without blending.
bool Renderer::drawsOpaque(const BitmapData& bd, const Ctx& c) const {
    if (c.blend != BlendMode::NORMAL || unit8(c.mult[3]) != 255) return false;
    if (c.offset[0] != 0 || c.offset[1] != 0 || c.offset[2] != 0 || c.offset[3] != 0) return false;
    const BitmapData::GpuSlot& slot = bd.gpu();
    return slot.texture && slot.context == context_.id() && slot.version == bd.version() && slot.opaque;
}

void Renderer::drawNode(DisplayObject& node, const Ctx& parent, bool isRoot, const Ctx* rootOverride) {
    if (!node.visible()) return;
    Ctx c = rootOverride && isRoot ? *rootOverride : nodeCtx(node, parent);
    if (c.mult[3] <= 0 && c.offset[3] <= 0) return;
    bool clipped = false;
    if (node.scrollRect()) {
        const Rectangle& sr = *node.scrollRect();
        pushClip(c.matrix, Rectangle(0, 0, sr.width, sr.height));
        c.matrix = c.matrix.multiplied(Matrix(1, 0, 0, 1, -sr.x, -sr.y));
        clipped = true;
    }
    switch (node.displayKind()) {
        case DisplayKind::Shape: {
            beginPart(leafSeq_);
                const std::int32_t seq = leafSeq_++;
            const Graphics& g = static_cast<Shape&>(node).graphics();
            if (seq >= coverSeq_ && !graphicsHidden(g, c, seq)) drawGraphics(g, c, false);
            break;
        }
        case DisplayKind::Bitmap: {
            auto& b = static_cast<Bitmap&>(node);
            beginPart(leafSeq_);
                const std::int32_t seq = leafSeq_++;
            if (seq >= coverSeq_ && b.bitmapData && !b.bitmapData->disposed() &&
                !(!occluders_.empty() &&
                  hiddenLater(seq, snapped(c.matrix, b.pixelSnapping != "never")
                                       .transformRect(Rectangle(0, 0, b.bitmapData->width(), b.bitmapData->height())))))
                drawBitmap(*b.bitmapData, c, b.smoothing, b.pixelSnapping != "never", seq);
            break;
        }
        case DisplayKind::GLView: {
            auto& v = static_cast<GLView&>(node);
            if (v.render) {
                flush();
                // A view starts from GL's own defaults: no clip, no blending
                // left over from the display list's last blend mode.
                glDisable(GL_SCISSOR_TEST);
                glDisable(GL_STENCIL_TEST);
                glDisable(GL_BLEND);
                v.render(Rectangle(0, 0, width_, height_));
                // The first view ends a capture: what follows goes to the screen.
                if (capture_) endCapture();
                restoreGLState();
            }
            break;
        }
        default:
            break;
    }
    if (node.displayKind() == DisplayKind::Sprite) {
        beginPart(leafSeq_);
        const std::int32_t seq = leafSeq_++;
        const Graphics& g = static_cast<Sprite&>(node).graphics();
        if (seq >= coverSeq_ && !graphicsHidden(g, c, seq)) drawGraphics(g, c, false);
    }
    if (node.displayKind() == DisplayKind::Sprite || node.displayKind() == DisplayKind::Container ||
        node.displayKind() == DisplayKind::Stage) {
        auto& cont = static_cast<DisplayObjectContainer&>(node);
        for (std::size_t i = 0; i < cont.children().size(); ++i) {
            // Keep the child alive even if a render hook changes the tree.
            runtime::Ref<DisplayObject> child = cont.children()[i];
            drawNode(*child, c, false, nullptr);
        }
    }
    if (clipped) popClip();
}

// The box is taken from the triangles (fills and lines alike); large drawings
// are not looked at.
bool Renderer::graphicsHidden(const Graphics& g, const Ctx& c, std::int32_t seq) const {
    if (occluders_.empty() || occluders_.back().seq <= seq) return false;
    constexpr std::size_t kMaxVertices = 4096;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    std::size_t n = 0;
    for (const GraphicsBatch& batch : g.batches()) {
        n += batch.vertices.size();
        if (n > kMaxVertices) return false;
        for (const GraphicsVertex& v : batch.vertices) {
            x0 = std::min<double>(x0, v.x);
            y0 = std::min<double>(y0, v.y);
            x1 = std::max<double>(x1, v.x);
            y1 = std::max<double>(y1, v.y);
        }
    }
    if (n == 0) return false;
    return hiddenLater(seq, c.matrix.transformRect(Rectangle(x0, y0, x1 - x0, y1 - y0)));
}

void Renderer::drawGraphics(const Graphics& g, const Ctx& c, bool) {
    const auto& batches = g.batches();
    if (batches.empty()) return;
    const Matrix& m = c.matrix;
    const float ma = static_cast<float>(m.a), mb = static_cast<float>(m.b), mc = static_cast<float>(m.c),
                md = static_cast<float>(m.d), mtx = static_cast<float>(m.tx), mty = static_cast<float>(m.ty);
    const bool offset = c.offset[0] != 0 || c.offset[1] != 0 || c.offset[2] != 0 || c.offset[3] != 0;
    for (const GraphicsBatch& batch : batches) {
        if (batch.vertices.empty()) continue;
        // The vertices first: their colours choose the program.
        batchVertices_.resize(batch.vertices.size());
        Vertex* out = batchVertices_.data();
        const float cr = c.mult[0], cg = c.mult[1], cb = c.mult[2], ca = c.mult[3];
        std::uint8_t all = 255, allAlpha = 255;
        for (const GraphicsVertex& v : batch.vertices) {
            float a = v.a * ca;
            out->x = ma * v.x + mc * v.y + mtx;
            out->y = mb * v.x + md * v.y + mty;
            out->u = v.u;
            out->v = v.v;
            out->r = unit8(v.r * cr * a);
            out->g = unit8(v.g * cg * a);
            out->b = unit8(v.b * cb * a);
            out->a = unit8(a);
            all &= out->r & out->g & out->b & out->a;
            allAlpha &= out->a;
            ++out;
        }
        State s;
        const bool textured = batch.texture && !batch.texture->disposed();
        if (textured) {
            s.texture = textureFor(*batch.texture, batch.smooth, batch.repeat);
            s.filter = batch.smooth ? GL_LINEAR : GL_NEAREST;
            s.wrap = batch.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        } else {
            s.texture = white_;
            s.filter = GL_NEAREST;
            s.wrap = GL_CLAMP_TO_EDGE;
        }
        s.blend = batch.blend != BlendMode::NORMAL ? batch.blend : c.blend;
        std::copy(c.offset, c.offset + 4, s.offset);
        if (offset)
            s.program = kOffsetProgram;
        else if (!textured)
            s.program = kFlatProgram;
        else
            s.program = all == 255 ? kPlainProgram : kTintedProgram;
        // A solid fill at full alpha comes out the same without blending.
        s.opaque = !textured && !offset && allAlpha == 255 && s.blend == BlendMode::NORMAL;
        setState(s);
        vertices_.insert(vertices_.end(), batchVertices_.begin(), batchVertices_.end());
    }
}

void Renderer::drawBitmap(const BitmapData& bd, const Ctx& c, bool smooth, bool snap, std::int32_t seq) {
    State s;
    s.texture = textureFor(bd, smooth, false);
    // A clear image changes nothing under most blend modes.
    if (bd.gpu().transparent && c.offset[3] <= 0 && transparentChangesNothing(c.blend, hasMinMax_)) return;
    s.filter = smooth ? GL_LINEAR : GL_NEAREST;
    s.wrap = GL_CLAMP_TO_EDGE;
    s.blend = c.blend;
    std::copy(c.offset, c.offset + 4, s.offset);
    s.opaque = drawsOpaque(bd, c);
    const Matrix m = snapped(c.matrix, snap);
    float w = static_cast<float>(bd.width()), h = static_cast<float>(bd.height());
    float a = c.mult[3];
    Vertex base{0, 0, 0, 0, unit8(c.mult[0] * a), unit8(c.mult[1] * a), unit8(c.mult[2] * a), unit8(a)};
    if (c.offset[0] != 0 || c.offset[1] != 0 || c.offset[2] != 0 || c.offset[3] != 0)
        s.program = kOffsetProgram;
    else
        s.program = isWhite(base.r, base.g, base.b, base.a) ? kPlainProgram : kTintedProgram;
    setState(s);
    auto corner = [&](float x, float y, float u, float v) {
        Vertex q = base;
        q.x = static_cast<float>(m.a * x + m.c * y + m.tx);
        q.y = static_cast<float>(m.b * x + m.d * y + m.ty);
        q.u = u;
        q.v = v;
        return q;
    };
    Vertex q0 = corner(0, 0, 0, 0), q1 = corner(w, 0, 1, 0), q2 = corner(w, h, 1, 1), q3 = corner(0, h, 0, 1);
    const Vertex quad[6] = {q0, q1, q2, q0, q2, q3};
    if (cellDrawing_ && axisAligned(m) && drawInBands(bd, c, s, quad, seq)) return;
    vertices_.insert(vertices_.end(), quad, quad + 6);
}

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
    x1 = std::max(x1, x0);
    y1 = std::max(y1, y0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, flipY_ ? y0 : height_ - y1, x1 - x0, y1 - y0);
}

std::uint32_t Renderer::textureFor(const BitmapData& bd, bool smooth, bool repeat) {
    BitmapData::GpuSlot& slot = bd.gpu();
    if (slot.texture && slot.context != context_.id()) slot = BitmapData::GpuSlot();  // from another context
    bool upload = slot.version != bd.version() || !slot.texture;
    std::int32_t filter = smooth ? GL_LINEAR : GL_NEAREST;
    std::int32_t wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    if (!upload && slot.filter == filter && slot.wrap == wrap) return slot.texture;
    // Binding to upload or set parameters: draw what was batched first.
    flush();
    if (!slot.texture) {
        glGenTextures(1, &slot.texture);
        slot.context = context_.id();
    }
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    if (upload) {
        static std::vector<std::uint8_t> bytes;
        const AlphaSummary alpha = premultiply(bd.pixels(), bytes, uploadFormat_ != GL_RGBA);
        slot.opaque = alpha.opaque;
        slot.transparent = alpha.transparent;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(uploadInternal_), bd.width(), bd.height(), 0, uploadFormat_,
                     GL_UNSIGNED_BYTE, bytes.data());
        slot.version = bd.version();
    }
    if (slot.filter != filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        slot.filter = filter;
    }
    if (slot.wrap != wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        slot.wrap = wrap;
    }
    stateValid_ = false;  // the bound texture changed
    return slot.texture;
}

void Renderer::setState(const State& s) {
    if (stateValid_ && s == state_) return;
    flush();
    if (!stateValid_ || s.texture != state_.texture) glBindTexture(GL_TEXTURE_2D, s.texture);
    if (!stateValid_ || s.blend != state_.blend) applyBlend(s.blend);
    if (!stateValid_ || s.opaque != state_.opaque) {
        if (s.opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
    }
    if (s.program != currentProgram_) {
        glUseProgram(programs_[s.program].id);
        currentProgram_ = s.program;
    }
    if (s.program == kOffsetProgram &&
        (!stateValid_ || state_.program != kOffsetProgram || s.offset[0] != state_.offset[0] ||
         s.offset[1] != state_.offset[1] || s.offset[2] != state_.offset[2] || s.offset[3] != state_.offset[3]))
        glUniform4f(programs_[kOffsetProgram].uOffset, s.offset[0], s.offset[1], s.offset[2], s.offset[3]);
    state_ = s;
    stateValid_ = true;
}

void Renderer::applyBlend(BlendMode m) {
    GLenum eq = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    switch (m) {
        case BlendMode::ADD: dst = GL_ONE; break;
        case BlendMode::MULTIPLY: src = GL_DST_COLOR; break;
        case BlendMode::SCREEN: dst = GL_ONE_MINUS_SRC_COLOR; break;
        case BlendMode::SUBTRACT:
            eq = GL_FUNC_REVERSE_SUBTRACT;
            dst = GL_ONE;
            break;
        case BlendMode::ERASE:
            src = GL_ZERO;
            break;
        case BlendMode::ALPHA:
            src = GL_ZERO;
            dst = GL_SRC_ALPHA;
            break;
        case BlendMode::INVERT: src = GL_ONE_MINUS_DST_COLOR; break;
        case BlendMode::DARKEN:
            if (hasMinMax_) eq = GL_MIN, dst = GL_ONE;
            break;
        case BlendMode::LIGHTEN:
            if (hasMinMax_) eq = GL_MAX, dst = GL_ONE;
            break;
        default: break;
    }
    glBlendEquation(eq);
    glBlendFunc(src, dst);
    glBlend_ = m;
}

void Renderer::flush() {
    if (vertices_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

void Renderer::pushClip(const Matrix& m, const Rectangle& r) {
    flush();
    Clip c{};
    Point p[4] = {m.transformPoint(r.x, r.y), m.transformPoint(r.right(), r.y), m.transformPoint(r.right(), r.bottom()),
                  m.transformPoint(r.x, r.bottom())};
    for (int i = 0; i < 4; ++i) {
        c.quad[2 * i] = static_cast<float>(p[i].x);
        c.quad[2 * i + 1] = static_cast<float>(p[i].y);
    }
    c.scissor = axisAligned(m);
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
            glDisable(GL_SCISSOR_TEST);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            stencilCleared_ = true;
            applyScissor();
        }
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
        r_.flush();
        r_.stencil_.detach();
    }
    r_.stencil_ = std::move(saved_);
    r_.stencilAttached_ = savedAttached_;
}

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
    flush();
}

void Renderer::applyScissor() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Clip& c = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    std::int32_t w = std::max(0, c.x1 - c.x0), h = std::max(0, c.y1 - c.y0);
    glScissor(c.x0, flipY_ ? c.y0 : height_ - (c.y0 + h), w, h);
}

// Whether a tree draws from image (it cannot draw into its own texture).
bool drawsFrom(const DisplayObject& node, const BitmapData& image) {
    const Graphics* g = nullptr;
    switch (node.displayKind()) {
        case DisplayKind::Bitmap: return static_cast<const Bitmap&>(node).bitmapData.get() == &image;
        case DisplayKind::Shape: g = &static_cast<const Shape&>(node).graphics(); break;
        case DisplayKind::Sprite: g = &static_cast<const Sprite&>(node).graphics(); break;
        default: break;
    }
    if (g)
        for (const GraphicsBatch& b : g->batches())
            if (b.texture.get() == &image) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&node))
        for (auto& child : c->children())
            if (drawsFrom(*child, image)) return true;
    return false;
}

bool Renderer::drawIntoTexture(BitmapData& image, DisplayObject& root, const Matrix& matrix,
                               const ColorTransform* ct, const Rectangle* clip) {
    if (!ok() || image.disposed() || drawsFrom(root, image)) return false;
    context_.makeCurrent();
    GLint previous = 0;
    GLint vp[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, vp);
    std::uint32_t tex = textureFor(image, false, false);
    const std::int32_t w = image.width(), h = image.height();
    if (!imageFbo_) glGenFramebuffers(1, &imageFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, w, h);
        flipY_ = true;
        // The image's stencil buffer joins only if a clip needs it.
        StencilHooks hooks{[this, w, h] {
                               GLint bound = 0;
                               glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
                               glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
                               if (imageStencilW_ != w || imageStencilH_ != h) {
                                   if (!imageStencil_) glGenRenderbuffers(1, &imageStencil_);
                                   glBindRenderbuffer(GL_RENDERBUFFER, imageStencil_);
                                   glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
                                   imageStencilW_ = w;
                                   imageStencilH_ = h;
                               }
                               glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                         imageStencil_);
                               const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
                               if (!ok)
                                   glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                               glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
                               return ok;
                           },
                           [this] {
                               GLint bound = 0;
                               glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
                               glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
                               glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                               glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
                           }};
        {
            StencilScope stencil(*this, std::move(hooks));
            ++internalDraws_;
            renderWith(root, w, h, matrix, ct, clip);
            --internalDraws_;
        }
        flipY_ = false;
        image.markTextureNewer();
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    return complete;
}

bool Renderer::coversTarget(DisplayObject& root, std::int32_t width, std::int32_t height) {
    if (!ok() || width < 1 || height < 1) return false;
    const std::int32_t savedW = width_, savedH = height_;
    const bool savedOutline = outlineClip_;
    width_ = width;
    height_ = height;
    Ctx c{Matrix(), {1, 1, 1, 1}, {0, 0, 0, 0}, BlendMode::NORMAL};
    std::int32_t seq = 0;
    bool hooks = false;
    forgetCover();
    findCover(root, c, seq, ClipBox(), hooks, &c);
    const bool covered = !hooks && coverSeq_ > 0;
    forgetCover();
    width_ = savedW;
    height_ = savedH;
    outlineClip_ = savedOutline;
    return covered;
}

bool Renderer::readTexture(const BitmapData& image, std::vector<std::uint32_t>& out) {
    const BitmapData::GpuSlot& slot = image.gpu();
    if (!slot.texture || slot.context != context_.id() || !imageFbo_) return false;
    context_.makeCurrent();
    GLint previous = 0;
    GLint vp[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, vp);
    glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.texture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, image.width(), image.height());
        out = readPixels(0, 0, image.width(), image.height());
        // The texture holds rows from the top in GL order: undo readPixels' flip.
        const std::size_t w = static_cast<std::size_t>(image.width());
        for (std::size_t top = 0, bottom = static_cast<std::size_t>(image.height()) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(out.begin() + static_cast<std::ptrdiff_t>(top * w),
                             out.begin() + static_cast<std::ptrdiff_t>((top + 1) * w),
                             out.begin() + static_cast<std::ptrdiff_t>(bottom * w));
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    return complete;
}

std::vector<std::uint32_t> Renderer::readPixels(std::int32_t x, std::int32_t y, std::int32_t width,
                                                std::int32_t height) const {
    std::vector<std::uint32_t> out;
    if (width <= 0 || height <= 0) return out;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const bool bgra = !context_.isES();
    glReadPixels(x, vp[3] - (y + height), width, height, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    const int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    out.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(height - 1 - row) * width * 4;
        std::uint32_t* o = out.data() + static_cast<std::size_t>(row) * width;
        for (std::int32_t i = 0; i < width; ++i, p += 4) {
            std::uint32_t a = p[3];
            std::uint32_t r = p[red], g = p[1], b = p[blue];
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            o[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

}  // namespace platform
