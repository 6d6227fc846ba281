#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayTrace.h"
#include "platform/display/GLView.h"
#include "platform/display/HashMix.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/RendererPrograms.h"
#include "platform/gl/RendererSupport.h"

namespace platform {

using namespace rendering;

namespace {

// `count` straight 0xAARRGGBB pixels from `src` to premultiplied bytes in
// `out` (resized to them), in B, G, R, A order when bgra (the layout software
// rasterisers draw fastest), else R, G, B, A; the alpha seen is gathered into
// allAlpha (and) and anyAlpha (or).
void premultiply(const std::uint32_t* src, std::size_t count, std::vector<std::uint8_t>& out, bool bgra,
                 std::uint32_t& allAlpha, std::uint32_t& anyAlpha) {
    out.resize(count * 4);
    std::uint8_t* o = out.data();
    const int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    for (const std::uint32_t* end = src + count; src != end; ++src) {
        const std::uint32_t p = *src;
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
}

// An image larger than this goes up in bands of rows, so the bytes kept for
// uploads stay this size whatever the largest image.
constexpr std::size_t kUploadBandBytes = 256 * 1024;

bool isWhite(const std::uint8_t r, const std::uint8_t g, const std::uint8_t b, const std::uint8_t a) {
    return (r & g & b & a) == 255;
}

// The renderer that serves BitmapData.draw (the last one made).
Renderer* activeRenderer = nullptr;

}  // namespace

Renderer::Renderer(GLContext& context) : context_(context) {
    context_.makeCurrent();
    const char* const* fragments = kFragmentPrograms;
    for (int i = 0; i < kPrograms; ++i) {
        static constexpr const char* kAttributes[] = {"aPos", "aUV", "aColor"};
        std::uint32_t p = realGL().buildProgram(kVertexProgram, fragments[i], kAttributes);
        if (!p) {
            PTRACE("renderer: the drawing program could not be built");
            for (int j = 0; j < i; ++j) glDeleteProgram(programs_[j].id);
            for (auto& pr : programs_) pr = Program();
            program_ = 0;
            return;
        }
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
    tightBoxes_ = 0;
    if (regions.empty()) {
        renderRegion(root, target, clearColor, nullptr, w, h);
        return;
    }
    const std::uint32_t screen = target ? target->framebuffer() : 0;
    const std::int32_t rowOffset = target ? h % kTile : 0;
    // Out to whole tiles of the rasteriser's grid (a target's rows run from the
    // bottom, the window's from the top): a clip edge inside a tile can take
    // the other texel where a sample falls exactly between two.
    auto down = [](std::int32_t v, std::int32_t off) { return v - ((v - off) % kTile + kTile) % kTile; };
    auto up = [&](std::int32_t v, std::int32_t off) { return v == down(v, off) ? v : down(v, off) + kTile; };
    auto tiles = [&](const Clip& r) {
        Clip t = r;
        t.x0 = down(r.x0, 0);
        t.x1 = std::min(w, up(r.x1, 0));
        t.y0 = std::max(0, down(r.y0, rowOffset));
        t.y1 = std::min(h, up(r.y1, rowOffset));
        return t;
    };
    frameSearch_.done = false;
    std::vector<Clip> shown;
    shown.reserve(regions.size());
    for (const Rectangle& region : regions) {
        Clip r{};
        r.scissor = true;
        r.x0 = std::clamp(static_cast<std::int32_t>(std::floor(region.x)), 0, w);
        r.y0 = std::clamp(static_cast<std::int32_t>(std::floor(region.y)), 0, h);
        r.x1 = std::clamp(static_cast<std::int32_t>(std::ceil(region.right())), r.x0, w);
        r.y1 = std::clamp(static_cast<std::int32_t>(std::ceil(region.bottom())), r.y0, h);
        if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
        // Tiles that the target's far edges cut: an image cut by a clip on the
        // other side is drawn there otherwise than whole (its partial tiles
        // start from where the clip cuts it), so a part that reaches them is
        // drawn whole.
        const Clip t = tiles(r);
        const bool lastColumn = w % kTile != 0 && t.x1 > w - w % kTile;
        const bool lastRow = rowOffset ? t.y0 < rowOffset : h % kTile != 0 && t.y1 > h - h % kTile;
        if (canBlit_ && (lastColumn || lastRow)) {
            renderRegion(root, target, clearColor, nullptr, w, h);
            return;
        }
        shown.push_back(r);
    }
    // A box is drawn with its clip out to whole tiles, unless every part drawn
    // in those tiles lies inside the box (see renderRegion); where the pixels
    // around the box show (a target, a window surface that is what shows)
    // they get back what they held. A window shown from its back buffer shows
    // only the boxes presented.
    auto around = [&](const Clip& r) { return canBlit_ ? tiles(r) : r; };
    // Whether the clip of the part drawn in r reaches into another box that
    // shows.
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
        // The pixels around the box, where they show, are kept while it is
        // drawn out to whole tiles (renderRegion copies them when it is).
        const bool margin = (target || context_.drawsWhatShows()) &&
                            (kept.x0 != r.x0 || kept.y0 != r.y0 || kept.x1 != r.x1 || kept.y1 != r.y1);
        aroundPending_ = margin ? &kept : nullptr;
        aroundSaved_ = false;
        // A part frame from the kept picture takes from it only the box that
        // shows, unless its clip reaches into another box that shows (boxes on
        // both row grids can lie closer than a tile): that is drawn again.
        shownBox_ = reachesOther(r) ? nullptr : &r;
        tightBox_ = canBlit_ ? &r : nullptr;
        renderRegion(root, target, clearColor, &drawn, w, h);
        shownBox_ = tightBox_ = nullptr;
        // A first box not drawn from the kept picture: the others take their
        // own boxes from it.
        if (!restoredAll_) restoreAll_ = nullptr;
        aroundPending_ = nullptr;
        if (aroundSaved_) {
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
    frameSearch_.done = false;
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
    // The pixels around a part frame's box, before anything can be drawn there.
    auto keepPixelsAround = [&] {
        if (!aroundPending_) return;
        keepAround(target ? target->framebuffer() : 0, *aroundPending_, h, true);
        aroundPending_ = nullptr;
        aroundSaved_ = true;
    };
    // The kept picture may be put back over the whole clip.
    if (!shownBox_) keepPixelsAround();
    // A part of a frame that starts from the kept picture takes every pixel
    // of its box from it, so its clear waits until that is known: the copy
    // is the rasteriser's work of its own, and a clear before it one more.
    bool clearLater = clearColor && regionClip && !capture_;
    if (!clearLater) keepPixelsAround();
    if (clearColor && !clearLater) clear();
    screenFbo_ = target ? target->framebuffer() : 0;
    GL::setScreenFramebuffer(screenFbo_);
    if (capture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, capture_->framebuffer);
        glViewport(0, 0, capture_->width, capture_->height);
    }
    begin(w, h);
    Ctx c{Matrix(), {1, 1, 1, 1}, {0, 0, 0, 0}, BlendMode::NORMAL};
    // What an opaque picture over the whole target hides is not drawn. The
    // boxes of a part frame draw the same tree: one search serves them all.
    bool hooks = false;
    if (region && frameSearch_.done) {
        coverSeq_ = frameSearch_.coverSeq;
        occluders_ = frameSearch_.occluders;
        hooks = frameSearch_.hooks;
        outlineClip_ = frameSearch_.outline;
        keying_ = frameSearch_.keying;
        seekCover_ = frameSearch_.seekCover;
        anyCover_ = frameSearch_.anyCover;
    } else {
        std::int32_t seq = 0;
        outlineClip_ = false;
        searchCover(root, c, seq, hooks, prefixKeeping_ && canBlit_ && internalDraws_ == 0 && !capture_, nullptr);
        if (region) frameSearch_ = {true, coverSeq_, occluders_, hooks, outlineClip_, keying_, seekCover_, anyCover_};
    }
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
    if (proxy) keepPixelsAround();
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
    // A part frame's box drawn with a clip of its own size where no part
    // drawn in its tiles reaches out of it, or where no part of the frame
    // samples an image smoothed (see sceneStartsAt): a cut tile then comes
    // out as it does whole.
    if (regionClip && tightBox_ && !hooks && !proxy && (!smoothDrawn_ || partsInside(*tightBox_, *regionClip))) {
        regionClip = *tightBox_;
        ++tightBoxes_;
    } else if (aroundPending_) {
        keepPixelsAround();
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    }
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
        // A render hook may change the tree: then every part is drawn.
        if (!hooks) region_ = &*regionClip;
    }
    drawNode(root, c, true, nullptr);
    region_ = nullptr;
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

// An image whose uploaded pixels are all opaque, drawn at full alpha with the
// normal blend and no colour offset, comes out the same without blending.
bool Renderer::drawsOpaque(const BitmapData& bd, const Ctx& c) const {
    if (c.blend != BlendMode::NORMAL || unit8(c.mult[3]) != 255) return false;
    if (c.offset[0] != 0 || c.offset[1] != 0 || c.offset[2] != 0 || c.offset[3] != 0) return false;
    const BitmapData::GpuSlot& slot = bd.gpu();
    return slot.texture && slot.context == context_.id() && slot.version == bd.version() && slot.opaque;
}

// What drawNode asks of each part: kept beside it, in its unit.
bool Renderer::largePart(std::int32_t seq) const {
    return seq >= 0 && static_cast<std::size_t>(seq) < partAreas_.size() &&
           partAreas_[static_cast<std::size_t>(seq)] * 8 >= static_cast<std::int64_t>(width_) * height_;
}

void Renderer::beginPart(std::int32_t seq) {
    if (smoothDrawn_ && (largePart(seq) || largePart(seq - 1))) {
        flush();
        if (drawCalls_ != callsSent_) {
            glFlush();
            callsSent_ = drawCalls_;
        }
    }
    if (seq == captureAt_) capturePrefix();
}

// Whether every part to be drawn (from coverSeq_ on) that has pixels in the
// tiles `tiles` lies inside box, a pixel in from its edges. Then the clip of
// the box cuts none of them and the tiles hold the same parts as when the
// frame is drawn whole: llvmpipe sets each of them up as it does there (a
// scissor adds edges only to a triangle it cuts) and each pixel comes out the
// same.
bool Renderer::partsInside(const Clip& box, const Clip& tiles) const {
    if (outlineClip_) return false;
    for (std::size_t i = static_cast<std::size_t>(std::max(coverSeq_, 0)); i < partBoxes_.size(); ++i) {
        const CoverRect& b = partBoxes_[i];
        if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;  // draws nothing
        if (b.x1 <= static_cast<float>(tiles.x0) || b.x0 >= static_cast<float>(tiles.x1) ||
            b.y1 <= static_cast<float>(tiles.y0) || b.y0 >= static_cast<float>(tiles.y1))
            continue;
        if (b.x0 < static_cast<float>(box.x0 + 1) || b.y0 < static_cast<float>(box.y0 + 1) ||
            b.x1 > static_cast<float>(box.x1 - 1) || b.y1 > static_cast<float>(box.y1 - 1))
            return false;
    }
    return true;
}

// Whether part seq lies wholly outside the clip of the part frame being drawn
// (its box as the cover search noted it, a pixel more for the rasteriser's
// rounding): it is not handed to GL at all.
bool Renderer::outsideRegion(std::int32_t seq) const {
    if (!region_ || seq < 0 || static_cast<std::size_t>(seq) >= partBoxes_.size()) return false;
    const CoverRect& b = partBoxes_[static_cast<std::size_t>(seq)];
    const Clip& r = *region_;
    return b.x1 < static_cast<float>(r.x0 - 1) || b.x0 > static_cast<float>(r.x1 + 1) ||
           b.y1 < static_cast<float>(r.y0 - 1) || b.y0 > static_cast<float>(r.y1 + 1);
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
            if (seq >= coverSeq_ && !outsideRegion(seq) && !graphicsHidden(g, c, seq)) drawGraphics(g, c, false);
            break;
        }
        case DisplayKind::Bitmap: {
            auto& b = static_cast<Bitmap&>(node);
            beginPart(leafSeq_);
                const std::int32_t seq = leafSeq_++;
            if (seq >= coverSeq_ && b.bitmapData && !b.bitmapData->disposed() && !outsideRegion(seq) &&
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
        if (seq >= coverSeq_ && !outsideRegion(seq) && !graphicsHidden(g, c, seq)) drawGraphics(g, c, false);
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
        float du = 0, dv = 0;
        if (batch.texture && !batch.texture->disposed() && !batch.smooth)
            nearestBias(*batch.texture, du, dv);
        for (const GraphicsVertex& v : batch.vertices) {
            float a = v.a * ca;
            out->x = ma * v.x + mc * v.y + mtx;
            out->y = mb * v.x + md * v.y + mty;
            out->u = v.u + du;
            out->v = v.v + dv;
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

// Where a scale puts pixel centres exactly between two texels (2.25 times:
// every ninth row and column), the rasteriser's rounding, which differs a
// little from tile to tile, would take either texel. Nearest-sampled images
// are read a 256th of a texel up and to the left (the offset returned), the
// same share of a texel everywhere in the image, so that it takes the first
// texel everywhere.
void Renderer::nearestBias(const BitmapData& bd, float& du, float& dv) {
    constexpr float kTexelShare = 1.0f / 256;
    du = bd.width() > 0 ? -kTexelShare / static_cast<float>(bd.width()) : 0;
    dv = bd.height() > 0 ? -kTexelShare / static_cast<float>(bd.height()) : 0;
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
    float du = 0, dv = 0;
    if (!smooth) nearestBias(bd, du, dv);
    Vertex q0 = corner(0, 0, du, dv), q1 = corner(w, 0, 1 + du, dv), q2 = corner(w, h, 1 + du, 1 + dv),
           q3 = corner(0, h, du, 1 + dv);
    const Vertex quad[6] = {q0, q1, q2, q0, q2, q3};
    if (cellDrawing_ && axisAligned(m) && drawInBands(bd, c, s, quad, seq)) return;
    vertices_.insert(vertices_.end(), quad, quad + 6);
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
        const bool bgra = uploadFormat_ != GL_RGBA;
        const std::uint32_t* px = bd.pixels().data();
        const std::size_t w = static_cast<std::size_t>(std::max(bd.width(), 0));
        const std::size_t h = static_cast<std::size_t>(std::max(bd.height(), 0));
        std::uint32_t allAlpha = 0xFF, anyAlpha = 0;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (w * h * 4 <= kUploadBandBytes || bd.pixels().size() != w * h) {
            premultiply(px, bd.pixels().size(), bytes, bgra, allAlpha, anyAlpha);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(uploadInternal_), bd.width(), bd.height(), 0,
                         uploadFormat_, GL_UNSIGNED_BYTE, bytes.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(uploadInternal_), bd.width(), bd.height(), 0,
                         uploadFormat_, GL_UNSIGNED_BYTE, nullptr);
            const std::size_t band = std::max<std::size_t>(1, kUploadBandBytes / (w * 4));
            for (std::size_t y = 0; y < h; y += band) {
                const std::size_t rows = std::min(band, h - y);
                premultiply(px + y * w, rows * w, bytes, bgra, allAlpha, anyAlpha);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(y), bd.width(), static_cast<GLsizei>(rows),
                                uploadFormat_, GL_UNSIGNED_BYTE, bytes.data());
            }
        }
        slot.opaque = allAlpha == 0xFF;
        slot.transparent = anyAlpha == 0;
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

}  // namespace platform
