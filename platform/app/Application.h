#pragma once
// The application: identity, the window (or a headless stand-in), the stage, the
// frame loop and the dispatch of system events as platform events on the stage.
//
// Two back ends (AppHost.h), picked in code:
//  - Sdl (app/sdl): a real window with a GL context (GLContext) and the real
//    clock. Where no window can be opened because there is no display,
//    create() traces why and fails.
//  - Headless (app/headless): a manual clock: advance(ms) runs every frame
//    that falls due. No window, or - after useOffscreenGL(true) - a hidden GL
//    context on the window system's offscreen driver, so frames are really
//    rendered and can be read back.
// Both take the system's events from its queue, before each frame or by
// pumpEvents(); tests hand them one directly through the event source's own
// header (app/sdl/SdlEventSource.h).
//
// Each frame, on the main thread: system events are dispatched, the main-thread
// queue is drained, "enterFrame" is dispatched on the stage, and the stage is
// rendered (cleared to its background colour) by the Renderer, or by the render
// hook when one is set, then presented. A frame in which nothing drawn changed
// (see FrameSignature) is neither drawn nor presented; one that changed only
// some boxes is drawn and presented only inside them where the GL context can
// show a part of a frame; the window is drawn whole again after it is exposed,
// resized or changes its display state.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include "platform/app/AppHost.h"
#include "platform/display/FrameSignature.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Renderer.h"
#include "platform/system/Clock.h"
#include "runtime/Object.h"

namespace platform {

enum class AppBackend { Sdl, Headless };

// Window flags of the application configuration.
namespace windowflag {
inline constexpr std::uint32_t FULLSCREEN = 1, BORDERLESS = 2, RESIZABLE = 4, HARDWARE = 8, VSYNC = 16,
                               HW_AA = 32, HW_AA_HIRES = 64, ALLOW_SHADERS = 128, REQUIRE_SHADERS = 256,
                               DEPTH_BUFFER = 512, STENCIL_BUFFER = 1024;
}

struct AppIdentity {
    std::string company;
    std::string file;
    std::string packageId;
    std::string version;
};

struct WindowConfig {
    int width = 640;
    int height = 480;
    double frameRate = 65.0;
    std::uint32_t background = 0x000000;
    std::uint32_t flags = windowflag::HARDWARE | windowflag::VSYNC | windowflag::ALLOW_SHADERS;
    std::string title;
};

// Registers the classes of the application layer by name: the input events, the
// swipe event and detector, the debug overlay. The Application constructor calls it.
void registerAppClasses();

// Typical entry:
//
//   int main() {
//       return platform::Application::runGuarded([] {
//           platform::Application app(platform::AppBackend::Sdl);
//           app.setPackage("Quarvel", "Vextorra", "com.quarvel.vextorra", "1.6");
//           platform::WindowConfig c;            // 640 x 480, 65 fps, flags 152
//           c.title = "Vextorra";
//           if (!app.create([&] { /* add the document class to app.root() */ }, c)) return 1;
//           return app.run();
//       });
//   }
class Application {
public:
    explicit Application(AppBackend backend);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // The application being run (the last one constructed and not yet destroyed).
    static Application* current();

    AppBackend backend() const { return backend_; }

    // Identity; also names the local-storage folder (company, file).
    void setPackage(std::string company, std::string file, std::string packageId, std::string version);
    const AppIdentity& identity() const { return identity_; }

    // Opens the window and the stage, then calls onReady once on this thread.
    // False (with the reason traced) when the window cannot be opened.
    bool create(std::function<void()> onReady, const WindowConfig& config);
    bool created() const { return created_; }
    // Why create() failed (empty when it did not).
    const std::string& failure() const { return failure_; }
    // The message for a run that has no display to open a window on: names
    // the display tried and the variable to set.
    static std::string noDisplayText();
    // How long a switch to full screen waits for the window manager to give
    // the window the screen's size before the next frame is drawn; past it
    // (or at once where no window manager runs) the window is made a
    // borderless one covering the screen, and waits that much more for it.
    static constexpr std::uint32_t FULL_SCREEN_WAIT_MS = 1000;
    static constexpr std::uint32_t FILL_WAIT_MS = 250;
    const WindowConfig& config() const { return config_; }

    const runtime::Ref<Stage>& stage() const { return stage_; }
    // The root container on the stage that the program's display objects go into.
    const runtime::Ref<Sprite>& root() const { return root_; }

