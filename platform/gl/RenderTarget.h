#pragma once
// An offscreen framebuffer: an RGBA texture, and a stencil buffer attached
// only while a frame needs one (software rasterisers fill a framebuffer
// without one several times faster).

#include <cstdint>
#include <memory>

namespace platform {

class RenderTarget {
public:
    // Needs a current GL context; null (traced) when the framebuffer is incomplete.
    static std::unique_ptr<RenderTarget> create(std::int32_t width, std::int32_t height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::uint32_t framebuffer() const { return fbo_; }
    std::uint32_t texture() const { return texture_; }
    void bind() const;

    // Attaches the stencil buffer (made on first use); false, traced once,
    // when the driver will not take it. Keeps the bound framebuffer.
    bool attachStencil() const;
    void detachStencil() const;

private:
    RenderTarget() = default;
    std::int32_t width_ = 0, height_ = 0;
    std::uint32_t fbo_ = 0, texture_ = 0;
    mutable std::uint32_t stencil_ = 0;
    mutable bool stencilRefused_ = false;
};

}  // namespace platform
