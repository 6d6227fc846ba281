#pragma once
// GL for tests: one hidden context for the whole test process, made on SDL's
// "offscreen" video driver (EGL on Mesa, no display server) when first asked
// for, and frames drawn on it and read back as pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"

namespace testsupport {

// The process's offscreen context; null where the machine has none.
platform::GLContext* sharedGLContext();

// A renderer on the shared context for the life of the object. While it
// exists it also serves BitmapData.draw, as the application's renderer does.
class FrameReader {
public:
    FrameReader();
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // False without a context or when the renderer could not start.
    bool ok() const { return renderer_ && renderer_->ok(); }
    platform::Renderer& renderer() { return *renderer_; }

    // `root` drawn into a width x height framebuffer cleared to `background`:
    // straight-alpha 0xAARRGGBB, rows from the top. Empty when not ok().
    std::vector<std::uint32_t> read(platform::DisplayObject& root, std::int32_t width, std::int32_t height,
                                    std::uint32_t background = 0xFF000000u);

private:
    std::unique_ptr<platform::Renderer> renderer_;
    std::unique_ptr<platform::RenderTarget> target_;
};

}  // namespace testsupport
