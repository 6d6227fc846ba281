#pragma once
// A window with an OpenGL context: desktop GL 2.1 (compatibility) first,
// OpenGL ES 2.0 when that fails. A hidden one works without a display server
// where the window system offers an offscreen driver (EGL). Creation failure
// is traced and gives null. The window system's side is a back end
// (gl/sdl/SdlGLContext.h); what the renderer and the application ask of a
// context is here.

#include <cstdint>
#include <memory>
#include <string>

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
    // A context of the window system's back end.
    static std::unique_ptr<GLContext> create(const GLContextOptions& options = {});
    virtual ~GLContext() = default;
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // True for an OpenGL ES context.
    bool isES() const { return es_; }
    // Bits of the window's own stencil buffer (0: none).
    int stencilBits() const { return stencilBits_; }
    // Unique per context in the process; textures remember the context they belong to.
    std::uint64_t id() const { return id_; }
    virtual bool makeCurrent() = 0;
    virtual void swap() = 0;
    // Whether a frame drawn only inside some boxes of the back buffer can be
    // shown by presentPart: the window system copies a part of the back
    // buffer to the window (GLX_MESA_copy_sub_buffer), or the surface is
    // what shows and keeps its pixels (an offscreen driver draws into a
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
    // For tests: from now on the surface takes the window's size at the
    // first swap after the window changed it, starting black, as a window's
    // back buffer does on X11 (the offscreen driver's surface keeps the size
    // its window was made with otherwise).
    void takeNewSizeAtSwap() { newSizeAtSwap_ = true; }
    // Shows the box x, y, width x height (pixels, rows from the top) of the
    // back buffer; the rest of the window keeps what it showed.
    virtual void presentPart(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    // The window's size as the window system has it (on X11 the server's
    // answer, not the toolkit's figure, which follows its own requests).
    virtual void windowSize(std::int32_t& width, std::int32_t& height) const = 0;
    // The size of the window's framebuffer, in pixels.
    virtual void drawableSize(std::int32_t& width, std::int32_t& height) const = 0;
    // The size drawableSize() answered last, without asking again (asking
    // is a round trip to the window system); asks when it never answered.
    void lastDrawableSize(std::int32_t& width, std::int32_t& height) const;
    // Desktop full screen on and off. Off also ends a fill (below): the border
    // comes back and the window is centred again.
    virtual bool setFullscreen(bool on) = 0;
    bool fullscreen() const { return fullscreen_; }
    // Whether a window manager can answer a full-screen request: false on a
    // bare X server and on the offscreen and dummy drivers.
    virtual bool windowManaged() const = 0;
    // Full screen without the window manager: leaves the full-screen state
    // and makes the window a borderless one covering the given bounds.
    virtual bool fillDisplay(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    bool filling() const { return filling_; }
    // The window's size asked for (the window system may answer later).
    virtual void setWindowSize(std::int32_t width, std::int32_t height) = 0;
    // With or without the window's border.
    virtual void setBordered(bool bordered) = 0;
    // The bounds of the display the window is on; false (and nothing set)
    // when the window system does not tell.
    virtual bool displayBounds(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height) const = 0;
    // Takes the window system's events until the window is width x height,
    // for at most waitMs; whether it got there.
    virtual bool waitForWindowSize(std::int32_t width, std::int32_t height, std::uint32_t waitMs) = 0;
    // The version text of the driver.
    std::string description() const;
    // The window is gone from the window system (destroyed from outside):
    // the destructor asks nothing of it, not even to go (the window system
    // and the GL driver would wait for the server to answer about it), and
    // leaves the context and the window to the end of the process.
    void abandon() { abandoned_ = true; }
    bool abandoned() const { return abandoned_; }
    // Whether the window is gone: abandoned, or found destroyed from outside
    // (the window system's events are not taken for it).
    virtual bool windowGone() const { return abandoned_; }

protected:
    GLContext() = default;
    enum class Parts { None, CopyFromBack, Kept };
    bool es_ = false;
    int stencilBits_ = 0;
    bool fullscreen_ = false;
    bool filling_ = false;
    bool abandoned_ = false;
    bool newSizeAtSwap_ = false;
    Parts parts_ = Parts::None;
    mutable std::int32_t lastWidth_ = -1, lastHeight_ = -1;
    std::uint64_t id_ = 0;
};

}  // namespace platform
