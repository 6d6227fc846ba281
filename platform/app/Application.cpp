#include "platform/app/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/debug/StatsOverlay.h"
#include "platform/gesture/SwipeDetector.h"
#include "platform/gl/sdl/GLContextX11.h"
#include "platform/input/InputEvents.h"
#include "platform/storage/StorageRecord.h"
#include "platform/system/Capabilities.h"
#include "platform/system/System.h"
#include "runtime/Trace.h"

namespace platform {

namespace {
Application* currentApp = nullptr;

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

void registerAppClasses() {
    registerInputClasses();
    SwipeEvent::staticClass();
    SwipeDetector::staticClass();
    StatsOverlay::staticClass();
}

Application::Application(AppBackend backend) : backend_(backend), previous_(currentApp) {
    if (backend_ == AppBackend::Headless) {
        manual_ = std::make_unique<ManualClock>();
        clock_ = manual_.get();
    } else {
        real_ = std::make_unique<RealClock>();
        clock_ = real_.get();
    }
    currentApp = this;
    System::setClock(clock_);
    System::setExitHandler([this](int code) { exit(code); });
    registerAppClasses();
}

Application::~Application() {
    input_.joysticks().closeAll();
    if (stage_) stage_->displayStateHandler = nullptr;
    // A window destroyed from outside is not touched again: SDL would wait
    // for the server's word on it (hiding it, unbinding its GL context) for
    // ever. Its context, the window and SDL's video stay to the process end.
    if (gl_ && watching_ && x11::windowLost()) gl_->abandon();
    const bool abandoned = gl_ && gl_->abandoned();
    if (watching_ && !abandoned) x11::watchForLostWindow(nullptr);
    renderer_.reset();
    gl_.reset();
    const std::uint32_t systems = abandoned ? sdlSystems_ & ~static_cast<std::uint32_t>(SDL_INIT_VIDEO) : sdlSystems_;
    if (systems) SDL_QuitSubSystem(systems);
    currentApp = previous_;
    if (currentApp) {
        System::setClock(&currentApp->clock());
        Application* app = currentApp;
        System::setExitHandler([app](int code) { app->exit(code); });
    } else {
        System::setClock(nullptr);
        System::setExitHandler(nullptr);
    }
}

Application* Application::current() { return currentApp; }

void Application::setPackage(std::string company, std::string file, std::string packageId, std::string version) {
    identity_ = {std::move(company), std::move(file), std::move(packageId), std::move(version)};
    LocalStorage::setIdentity(identity_.company, identity_.file);
}

double Application::frameInterval() const {
    return config_.frameRate > 0 ? 1000.0 / config_.frameRate : 0.0;
}

double Application::dueTime(std::int64_t frame) const {
    if (config_.frameRate <= 0) return baseTime_;
    return baseTime_ + static_cast<double>(frame - baseFrame_) * 1000.0 / config_.frameRate;
}

bool Application::openGL(bool visible) {
    GLContextOptions o;
    o.width = config_.width;
    o.height = config_.height;
    o.title = config_.title;
    o.visible = visible;
    o.fullscreen = (config_.flags & windowflag::FULLSCREEN) != 0;
    o.vsync = (config_.flags & windowflag::VSYNC) != 0;
    o.resizable = (config_.flags & windowflag::RESIZABLE) != 0;
    gl_ = GLContext::create(o);
    if (!gl_) return false;
    if (visible) {
        x11::watchForLostWindow(gl_->window());
        watching_ = true;
    }
    if (config_.flags & windowflag::BORDERLESS) SDL_SetWindowBordered(gl_->window(), SDL_FALSE);
    renderer_ = std::make_unique<Renderer>(*gl_);
    if (!renderer_->ok()) QTRACE("The renderer could not start: frames are not drawn");
    return true;
}

std::string Application::noDisplayText() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string where;
    if (display && *display) where = "the X display \"" + std::string(display) + "\" could not be opened";
    if (wayland && *wayland)
        where += (where.empty() ? "" : " and ") + ("the Wayland display \"" + std::string(wayland) + "\" could not be opened");
    if (where.empty()) where = "DISPLAY (or WAYLAND_DISPLAY) is not set";
    return "no display is available: " + where +
           "; set DISPLAY to the X display to use (for example :0), or run with --headless";
}

bool Application::openWindow() {
    std::uint32_t wanted = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(wanted) != 0) {
        failure_ = "Cannot open a window: " + noDisplayText() + " (" + SDL_GetError() + ")";
        QTRACE(failure_);
        return false;
    }
    sdlSystems_ = wanted;
    // SDL's dummy and offscreen drivers show nothing: only run on them when asked to.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if ((name == "dummy" || name == "offscreen") && !envSet("SDL_VIDEODRIVER")) {
        failure_ = "Cannot open a window: " + noDisplayText() + " (SDL fell back to its \"" + name + "\" driver)";
        QTRACE(failure_);
        return false;
    }
    if (!openGL(true)) {
        failure_ = std::string("Cannot open a window: ") + SDL_GetError();
        QTRACE(failure_);
        return false;
    }
    return true;
}

