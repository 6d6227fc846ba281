#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayTrace.h"
#include "platform/display/GLView.h"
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

const char* kFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUV) * vColor;
}
)";

// With colour offsets: applied to the straight colour, then premultiplied again.
const char* kFragmentOffset = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
uniform vec4 uOffset;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    vec4 c = texture2D(uTex, vUV) * vColor;
    vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    float a = clamp(c.a + uOffset.a, 0.0, 1.0);
    gl_FragColor = vec4(clamp(straight + uOffset.rgb, 0.0, 1.0) * a, a);
}
)";

std::uint8_t unit8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Straight 0xAARRGGBB to premultiplied RGBA bytes.
void premultiply(const std::vector<std::uint32_t>& src, std::vector<std::uint8_t>& out) {
    out.resize(src.size() * 4);
    std::uint8_t* o = out.data();
    for (std::uint32_t p : src) {
        std::uint32_t a = p >> 24;
        if (a == 255) {
            o[0] = static_cast<std::uint8_t>(p >> 16);
            o[1] = static_cast<std::uint8_t>(p >> 8);
            o[2] = static_cast<std::uint8_t>(p);
        } else {
            o[0] = static_cast<std::uint8_t>((((p >> 16) & 0xFF) * a + 127) / 255);
            o[1] = static_cast<std::uint8_t>((((p >> 8) & 0xFF) * a + 127) / 255);
            o[2] = static_cast<std::uint8_t>(((p & 0xFF) * a + 127) / 255);
        }
        o[3] = static_cast<std::uint8_t>(a);
        o += 4;
    }
}

bool axisAligned(const Matrix& m) { return m.b == 0 && m.c == 0; }

// The renderer that serves BitmapData.draw (the last one made).
Renderer* activeRenderer = nullptr;

}  // namespace

