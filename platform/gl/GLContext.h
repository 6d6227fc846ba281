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
    // Unique per context in the process; textures remember the context they belong to.
    std::uint64_t id() const { return id_; }
    bool makeCurrent();
    void swap();
    void drawableSize(std::int32_t& width, std::int32_t& height) const;
    bool setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // The version text of the driver.
    std::string description() const;

private:
    GLContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool fullscreen_ = false;
    bool ownsVideo_ = false;
    std::uint64_t id_ = 0;
};

}  // namespace platform