    // Headless only, before create(): render into a hidden GL context (needs
    // the window system's offscreen video driver). create() fails when no
    // context can be made.
    void useOffscreenGL(bool on) { offscreenGL_ = on; }

    // Sdl: runs frames at the frame rate until exit() or the window closes; gives
    // the exit code. Headless: runs frames on the manual clock until exit() is
    // called, for at most maxMs of clock time (a safety bound for tests).
    int run(double maxMs = 60000);

    // Headless: moves the manual clock forward, running each frame that falls due
    // on the way; gives how many ran.
    int advance(double ms);
    // The manual clock of the headless back end (null for Sdl).
    ManualClock* manualClock() { return host_->manualClock(); }
    const Clock& clock() const { return host_->clock(); }

    // Takes every event in the system's queue and dispatches it.
    void pumpEvents();
    // The back ends, for the back ends' own headers.
    AppHost& host() { return *host_; }
    EventSource& events() { return *events_; }

    // Runs one frame now (main-thread queue, "enterFrame", render).
    void frame();
    std::int64_t frameCount() const { return frames_; }
    // Frames drawn and presented (a frame that changed nothing is not).
    std::int64_t framesDrawn() const { return framesDrawn_; }
    // Of those, the frames drawn and shown only where they changed.
    std::int64_t partFramesDrawn() const { return partFramesDrawn_; }
    // The boxes the last part frame drew and presented.
    const std::vector<Rectangle>& lastPartBoxes() const { return regions_; }
    // The next frame is drawn whatever changed.
    void redrawNextFrame() { drawn_.invalidate(); }
    // The window system showed the window again (its contents may be lost):
    // the next frame is drawn whole, at the size the window has now.
    void windowExposed();

    // Render hook in place of the Renderer: draws the stage into the current framebuffer.
    void setRenderHook(std::function<void(Stage&)> render) { render_ = std::move(render); }
    // The GL context and renderer (null without GL).
    GLContext* glContext() const { return host_->gl(); }
    Renderer* renderer() const { return renderer_.get(); }

    void exit(int code = 0);
    bool exiting() const { return exiting_; }
    int exitCode() const { return exitCode_; }

    // Mouse position on the stage.
    double mouseX() const { return events_->mouseX(); }
    double mouseY() const { return events_->mouseY(); }

    // Window has focus (focus events update it).
    bool active() const { return active_; }

    // What the event source reports of the window: it got or lost the focus
    // ("activate" or "deactivate" on the stage when that changes), changed
    // its size, or went away from outside (a close request).
    void windowFocus(bool gained);
    void windowResized();
    void windowLost();

    // Runs the program entry; an exception that escapes it is shown in a message
    // box titled "Error" (stderr only where there is no display) and gives 1.
    static int runGuarded(const std::function<int()>& entry);
    static void showError(const std::string& message);

private:
    void applyDisplayState(const std::string& state);
    void reachFullScreen();
    void updateStageSize();
    double frameInterval() const;
    double dueTime(std::int64_t frame) const;

    AppBackend backend_;
    AppIdentity identity_;
    WindowConfig config_;
    std::unique_ptr<AppHost> host_;
    std::unique_ptr<EventSource> events_;
    runtime::Ref<Stage> stage_;
    runtime::Ref<Sprite> root_;
    std::function<void(Stage&)> render_;
    std::unique_ptr<Renderer> renderer_;
    bool offscreenGL_ = false;
    bool created_ = false;
    bool exiting_ = false;
    bool active_ = true;
    int exitCode_ = 0;
    std::string failure_;
    std::int64_t frames_ = 0;
    static constexpr std::int64_t kTrimFrame = 120;  // the frame that hands freed heap back
    std::int64_t framesDrawn_ = 0;
    std::int64_t partFramesDrawn_ = 0;
    FrameSignature drawn_;
    std::vector<Rectangle> regions_;
    std::int32_t drawableWidth_ = 0, drawableHeight_ = 0;
    // Frames still to be drawn whole and shown by a swap, whatever changed,
    // each at the window's size asked again. A window's back buffer takes a
    // new size only at the swap after it changed: the frame right after a
    // size change may go to a buffer of the old size, so the one after it
    // is drawn whole too.
    int wholeFramesDue_ = 0;
    static constexpr int kWholeFramesAfterResize = 2;
    void drawWholeAfterResize();
    // Frame k is due at baseTime_ + (k - baseFrame_) * interval.
    std::int64_t baseFrame_ = 0;
    double baseTime_ = 0;
    Application* previous_ = nullptr;
};

}  // namespace platform