Renderer::Renderer(GLContext& context) : context_(context) {
    context_.makeCurrent();
    for (int i = 0; i < 2; ++i) {
        std::uint32_t p = realGL().buildProgram(kVertex, i ? kFragmentOffset : kFragment);
        if (!p) {
            PTRACE("renderer: the drawing program could not be built");
            if (i) glDeleteProgram(program_);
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
    }
    program_ = programs_[0].id;
    glGenBuffers(1, &vbo_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    hasMinMax_ = !context_.isES() || epoxy_has_gl_extension("GL_EXT_blend_minmax");
    vertices_.reserve(6 * 4096);
    activeRenderer = this;
    BitmapData::setTextureDrawer(
        [this](BitmapData& image, DisplayObject& root, const Matrix& m, const ColorTransform* ct, const Rectangle* clip) {
            return drawIntoTexture(image, root, m, ct, clip);
        },
        [this](const BitmapData& image, std::vector<std::uint32_t>& out) { return readTexture(image, out); });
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
        renderWith(src, w, h, m, ct, clip);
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
        activeRenderer = nullptr;
    }
    deleteReleasedTextures();
    if (imageFbo_) glDeleteFramebuffers(1, &imageFbo_);
    if (imageStencil_) glDeleteRenderbuffers(1, &imageStencil_);
    scratch_.reset();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (white_) glDeleteTextures(1, &white_);
    for (auto& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

void Renderer::render(DisplayObject& root, const RenderTarget* target, std::optional<std::uint32_t> clearColor) {
    if (!ok()) return;
    context_.makeCurrent();
    std::int32_t w, h;
    if (target) {
        target->bind();
        w = target->width();
        h = target->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        context_.drawableSize(w, h);
        glViewport(0, 0, w, h);
    }
    if (clearColor) {
        std::uint32_t c = *clearColor;
        float a = (c >> 24) / 255.0f;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(((c >> 16) & 0xFF) / 255.0f * a, ((c >> 8) & 0xFF) / 255.0f * a, (c & 0xFF) / 255.0f * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    screenFbo_ = target ? target->framebuffer() : 0;
    GL::setScreenFramebuffer(screenFbo_);
    capture_ = takeFrameCapture();
    if (capture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, capture_->framebuffer);
        glViewport(0, 0, capture_->width, capture_->height);
    }
    begin(w, h);
    Ctx c{Matrix(), {1, 1, 1, 1}, {0, 0, 0, 0}, BlendMode::NORMAL};
    drawNode(root, c, true, nullptr);
    end();
    // A capture that no GL view showed leaves the frame where it was drawn.
    if (capture_) endCapture();
    GL::setScreenFramebuffer(0);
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
    if (clip) pushClip(Matrix(), *clip);
    drawNode(root, c, true, &c);
    if (clip) popClip();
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
    }
    glUseProgram(programs_[0].id);
    offsetProgram_ = false;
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
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

void Renderer::drawNode(DisplayObject& node, const Ctx& parent, bool isRoot, const Ctx* rootOverride) {
    if (!node.visible()) return;
    Ctx c;
    if (rootOverride && isRoot) {
        c = *rootOverride;
    } else {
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
    }
    if (c.mult[3] <= 0 && c.offset[3] <= 0) return;
    bool clipped = false;
    if (node.scrollRect()) {
        const Rectangle& sr = *node.scrollRect();
        pushClip(c.matrix, Rectangle(0, 0, sr.width, sr.height));
        c.matrix = c.matrix.multiplied(Matrix(1, 0, 0, 1, -sr.x, -sr.y));
        clipped = true;
    }
    switch (node.displayKind()) {
        case DisplayKind::Shape:
            drawGraphics(static_cast<Shape&>(node).graphics(), c, false);
            break;
        case DisplayKind::Bitmap: {
            auto& b = static_cast<Bitmap&>(node);
            if (b.bitmapData && !b.bitmapData->disposed())
                drawBitmap(*b.bitmapData, c, b.smoothing, b.pixelSnapping != "never");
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
    if (node.displayKind() == DisplayKind::Sprite) drawGraphics(static_cast<Sprite&>(node).graphics(), c, false);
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
    for (const GraphicsBatch& batch : batches) {
        if (batch.vertices.empty()) continue;
        State s;
        if (batch.texture && !batch.texture->disposed()) {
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
        setState(s);
        std::size_t at = vertices_.size();
        vertices_.resize(at + batch.vertices.size());
        Vertex* out = vertices_.data() + at;
        const float cr = c.mult[0], cg = c.mult[1], cb = c.mult[2], ca = c.mult[3];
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
            ++out;
        }
    }
}

void Renderer::drawBitmap(const BitmapData& bd, const Ctx& c, bool smooth, bool snap) {
    State s;
    s.texture = textureFor(bd, smooth, false);
    s.filter = smooth ? GL_LINEAR : GL_NEAREST;
    s.wrap = GL_CLAMP_TO_EDGE;
    s.blend = c.blend;
    std::copy(c.offset, c.offset + 4, s.offset);
    setState(s);
    Matrix m = c.matrix;
    if (snap && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    float w = static_cast<float>(bd.width()), h = static_cast<float>(bd.height());
    float a = c.mult[3];
    Vertex base{0, 0, 0, 0, unit8(c.mult[0] * a), unit8(c.mult[1] * a), unit8(c.mult[2] * a), unit8(a)};
    auto corner = [&](float x, float y, float u, float v) {
        Vertex q = base;
        q.x = static_cast<float>(m.a * x + m.c * y + m.tx);
        q.y = static_cast<float>(m.b * x + m.d * y + m.ty);
        q.u = u;
        q.v = v;
        return q;
    };
    Vertex q0 = corner(0, 0, 0, 0), q1 = corner(w, 0, 1, 0), q2 = corner(w, h, 1, 1), q3 = corner(0, h, 0, 1);
    vertices_.insert(vertices_.end(), {q0, q1, q2, q0, q2, q3});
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
        premultiply(bd.pixels(), bytes);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bd.width(), bd.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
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
    if (!stateValid_ || s.offset[0] != state_.offset[0] || s.offset[1] != state_.offset[1] ||
        s.offset[2] != state_.offset[2] || s.offset[3] != state_.offset[3]) {
        bool offset = s.offset[0] != 0 || s.offset[1] != 0 || s.offset[2] != 0 || s.offset[3] != 0;
        if (offset != offsetProgram_) {
            glUseProgram(programs_[offset ? 1 : 0].id);
            offsetProgram_ = offset;
        }
        if (offset) glUniform4f(programs_[1].uOffset, s.offset[0], s.offset[1], s.offset[2], s.offset[3]);
    }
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

void Renderer::drawStencilQuad(const float* q) {
    State s;
    s.texture = white_;
    s.filter = GL_NEAREST;
    s.wrap = GL_CLAMP_TO_EDGE;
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
    if (imageStencilW_ != w || imageStencilH_ != h) {
        if (!imageStencil_) glGenRenderbuffers(1, &imageStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, imageStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
        imageStencilW_ = w;
        imageStencilH_ = h;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, imageStencil_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, w, h);
        flipY_ = true;
        renderWith(root, w, h, matrix, ct, clip);
        flipY_ = false;
        image.markTextureNewer();
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    return complete;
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
    glReadPixels(x, vp[3] - (y + height), width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    out.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(height - 1 - row) * width * 4;
        std::uint32_t* o = out.data() + static_cast<std::size_t>(row) * width;
        for (std::int32_t i = 0; i < width; ++i, p += 4) {
            std::uint32_t a = p[3];
            std::uint32_t r = p[0], g = p[1], b = p[2];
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
