// The application's window on SDL: SDL's video, a visible window with its GL
// context, watched for being destroyed from outside, and the real clock.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/AppHost.h"
#include "platform/app/Application.h"
#include "platform/gl/sdl/GLContextX11.h"
#include "platform/gl/sdl/SdlGLContext.h"
#include "platform/system/Clock.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

class SdlWindowHost final : public AppHost {
public:
    const Clock& clock() const override { return clock_; }

    bool open(const WindowConfig& config, bool, EventSource& events, std::string& failure) override {
        std::string why;
        if (!events.start(true, why)) {
            failure = "Cannot open a window: " + Application::noDisplayText() + " (" + why + ")";
            QTRACE(failure);
            return false;
        }
        // SDL's dummy and offscreen drivers show nothing: only run on them when asked to.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if ((name == "dummy" || name == "offscreen") && !envSet("SDL_VIDEODRIVER")) {
            failure = "Cannot open a window: " + Application::noDisplayText() + " (SDL fell back to its \"" + name +
                      "\" driver)";
            QTRACE(failure);
            return false;
        }
        gl_ = SdlGLContext::open(contextOptions(config, true));
        if (!gl_) {
            failure = std::string("Cannot open a window: ") + SDL_GetError();
            QTRACE(failure);
            return false;
        }
        // The context watches its window from the moment it is made.
        watching_ = true;
        if (config.flags & windowflag::BORDERLESS && !gl_->windowGone()) gl_->setBordered(false);
        return true;
    }

    GLContext* gl() const override { return gl_.get(); }

    void windowLost() override {
        if (gl_ && watching_) gl_->abandon();
    }

    bool close() override {
        // A window destroyed from outside is not touched again: SDL would wait
        // for the server's word on it (hiding it, unbinding its GL context) for
        // ever. Its context, the window and SDL's video stay to the process end.
        if (gl_ && watching_ && x11::windowLost()) gl_->abandon();
        const bool abandoned = gl_ && gl_->abandoned();
        if (watching_ && !abandoned) x11::watchForLostWindow(nullptr);
        return abandoned;
    }

    void releaseGL() override { gl_.reset(); }

private:
    RealClock clock_;
    std::unique_ptr<SdlGLContext> gl_;
    // The window is watched for being destroyed from outside.
    bool watching_ = false;
};

}  // namespace

std::unique_ptr<AppHost> makeWindowHost() { return std::make_unique<SdlWindowHost>(); }

void showErrorBox(const std::string& message, const GLContext* window) {
    bool display = envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) display = false;
    if (!display) return;
    const auto* gl = static_cast<const SdlGLContext*>(window);
    SDL_Window* parent = gl && !gl->abandoned() ? gl->window() : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", message.c_str(), parent);
}

}  // namespace platform
