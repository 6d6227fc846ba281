/*
 * Draws display objects into an offscreen framebuffer and hands the pixels back to a test. The GL
 * context is made at the first request and shared by each FrameReader, which owns its own renderer
 * and render target. Without a context no renderer is made, and read() returns an empty vector.
 */
#include "tests/support/OffscreenGL.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

namespace {

std::unique_ptr<platform::GLContext> makeContext() {
    // Only the context is made on the offscreen driver: the rest of the tests
    // keep the driver they chose.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::GLContextOptions o;
    o.width = 64;
    o.height = 64;
    o.title = "Tests";
    o.visible = false;
    o.vsync = false;
    std::unique_ptr<platform::GLContext> context = platform::GLContext::create(o);
    if (saved) setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    return context;
}

}  // namespace

platform::GLContext* sharedGLContext() {
    // Made once: a null result is kept as well, so a failed creation is not tried again.
    static const std::unique_ptr<platform::GLContext> context = makeContext();
    return context.get();
}

FrameReader::FrameReader() {
    if (platform::GLContext* context = sharedGLContext()) renderer_ = std::make_unique<platform::Renderer>(*context);
}

FrameReader::~FrameReader() {
    // The target goes before the renderer that drew into it.
    target_.reset();
    renderer_.reset();
}

std::vector<std::uint32_t> FrameReader::read(platform::DisplayObject& root, std::int32_t width, std::int32_t height,
                                             std::uint32_t background) {
    if (!ok() || width <= 0 || height <= 0) return {};
    sharedGLContext()->makeCurrent();
    // The target is reused while the size stays the same and replaced when it changes.
    if (!target_ || target_->width() != width || target_->height() != height)
        target_ = platform::RenderTarget::create(width, height);
    if (!target_) return {};
    renderer_->render(root, target_.get(), background);
    return renderer_->readPixels(0, 0, width, height);
}

}  // namespace testsupport
