#pragma once
// An SDL window with an OpenGL context: desktop GL 2.1 (compatibility) first,
// OpenGL ES 2.0 when that fails. Works on SDL's "offscreen" video driver (EGL,
// no display server). Creation failure is traced and gives null.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

struct GLContextOptions {
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::string title = "Quarvel";
    bool visible = true;
    bool fullscreen = false;  // desktop full screen
    bool vsync = true;
    bool resizable = false;
    // Which kinds of context to try, in order.
    enum class Api { Auto, DesktopOnly, ESOnly } api = Api::Auto;
};

class GLContext {
public:
    static std::unique_ptr<GLContext> create(const GLContextOptions& options = {});
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    SDL_Window* window() const { return window_; }
    // True for an OpenGL ES context.
    bool isES() const { return es_; }
    // Bits of the window's own stencil buffer (0: none).
    int stencilBits() const { return stencilBits_; }
    // Unique per context in the process; textures remember the context they belong to.
    std::uint64_t id() const { return id_; }
    bool makeCurrent();
    void swap();
    // Whether a frame drawn only inside some boxes of the back buffer can be
    // shown by presentPart: the window system copies a part of the back
    // buffer to the window (GLX_MESA_copy_sub_buffer), or the surface is
    // what shows and keeps its pixels (SDL's offscreen driver draws into a
    // pbuffer, which a swap leaves alone).
    bool presentsParts() const { return parts_ != Parts::None; }
    // Whether the surface drawn is the one that shows (the pbuffer above), so
    // that pixels drawn outside the boxes presented show too.
    bool drawsWhatShows() const { return parts_ == Parts::Kept; }
    // For tests: from now on only the boxes presented count as shown, as on a
    // window shown from its back buffer (what is drawn around them is not).
    void showOnlyPresentedBoxes() {
        if (parts_ == Parts::Kept) parts_ = Parts::CopyFromBack;
    }
    // Shows the box x, y, width x height (pixels, rows from the top) of the
    // back buffer; the rest of the window keeps what it showed.
    void presentPart(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The window's size as the window system has it (on X11 the server's
    // answer, not SDL's figure, which follows its own requests).
    void windowSize(std::int32_t& width, std::int32_t& height) const;
    // The size of the window's framebuffer, in pixels.
    void drawableSize(std::int32_t& width, std::int32_t& height) const;
    // The size drawableSize() answered last, without asking again (asking
    // is a round trip to the window system); asks when it never answered.
    void lastDrawableSize(std::int32_t& width, std::int32_t& height) const;
    // Desktop full screen on and off. Off also ends a fill (below): the border
    // comes back and the window is centred again.
    bool setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Whether a window manager can answer a full-screen request: false on a
    // bare X server and on SDL's offscreen and dummy drivers.
    bool windowManaged() const;
    // Full screen without the window manager: leaves SDL's full-screen state
    // and makes the window a borderless one covering the given bounds.
    bool fillDisplay(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    bool filling() const { return filling_; }
    // The version text of the driver.
    std::string description() const;
    // The window is gone from the window system (destroyed from outside):
    // the destructor asks nothing of it, not even to go (SDL and the GL
    // driver would wait for the server to answer about it), and leaves the
    // context and the window to the end of the process.
    void abandon() { abandoned_ = true; }
    bool abandoned() const { return abandoned_; }

private:
    GLContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    int stencilBits_ = 0;
    bool fullscreen_ = false;
    bool filling_ = false;
    bool ownsVideo_ = false;
    bool abandoned_ = false;
    enum class Parts { None, CopyFromBack, Kept } parts_ = Parts::None;
    mutable std::int32_t lastWidth_ = -1, lastHeight_ = -1;
    std::uint64_t id_ = 0;
};

}  // namespace platform