bool Application::create(std::function<void()> onReady, const WindowConfig& config) {
    if (created_) {
        QTRACE("The application window exists already");
        return false;
    }
    config_ = config;
    if (backend_ == AppBackend::Sdl) {
        if (!openWindow()) return false;
    } else {
        std::uint32_t wanted = SDL_INIT_EVENTS | SDL_INIT_JOYSTICK;
        if (SDL_InitSubSystem(wanted) == 0) sdlSystems_ = wanted;
        else QTRACE(std::string("SDL events unavailable: ") + SDL_GetError());
        if (offscreenGL_ && !openGL(false)) {
            QTRACE("No offscreen GL context (is SDL_VIDEODRIVER=offscreen set?)");
            return false;
        }
    }
    stage_ = runtime::make<Stage>();
    stage_->frameRate = config_.frameRate;
    stage_->color = config_.background & 0xFFFFFF;
    stage_->stageWidth = config_.width;
    stage_->stageHeight = config_.height;
    if (config_.flags & windowflag::FULLSCREEN) stage_->setDisplayState(Stage::FULL_SCREEN);
    stage_->displayStateHandler = [this](const std::string& state) { applyDisplayState(state); };
    root_ = runtime::make<Sprite>();
    stage_->addChild(root_);
    updateStageSize();
    input_.joysticks().openAttached();
    created_ = true;
    baseFrame_ = 0;
    baseTime_ = clock_->now();  // the first frame is due one interval from now
    if (onReady) onReady();
    return true;
}

void Application::updateStageSize() {
    int w = config_.width, h = config_.height;
    int ww = w, wh = h;
    if (gl_) {
        gl_->windowSize(ww, wh);
        gl_->drawableSize(w, h);
    } else if (stage_ && stage_->displayState() != Stage::NORMAL) {
        // Headless full screen takes the screen's size.
        w = ww = static_cast<int>(Capabilities::screenResolutionX());
        h = wh = static_cast<int>(Capabilities::screenResolutionY());
    }
    input_.setViewport(ww, wh, w, h);
    drawableWidth_ = w;
    drawableHeight_ = h;
    if (!stage_ || (stage_->stageWidth == w && stage_->stageHeight == h)) return;
    stage_->stageWidth = w;
    stage_->stageHeight = h;
    Event resize(Event::RESIZE);
    stage_->dispatchEvent(resize);
}

void Application::applyDisplayState(const std::string& state) {
    drawn_.invalidate();
    if (gl_) {
        bool full = state != Stage::NORMAL;
        if (!gl_->setFullscreen(full)) QTRACE("Could not change the display state to " + state);
        else if (full) reachFullScreen();
        if (!full) SDL_SetWindowSize(gl_->window(), config_.width, config_.height);
    }
    updateStageSize();
}

namespace {

bool windowHasSize(const GLContext& gl, int width, int height, std::uint32_t waitMs) {
    const std::uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        gl.windowSize(w, h);
        if (w == width && h == height) return true;
        if (SDL_GetTicks() - start >= waitMs) return false;
        SDL_Delay(5);
    }
}

}  // namespace

void Application::reachFullScreen() {
    // The screen set-up fits the stage to the screen the platform reports:
    // the window has to cover that much.
    const int width = static_cast<int>(Capabilities::screenResolutionX());
    const int height = static_cast<int>(Capabilities::screenResolutionY());
    // A window manager resizes the window some time after it is asked to:
    // until then a frame would be drawn at the old size. Without one nobody
    // answers the request, and the window is made to cover the screen itself.
    const bool managed = gl_->windowManaged();
    if (managed && windowHasSize(*gl_, width, height, FULL_SCREEN_WAIT_MS)) return;
    if (!managed && windowHasSize(*gl_, width, height, 0)) return;
    SDL_Rect bounds{0, 0, width, height};
    const int display = SDL_GetWindowDisplayIndex(gl_->window());
    if (display >= 0) SDL_GetDisplayBounds(display, &bounds);
    int w = 0, h = 0;
    gl_->windowSize(w, h);
    QTRACE(std::string(managed ? "The window manager left the window at " : "No window manager: the window is ") +
           std::to_string(w) + " x " + std::to_string(h) + "; it covers the screen (" + std::to_string(width) +
           " x " + std::to_string(height) + ") as a borderless window");
    if (gl_->fillDisplay(bounds.x, bounds.y, width, height) && windowHasSize(*gl_, width, height, FILL_WAIT_MS))
        return;
    gl_->windowSize(w, h);
    QTRACE("The window is " + std::to_string(w) + " x " + std::to_string(h) + ", not the screen's " +
           std::to_string(width) + " x " + std::to_string(height) + "; drawing at its size");
}

