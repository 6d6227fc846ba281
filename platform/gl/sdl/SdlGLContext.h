#pragma once
// The GL context on SDL: an SDL window with an OpenGL context. Works on SDL's
// "offscreen" video driver (EGL, no display server); a frame drawn there
// stays in the pbuffer, which shows parts of frames too.

#include <cstdint>
#include <memory>

#include "platform/gl/GLContext.h"

struct SDL_Window;

namespace platform {

class SdlGLContext final : public GLContext {
public:
    static std::unique_ptr<SdlGLContext> open(const GLContextOptions& options = {});
    ~SdlGLContext() override;

    SDL_Window* window() const { return window_; }

    bool makeCurrent() override;
    void swap() override;
    void presentPart(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void windowSize(std::int32_t& width, std::int32_t& height) const override;
    void drawableSize(std::int32_t& width, std::int32_t& height) const override;
    bool setFullscreen(bool on) override;
    bool windowManaged() const override;
    bool fillDisplay(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void setWindowSize(std::int32_t width, std::int32_t height) override;
    void setBordered(bool bordered) override;
    bool displayBounds(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height) const override;
    bool waitForWindowSize(std::int32_t width, std::int32_t height, std::uint32_t waitMs) override;
    bool windowGone() const override;

private:
    // The X11 driver, and no window manager on the server.
    bool bareX11() const;
    SdlGLContext() = default;
    // On the offscreen driver: a surface of the window's size in place of
    // the one drawn so far, when the size differs (takeNewSizeAtSwap).
    void followWindowSize();
    SDL_Window* window_ = nullptr;
    void* surface_ = nullptr;  // the surface made by followWindowSize, or null
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    bool watched_ = false;  // its X11 window is watched for being destroyed
};

}  // namespace platform
