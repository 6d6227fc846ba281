/*
 * Builds a colour texture wrapped in a framebuffer and lets a stencil buffer be hooked on and off
 * it. The size is fixed at creation, so the stencil storage made later matches the texture.
 * Creation, attaching and detaching each save the framebuffer binding and put it back, while
 * bind() leaves both binding and viewport changed for the caller to restore. All of it,
 * destruction included, needs the GL context current.
 */
#include "platform/gl/RenderTarget.h"

#include <epoxy/gl.h>

#include "platform/display/DisplayTrace.h"

namespace platform {

std::unique_ptr<RenderTarget> RenderTarget::create(std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1) {
        PTRACE("render target: bad size " << width << "x" << height);
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->width_ = width;
    t->height_ = height;
    // Put back before the status is acted on, so success and failure both leave the caller's
    // framebuffer bound; the 2D texture binding is not kept.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &t->texture_);
    glBindTexture(GL_TEXTURE_2D, t->texture_);
    // B, G, R, A on desktop GL: the layout software rasterisers draw fastest.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, epoxy_is_desktop_gl() ? GL_BGRA : GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        PTRACE("render target: framebuffer incomplete (0x" << std::hex << status << ")");
        // Dropping t runs the destructor, which frees the texture and framebuffer already made.
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool RenderTarget::attachStencil() const {
    // A refusal is remembered, so later calls neither try again nor trace again.
    if (stencilRefused_) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (!stencil_) {
        glGenRenderbuffers(1, &stencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Some drivers refuse a lone stencil buffer; go on without clipping by stencil.
        PTRACE("render target: no stencil buffer; outlines do not clip");
        // Back to colour only, so the target can still be drawn into.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &stencil_);
        stencil_ = 0;
        stencilRefused_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return !stencilRefused_;
}

void RenderTarget::detachStencil() const {
    // stencil_ keeps its storage after detaching, so the next attachStencil() only hooks it up
    // again.
    if (!stencil_) return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

}  // namespace platform
