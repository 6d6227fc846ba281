#include "platform/app/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/display/BitmapData.h"
#include "platform/debug/StatsOverlay.h"
#include "platform/gesture/SwipeDetector.h"
#include "platform/input/InputEvents.h"
#include "platform/storage/StorageRecord.h"
#include "platform/system/Capabilities.h"
#include "platform/system/System.h"
#include "runtime/Trace.h"

namespace platform {

namespace {
Application* currentApp = nullptr;
}  // namespace

void registerAppClasses() {
    registerInputClasses();
    SwipeEvent::staticClass();
    SwipeDetector::staticClass();
    StatsOverlay::staticClass();
}

Application::Application(AppBackend backend)
    : backend_(backend),
      host_(backend == AppBackend::Sdl ? makeWindowHost() : makeHeadlessHost()),
      events_(makeEventSource()),
      previous_(currentApp) {
    currentApp = this;
    System::setClock(&host_->clock());
    System::setExitHandler([this](int code) { exit(code); });
    registerAppClasses();
}

Application::~Application() {
    events_->closeDevices();
    if (stage_) stage_->displayStateHandler = nullptr;
    const bool abandoned = host_->close();
    renderer_.reset();
    host_->releaseGL();
    events_->stop(abandoned);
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

GLContextOptions contextOptions(const WindowConfig& config, bool visible) {
    GLContextOptions o;
    o.width = config.width;
    o.height = config.height;
    o.title = config.title;
    o.visible = visible;
    o.fullscreen = (config.flags & windowflag::FULLSCREEN) != 0;
    o.vsync = (config.flags & windowflag::VSYNC) != 0;
    o.resizable = (config.flags & windowflag::RESIZABLE) != 0;
    return o;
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

bool Application::create(std::function<void()> onReady, const WindowConfig& config) {
    if (created_) {
        QTRACE("The application window exists already");
        return false;
    }
    config_ = config;
    if (!host_->open(config_, offscreenGL_, *events_, failure_)) return false;
    if (GLContext* gl = host_->gl(); gl && gl->windowGone()) {
        // Destroyed while it was made: the run ends before anything starts.
        windowLost();
        return false;
    }
    if (GLContext* gl = host_->gl()) {
        renderer_ = std::make_unique<Renderer>(*gl);
        if (!renderer_->ok()) QTRACE("The renderer could not start: frames are not drawn");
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
    events_->openDevices();
    created_ = true;
    baseFrame_ = 0;
    baseTime_ = host_->clock().now();  // the first frame is due one interval from now
    if (onReady) onReady();
    return true;
}

void Application::updateStageSize() {
    int w = config_.width, h = config_.height;
    int ww = w, wh = h;
    if (GLContext* gl = host_->gl()) {
        gl->windowSize(ww, wh);
        gl->drawableSize(w, h);
    } else if (stage_ && stage_->displayState() != Stage::NORMAL) {
        // Headless full screen takes the screen's size.
        w = ww = static_cast<int>(Capabilities::screenResolutionX());
        h = wh = static_cast<int>(Capabilities::screenResolutionY());
    }
    events_->setViewport(ww, wh, w, h);
    drawableWidth_ = w;
    drawableHeight_ = h;
    if (!stage_ || (stage_->stageWidth == w && stage_->stageHeight == h)) return;
    stage_->stageWidth = w;
    stage_->stageHeight = h;
    Event resize(Event::RESIZE);
    stage_->dispatchEvent(resize);
}

void Application::drawWholeAfterResize() {
    drawn_.invalidate();
    wholeFramesDue_ = kWholeFramesAfterResize;
}

void Application::applyDisplayState(const std::string& state) {
    drawWholeAfterResize();
    if (GLContext* gl = host_->gl(); gl && gl->windowGone()) {
        windowLost();
        return;
    }
    if (GLContext* gl = host_->gl()) {
        bool full = state != Stage::NORMAL;
        if (!gl->setFullscreen(full)) QTRACE("Could not change the display state to " + state);
        else if (full) reachFullScreen();
        if (!full && !gl->windowGone()) gl->setWindowSize(config_.width, config_.height);
        if (gl->windowGone()) {
            windowLost();
            return;
        }
    }
    updateStageSize();
}

void Application::reachFullScreen() {
    // The screen set-up fits the stage to the screen the platform reports:
    // the window has to cover that much.
    const int width = static_cast<int>(Capabilities::screenResolutionX());
    const int height = static_cast<int>(Capabilities::screenResolutionY());
    // A window manager resizes the window some time after it is asked to:
    // until then a frame would be drawn at the old size. Without one nobody
    // answers the request, and the window is made to cover the screen itself.
    GLContext& gl = *host_->gl();
    const bool managed = gl.windowManaged();
    if (managed && gl.waitForWindowSize(width, height, FULL_SCREEN_WAIT_MS)) return;
    if (!managed && gl.waitForWindowSize(width, height, 0)) return;
    if (gl.windowGone()) return;
    std::int32_t x = 0, y = 0, displayWidth = width, displayHeight = height;
    gl.displayBounds(x, y, displayWidth, displayHeight);
    int w = 0, h = 0;
    gl.windowSize(w, h);
    QTRACE(std::string(managed ? "The window manager left the window at " : "No window manager: the window is ") +
           std::to_string(w) + " x " + std::to_string(h) + "; it covers the screen (" + std::to_string(width) +
           " x " + std::to_string(height) + ") as a borderless window");
    if (gl.fillDisplay(x, y, width, height) && gl.waitForWindowSize(width, height, FILL_WAIT_MS)) return;
    if (gl.windowGone()) return;
    gl.windowSize(w, h);
    QTRACE("The window is " + std::to_string(w) + " x " + std::to_string(h) + ", not the screen's " +
           std::to_string(width) + " x " + std::to_string(height) + "; drawing at its size");
}

void Application::windowFocus(bool gained) {
    if (!stage_ || gained == active_) return;
    active_ = gained;
    Event ev(gained ? Event::ACTIVATE : Event::DEACTIVATE);
    stage_->dispatchEvent(ev);
}

void Application::windowResized() {
    if (!stage_) return;
    drawWholeAfterResize();
    updateStageSize();
}

void Application::windowExposed() {
    if (!stage_) return;
    drawn_.invalidate();
    wholeFramesDue_ = std::max(wholeFramesDue_, 1);
}

void Application::windowLost() {
    host_->windowLost();
    if (!exiting_) {
        QTRACE("The window was closed from outside: the game ends");
        exit(0);
    }
}

void Application::pumpEvents() { events_->pump(*this); }

void Application::frame() {
    if (!stage_) return;
    ++frames_;
#if defined(__GLIBC__)
    // What loading freed goes back to the system once the first scene stands
    // (glibc keeps freed heap pages below live blocks resident otherwise).
    if (frames_ == kTrimFrame) malloc_trim(0);
#endif
    MainThreadQueue::drain();
    // Pictures made by their sources since the last frame (and drawn there,
    // or read) leave the CPU; they are made again if needed.
    BitmapData::releaseMadePixels();
    if (wholeFramesDue_ > 0) {
        // The window may have changed its size again since it said so last.
        updateStageSize();
        drawn_.invalidate();
    }
    Event enter(Event::ENTER_FRAME);
    stage_->dispatchEvent(enter);
    if (render_) {
        render_(*stage_);
    } else if (renderer_ && renderer_->ok()) {
        const std::uint32_t clear = 0xFF000000u | (stage_->color & 0xFFFFFF);
        // The window still shows the last frame drawn. (Its size as last
        // asked: asking the window system every frame costs a round trip.)
        if (!drawn_.changed(*stage_, drawableWidth_, drawableHeight_, clear)) return;
        GLContext& gl = *host_->gl();
        gl.makeCurrent();
        if (!drawn_.whole() && gl.presentsParts()) {
            // Only the boxes where this frame differs from the last one are
            // drawn and shown.
            const std::vector<FrameSignature::Box>& boxes = drawn_.damage();
            if (boxes.empty()) return;
            regions_.clear();
            for (const FrameSignature::Box& b : boxes) regions_.emplace_back(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            renderer_->render(*stage_, nullptr, clear, regions_);
            for (const FrameSignature::Box& b : boxes) gl.presentPart(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            ++framesDrawn_;
            ++partFramesDrawn_;
            return;
        }
        renderer_->render(*stage_, nullptr, clear);
    }
    if (GLContext* gl = host_->gl()) gl->swap();
    if (wholeFramesDue_ > 0) --wholeFramesDue_;
    ++framesDrawn_;
}

int Application::advance(double ms) {
    ManualClock* manual = host_->manualClock();
    if (!manual) {
        QTRACE("advance() needs the headless back end");
        return 0;
    }
    double target = manual->now() + std::max(0.0, ms);
    int ran = 0;
    std::int64_t next = frames_ + 1;
    while (created_ && !exiting_ && dueTime(next) <= target) {
        manual->set(dueTime(next));
        pumpEvents();
        if (exiting_) break;
        frame();
        ++ran;
        next = frames_ + 1;
    }
    manual->set(std::max(manual->now(), target));
    return ran;
}

int Application::run(double maxMs) {
    if (!created_) return exitCode_ != 0 ? exitCode_ : 1;
    if (ManualClock* manual = host_->manualClock()) {
        double end = manual->now() + maxMs;
        while (!exiting_ && manual->now() < end) advance(std::max(frameInterval(), 1.0));
        return exitCode_;
    }
    while (!exiting_) {
        const std::int64_t next = frames_ + 1;
        const double due = dueTime(next);
        if (const double now = clock().now(); now + 0.5 < due) {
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
        if (const double now = clock().now(); now - due > 4 * frameInterval()) {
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
    showErrorBox(message, currentApp ? currentApp->glContext() : nullptr);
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
