// Drawing into images' textures, and reading pixels back.
#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gl/RendererSupport.h"

namespace platform {

using namespace rendering;

// Whether a tree draws from image (it cannot draw into its own texture).
bool drawsFrom(const DisplayObject& node, const BitmapData& image) {
    const Graphics* g = nullptr;
    // A bitmap is settled by one pointer comparison. Shapes and sprites set g so that their
    // batches are searched below; other kinds leave it null and go on to the child search.
    switch (node.displayKind()) {
        case DisplayKind::Bitmap: return static_cast<const Bitmap&>(node).bitmapData.get() == &image;
        case DisplayKind::Shape: g = &static_cast<const Shape&>(node).graphics(); break;
        case DisplayKind::Sprite: g = &static_cast<const Sprite&>(node).graphics(); break;
        default: break;
    }
    if (g)
        for (const GraphicsBatch& b : g->batches())
            if (b.texture.get() == &image) return true;
    // A node may have both its own drawing and children, so this is not an else. The recursion
    // stops at the first match.
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&node))
        for (auto& child : c->children())
            if (drawsFrom(*child, image)) return true;
    return false;
}

bool Renderer::drawIntoTexture(BitmapData& image, DisplayObject& root, const Matrix& matrix,
                               const ColorTransform* ct, const Rectangle* clip) {
    // Sampling a texture while it is the framebuffer's colour attachment is undefined in GL, so
    // such a tree is refused before any GL state is touched.
    if (!ok() || image.disposed() || drawsFrom(root, image)) return false;
    context_.makeCurrent();
    GLint previous = 0;
    GLint vp[4];
    // Framebuffer and viewport are put back at the end on the complete and the incomplete path
    // alike, so the caller's target stays bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, vp);
    std::uint32_t tex = textureFor(image, false, false);
    const std::int32_t w = image.width(), h = image.height();
    // One framebuffer object, made on first use, serves all images: each call swaps its colour
    // attachment.
    if (!imageFbo_) glGenFramebuffers(1, &imageFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, w, h);
        flipY_ = true;
        // The image's stencil buffer joins only if a clip needs it.
        StencilHooks hooks{[this, w, h] {
                               // The hook may run while another framebuffer is bound, so it binds
                               // imageFbo_ itself and restores what it found.
                               GLint bound = 0;
                               glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
                               glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
                               // Storage is kept while the size stays the same: a 256 x 128 image
                               // after one of 256 x 256 reallocates it, a second 256 x 256 does
                               // not. GL ES 2.0 wants attachments of equal size, so a larger
                               // buffer would not do.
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
                               // A driver may refuse this pairing. Detaching at once leaves the
                               // colour-only framebuffer usable.
                               if (!ok)
                                   glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                               glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
                               return ok;
                           },
                           [this] {
                               GLint bound = 0;
                               glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
                               glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
                               // The storage is kept for later draws, but the attachment must go:
                               // the next image may have another size.
                               glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                               glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
                           }};
        {
            // The block ends the scope while the image's texture is still attached and flipY_
            // still set.
            StencilScope stencil(*this, std::move(hooks));
            ++internalDraws_;
            renderWith(root, w, h, matrix, ct, clip);
            --internalDraws_;
        }
        flipY_ = false;
        image.markTextureNewer();
    }
    // Detached so that imageFbo_ does not hold on to a texture that is sampled or deleted later.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    return complete;
}

bool Renderer::coversTarget(DisplayObject& root, std::int32_t width, std::int32_t height) {
    if (!ok() || width < 1 || height < 1) return false;
    // findCover works from the renderer's members, so they are lent the asked size and restored
    // below.
    const std::int32_t savedW = width_, savedH = height_;
    const bool savedOutline = outlineClip_;
    width_ = width;
    height_ = height;
    Ctx c{Matrix(), {1, 1, 1, 1}, {0, 0, 0, 0}, BlendMode::NORMAL};
    std::int32_t seq = 0;
    bool hooks = false;
    // Cleared before, so that an earlier result cannot count, and again after, so that this one
    // does not leak into later work.
    forgetCover();
    findCover(root, c, seq, ClipBox(), hooks, &c);
    // If findCover set hooks, the answer is false even when a cover was found.
    const bool covered = !hooks && coverSeq_ > 0;
    forgetCover();
    width_ = savedW;
    height_ = savedH;
    outlineClip_ = savedOutline;
    return covered;
}

bool Renderer::readTexture(const BitmapData& image, std::vector<std::uint32_t>& out) {
    const BitmapData::GpuSlot& slot = image.gpu();
    // Texture names mean nothing in another context, hence the id check. imageFbo_ is made by
    // drawIntoTexture; before the first such draw this answers false and leaves out as it was.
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
        // readPixels takes its origin from the viewport's height, so the viewport must match the
        // image first.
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
    // x and y count from the top left of the bound framebuffer. The result is straight-alpha ARGB,
    // top row first, and empty for an empty or negative size.
    std::vector<std::uint32_t> out;
    if (width <= 0 || height <= 0) return out;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const bool bgra = !context_.isES();
    // GL counts from the bottom: with a viewport 600 high, y = 10 and height = 20 start at 600 -
    // 30 = 570. Core GL ES has no GL_BGRA, so RGBA is read there and the red and blue positions
    // change.
    glReadPixels(x, vp[3] - (y + height), width, height, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    const int red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    out.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(height - 1 - row) * width * 4;
        std::uint32_t* o = out.data() + static_cast<std::size_t>(row) * width;
        for (std::int32_t i = 0; i < width; ++i, p += 4) {
            std::uint32_t a = p[3];
            std::uint32_t r = p[red], g = p[1], b = p[blue];
            // The colours are divided by alpha, with a / 2 added to round to nearest: r = 64 at a
            // = 128 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero. A colour above
            // its alpha, such as 200 at 100, would give 510 and is held at 255.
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