void Application::dispatchSdl(const SDL_Event& e) {
    if (!stage_) return;
    switch (e.type) {
        case SDL_QUIT:
            exit(0);
            return;
        case SDL_SYSWMEVENT:
            x11::noteSystemEvent(e);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    if (gained == active_) return;
                    active_ = gained;
                    Event ev(gained ? Event::ACTIVATE : Event::DEACTIVATE);
                    stage_->dispatchEvent(ev);
                    return;
                }
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    drawn_.invalidate();
                    updateStageSize();
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    drawn_.invalidate();
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    exit(0);
                    return;
                default:
                    return;
            }
        default:
            input_.handle(e, *stage_);
    }
}

void Application::inject(const SDL_Event& e) { dispatchSdl(e); }

void Application::pumpEvents() {
    if (!sdlSystems_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) dispatchSdl(e);
    // A window destroyed from outside is a close request.
    if (!x11::windowLost()) return;
    if (gl_ && watching_) gl_->abandon();
    if (!exiting_) {
        QTRACE("The window was closed from outside: the game ends");
        exit(0);
    }
}

void Application::frame() {
    if (!stage_) return;
    ++frames_;
    MainThreadQueue::drain();
    Event enter(Event::ENTER_FRAME);
    stage_->dispatchEvent(enter);
    if (render_) {
        render_(*stage_);
    } else if (renderer_ && renderer_->ok()) {
        const std::uint32_t clear = 0xFF000000u | (stage_->color & 0xFFFFFF);
        // The window still shows the last frame drawn. (Its size as last
        // asked: asking the window system every frame costs a round trip.)
        if (!drawn_.changed(*stage_, drawableWidth_, drawableHeight_, clear)) return;
        gl_->makeCurrent();
        if (!drawn_.whole() && gl_->presentsParts()) {
            // Only the boxes where this frame differs from the last one are
            // drawn and shown.
            const std::vector<FrameSignature::Box>& boxes = drawn_.damage();
            if (boxes.empty()) return;
            regions_.clear();
            for (const FrameSignature::Box& b : boxes) regions_.emplace_back(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            renderer_->render(*stage_, nullptr, clear, regions_);
            for (const FrameSignature::Box& b : boxes) gl_->presentPart(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            ++framesDrawn_;
            ++partFramesDrawn_;
            return;
        }
        renderer_->render(*stage_, nullptr, clear);
    }
    if (gl_) gl_->swap();
    ++framesDrawn_;
}

int Application::advance(double ms) {
    if (!manual_) {
        QTRACE("advance() needs the headless back end");
        return 0;
    }
    double target = manual_->now() + std::max(0.0, ms);
    int ran = 0;
    std::int64_t next = frames_ + 1;
    while (created_ && !exiting_ && dueTime(next) <= target) {
        manual_->set(dueTime(next));
        pumpEvents();
        if (exiting_) break;
        frame();
        ++ran;
        next = frames_ + 1;
    }
    manual_->set(std::max(manual_->now(), target));
    return ran;
}

int Application::run(double maxMs) {
    if (!created_) return exitCode_ != 0 ? exitCode_ : 1;
    if (manual_) {
        double end = manual_->now() + maxMs;
        while (!exiting_ && manual_->now() < end) advance(std::max(frameInterval(), 1.0));
        return exitCode_;
    }
    while (!exiting_) {
        const std::int64_t next = frames_ + 1;
        const double due = dueTime(next);
        if (const double now = clock_->now(); now + 0.5 < due) {
            // One sleep to the frame's time (at least half a millisecond away
            // here): a zero delay would only yield and spin.
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(due - now));
            continue;
        }
        // The window system is polled once a frame, just before it: what
        // came in meanwhile is what the frame sees.
        pumpEvents();
        if (exiting_) break;
        // Fell far behind (a long frame, a debugger stop): pace from now on.
        if (const double now = clock_->now(); now - due > 4 * frameInterval()) {
            baseFrame_ = next;
            baseTime_ = now;
        }
        frame();
    }
    return exitCode_;
}

void Application::exit(int code) {
    exiting_ = true;
    exitCode_ = code;
}

void Application::showError(const std::string& message) {
    std::cerr << "Error: " << message << "\n";
    bool display = envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) display = false;
    if (!display) return;
    SDL_Window* parent = currentApp ? currentApp->window() : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", message.c_str(), parent);
}

int Application::runGuarded(const std::function<int()>& entry) {
    try {
        return entry();
    } catch (const std::exception& e) {
        showError(e.what());
    } catch (...) {
        showError("unknown exception");
    }
    return 1;
}

}  // namespace platform
