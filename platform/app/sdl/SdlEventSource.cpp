/*
 * Turns SDL's event queue into calls on the Application and an InputRouter. A successful start
 * records the subsystems it initialised in systems_; pump drains the queue while that is nonzero,
 * and stop quits what is recorded and clears it. dispatch routes one event: quit, focus, size and
 * exposure go to the application, and a type it does not name goes to the router with the stage.
 * injectSdlEvent enters at dispatch, past the queue.
 */
#include "platform/app/sdl/SdlEventSource.h"

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/gl/sdl/GLContextX11.h"
#include "platform/gl/sdl/SdlGLContext.h"
#include "platform/input/sdl/InputRouter.h"

namespace platform {

namespace {

class SdlEventSource final : public EventSource {
public:
    bool start(bool withVideo, std::string& why) override {
        const std::uint32_t wanted =
            withVideo ? SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS : SDL_INIT_EVENTS | SDL_INIT_JOYSTICK;
        if (SDL_InitSubSystem(wanted) != 0) {
            why = SDL_GetError();
            return false;
        }
        // Recorded after success, so a failed start leaves nothing new for stop to quit.
        systems_ = wanted;
        return true;
    }

    void stop(bool keepVideo) override {
        // SDL counts the users of each subsystem, so dropping the video bit here leaves video
        // running for a window that must outlive the events. After start(true), stop(true) quits
        // joystick and events; a second stop finds zero and does nothing.
        const std::uint32_t systems = keepVideo ? systems_ & ~static_cast<std::uint32_t>(SDL_INIT_VIDEO) : systems_;
        if (systems) SDL_QuitSubSystem(systems);
        systems_ = 0;
    }

    void openDevices() override { input_.joysticks().openAttached(); }
    void closeDevices() override { input_.joysticks().closeAll(); }

    void pump(Application& app) override {
        if (!systems_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) dispatch(app, e);
        // A window destroyed from outside is a close request.
        if (x11::windowLost()) app.windowLost();
    }

    void setViewport(int windowWidth, int windowHeight, int stageWidth, int stageHeight) override {
        input_.setViewport(windowWidth, windowHeight, stageWidth, stageHeight);
    }
    double mouseX() const override { return input_.mouseX(); }
    double mouseY() const override { return input_.mouseY(); }

    void dispatch(Application& app, const SDL_Event& e) {
        Stage* stage = app.stage().get();
        // Without a stage the event is dropped, a quit request included.
        if (!stage) return;
        switch (e.type) {
            case SDL_QUIT:
                app.exit(0);
                return;
            case SDL_SYSWMEVENT:
                x11::noteSystemEvent(e);
                return;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        app.windowFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                        return;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        app.windowResized();
                        return;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                        app.windowExposed();
                        return;
                    case SDL_WINDOWEVENT_CLOSE:
                        app.exit(0);
                        return;
                    default:
                        return;
                }
            default:
                input_.handle(e, *stage);
        }
    }

private:
    InputRouter input_;
    std::uint32_t systems_ = 0;
};

}  // namespace

std::unique_ptr<EventSource> makeEventSource() { return std::make_unique<SdlEventSource>(); }

// The cast is unchecked: app.events() must come from makeEventSource. dispatch does not look at
// systems_, so an event gets through before start too.
void injectSdlEvent(Application& app, const SDL_Event& e) { static_cast<SdlEventSource&>(app.events()).dispatch(app, e); }

SDL_Window* sdlWindow(const Application& app) {
    // Also unchecked, but a null context stays null through the cast.
    const auto* gl = static_cast<const SdlGLContext*>(app.glContext());
    return gl && !gl->abandoned() ? gl->window() : nullptr;
}

}  // namespace platform
