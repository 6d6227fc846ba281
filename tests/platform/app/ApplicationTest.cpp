#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/gl/sdl/GLContextX11.h"
#include "platform/display/Shape.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/storage/StorageRecord.h"
#include "platform/system/Capabilities.h"
#include "platform/system/System.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using namespace platform;

namespace {

WindowConfig gameWindow() {
    WindowConfig c;
    c.width = 640;
    c.height = 480;
    c.frameRate = 65.0;
    c.title = "Test";
    return c;
}

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Application, ReadyCallbackSeesTheStage) {
    Application app(AppBackend::Headless);
    EXPECT_EQ(Application::current(), &app);
    bool ready = false;
    ASSERT_TRUE(app.create(
        [&] {
            ready = true;
            ASSERT_TRUE(app.stage());
            EXPECT_EQ(app.stage()->stageWidth, 640);
            EXPECT_EQ(app.stage()->stageHeight, 480);
            EXPECT_EQ(app.stage()->frameRate, 65.0);
            EXPECT_EQ(app.stage()->color, 0u);
        },
        gameWindow()));
    EXPECT_TRUE(ready);
    EXPECT_FALSE(app.create(nullptr, gameWindow()));  // once only
    // The root container is on the stage, and the layer's classes are known by name.
    EXPECT_EQ(app.root()->parent(), app.stage().get());
    for (const char* name : {"platform.events.KeyboardEvent", "platform.events.JoystickEvent",
                             "platform.gesture.SwipeEvent", "platform.debug.StatsOverlay"})
        EXPECT_NE(runtime::ClassRegistry::find(name), nullptr) << name;
    EXPECT_TRUE(runtime::ClassRegistry::create("platform.debug.StatsOverlay", {}));
}

TEST(Application, IdentityNamesTheStorageFolder) {
    testsupport::TempDir dir;
    EnvOverride xdg("XDG_DATA_HOME", dir.path().c_str());
    LocalStorage::setFolder({});
    Application app(AppBackend::Headless);
    app.setPackage("Quarvel", "Vextorra", "com.quarvel.vextorra", "1.6");
    EXPECT_EQ(app.identity().version, "1.6");
    EXPECT_EQ(app.identity().packageId, "com.quarvel.vextorra");
    std::string folder = LocalStorage::folder().string();
    EXPECT_NE(folder.find("Quarvel"), std::string::npos) << folder;
    EXPECT_NE(folder.find("Vextorra"), std::string::npos) << folder;
}

TEST(Application, ManualClockRunsEnterFrameAtTheFrameRate) {
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    std::vector<double> times;
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { times.push_back(System::getTimerExact()); });

    EXPECT_EQ(app.advance(15), 0);  // the first frame is due after one interval (15.38 ms)
    EXPECT_EQ(app.advance(1), 1);
    EXPECT_EQ(app.advance(1000 - 16), 64);
    ASSERT_EQ(times.size(), 65u);
    for (std::size_t k = 0; k < times.size(); ++k) EXPECT_DOUBLE_EQ(times[k], (k + 1) * 1000.0 / 65.0) << k;
    EXPECT_EQ(System::getTimer(), 1000);
    EXPECT_EQ(app.advance(10000), 650);
    EXPECT_EQ(app.frameCount(), 715);
}

TEST(Application, MainThreadTasksRunOnTheFrameBeforeEnterFrame) {
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    std::vector<std::string> order;
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("enterFrame"); });
    std::thread worker([&] { MainThreadQueue::post([&] { order.push_back("task"); }); });
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs off the frame
    app.advance(1000.0 / 65.0);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "enterFrame"}));
}

TEST(Application, SdlEventsReachStageListenersInPriorityOrder) {
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<std::string> calls;
    auto& stage = *app.stage();
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        calls.push_back("p0:" + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
    });
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { calls.push_back("p2"); }, false, 2);
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { calls.push_back("p2b"); }, false, 2);
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { calls.push_back("p-1"); }, false, -1);
    stage.addEventListener(MouseEvent::MOUSE_DOWN, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        calls.push_back("mouse " + std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)));
    });
    stage.addEventListener(Event::ENTER_FRAME, [&](Event&) { calls.push_back("frame"); });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 33;
    click.button.y = 44;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
    app.advance(1000.0 / 65.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"p2", "p2b", "p0:27", "p-1", "mouse 33,44", "frame"}));
}

TEST(Application, FocusEventsAndQuit) {
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    std::vector<std::string> seen;
    app.stage()->addEventListener(Event::ACTIVATE, [&](Event& e) { seen.push_back(e.type); });
    app.stage()->addEventListener(Event::DEACTIVATE, [&](Event& e) { seen.push_back(e.type); });
    auto focus = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        injectSdlEvent(app, e);
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    focus(SDL_WINDOWEVENT_FOCUS_LOST);  // no change, no event
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
    EXPECT_TRUE(app.active());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    injectSdlEvent(app, quit);
    EXPECT_TRUE(app.exiting());
    EXPECT_EQ(app.advance(100), 0);  // no frames after exit
}

TEST(Application, SystemExitEndsTheRun) {
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    int frames = 0;
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        if (++frames == 3) System::exit(4);
    });
    EXPECT_EQ(app.run(), 4);
    EXPECT_EQ(frames, 3);
}

TEST(Application, FullScreenTakesTheScreenSize) {
    Capabilities::overrideScreen(Capabilities::Screen{1920, 1080, 96});
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    int resizes = 0;
    app.stage()->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    app.stage()->setDisplayState(Stage::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(app.stage()->stageWidth, 1920);
    EXPECT_EQ(app.stage()->stageHeight, 1080);
    app.stage()->setDisplayState(Stage::NORMAL);
    EXPECT_EQ(app.stage()->stageWidth, 640);
    EXPECT_EQ(app.stage()->stageHeight, 480);
    EXPECT_EQ(resizes, 2);
    Capabilities::overrideScreen(std::nullopt);
}

TEST(Application, NoDisplayIsReportedInsteadOfRunningInvisibly) {
    EnvOverride driver("SDL_VIDEODRIVER", nullptr);
    EnvOverride display("DISPLAY", nullptr);
    EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
    testsupport::TraceCapture trace;
    bool ok;
    {
        Application app(AppBackend::Sdl);
        ok = app.create([] { FAIL() << "ready without a window"; }, gameWindow());
        EXPECT_NE(app.run(), 0);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(trace.contains("Cannot open a window")) << ::testing::PrintToString(trace.lines());
}

// The SDL back end on SDL's offscreen driver: a real GL window that nobody sees,
// frames paced by the real clock.
TEST(Application, SdlBackendRunsFramesOnTheRealClock) {
    EnvOverride driver("SDL_VIDEODRIVER", "offscreen");
    Application app(AppBackend::Sdl);
    WindowConfig c = gameWindow();
    c.frameRate = 100;
    c.background = 0x336699;
    if (!app.create(nullptr, c)) GTEST_SKIP() << "no offscreen GL context here";
    ASSERT_NE(sdlWindow(app), nullptr);
    std::vector<double> times;
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        times.push_back(System::getTimerExact());
        if (times.size() == 5) System::exit(0);
    });
    EXPECT_EQ(app.run(), 0);
    ASSERT_EQ(times.size(), 5u);
    // Frames are due on a fixed schedule from creation, so a late first frame
    // shortens the first gap: the run is only checked not to race (exact pacing
    // is shown on the manual clock).
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i], times[i - 1]);
    EXPECT_GE(times.back() - times.front(), 2 * 10);
}

// Desktop full screen of the SDL back end, on the offscreen driver: the stage takes
// the size of the desktop mode and goes back to the window size.
TEST(Application, SdlBackendDesktopFullScreen) {
    EnvOverride driver("SDL_VIDEODRIVER", "offscreen");
    Application app(AppBackend::Sdl);
    WindowConfig c = gameWindow();
    c.width = 320;
    c.height = 240;
    if (!app.create(nullptr, c)) GTEST_SKIP() << "no offscreen GL context here";
    EXPECT_EQ(app.stage()->stageWidth, 320);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    app.stage()->setDisplayState(Stage::FULL_SCREEN_INTERACTIVE);
    app.pumpEvents();
    EXPECT_TRUE(app.glContext()->fullscreen());
    // SDL's full screen gave the window the screen's size: nothing more to do.
    EXPECT_FALSE(app.glContext()->filling());
    EXPECT_EQ(app.stage()->stageWidth, desktop.w);
    EXPECT_EQ(app.stage()->stageHeight, desktop.h);
    app.stage()->setDisplayState(Stage::NORMAL);
    app.pumpEvents();
    EXPECT_FALSE(app.glContext()->fullscreen());
    EXPECT_EQ(app.stage()->stageWidth, 320);
    EXPECT_EQ(app.stage()->stageHeight, 240);
}

// A screen that SDL's full screen does not cover (the offscreen driver's
// desktop is 1024 x 768, the screen reported here 1920 x 1080), with no window
// manager to ask: the window itself is made to cover the screen (borderless,
// where the driver has borders) and gives the stage that size; leaving full
// screen gives the window back.
TEST(Application, FullScreenThatNobodyAnswersIsABorderlessWindowOverTheScreen) {
    EnvOverride driver("SDL_VIDEODRIVER", "offscreen");
    Capabilities::overrideScreen(Capabilities::Screen{1920, 1080, 96});
    struct Restore {
        ~Restore() { Capabilities::overrideScreen(std::nullopt); }
    } restore;
    for (AppBackend backend : {AppBackend::Sdl, AppBackend::Headless}) {
        const char* name = backend == AppBackend::Sdl ? "visible window" : "hidden window";
        Application app(backend);
        app.useOffscreenGL(true);
        if (!app.create(nullptr, gameWindow())) GTEST_SKIP() << "no offscreen GL context here";
        GLContext& gl = *app.glContext();
        EXPECT_FALSE(gl.windowManaged()) << name;
        int resizes = 0;
        app.stage()->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
        testsupport::TraceCapture trace;
        app.stage()->setDisplayState(Stage::FULL_SCREEN_INTERACTIVE);
        app.pumpEvents();
        EXPECT_TRUE(gl.filling()) << name;
        EXPECT_TRUE(gl.fullscreen()) << name;
        EXPECT_TRUE(trace.contains("No window manager")) << name << ::testing::PrintToString(trace.lines());
        EXPECT_FALSE(trace.contains("drawing at its size")) << name;
        int x = -1, y = -1, w = 0, h = 0;
        SDL_GetWindowPosition(sdlWindow(app), &x, &y);
        gl.windowSize(w, h);
        EXPECT_EQ(x, 0) << name;
        EXPECT_EQ(y, 0) << name;
        EXPECT_EQ(w, 1920) << name;
        EXPECT_EQ(h, 1080) << name;
        EXPECT_EQ(app.stage()->stageWidth, 1920) << name;
        EXPECT_EQ(app.stage()->stageHeight, 1080) << name;
        EXPECT_EQ(resizes, 1) << name;

        app.stage()->setDisplayState(Stage::NORMAL);
        app.pumpEvents();
        EXPECT_FALSE(gl.filling()) << name;
        EXPECT_FALSE(gl.fullscreen()) << name;
        EXPECT_EQ(app.stage()->stageWidth, 640) << name;
        EXPECT_EQ(app.stage()->stageHeight, 480) << name;
        EXPECT_EQ(resizes, 2) << name;
    }
}

// The same on an X server without a window manager (DISPLAY of a bare X
// server, e.g. Xvfb): the window covers the screen borderless and SDL's own
// full screen, which nobody there answers, is never entered.
TEST(Application, FullScreenOnABareXServerCoversTheScreenWithoutSdlsFullScreen) {
    EnvOverride driver("SDL_VIDEODRIVER", "x11");
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Application app(AppBackend::Sdl);
    if (!app.create(nullptr, gameWindow())) GTEST_SKIP() << "no X server to open a window on";
    GLContext& gl = *app.glContext();
    if (gl.windowManaged()) GTEST_SKIP() << "the X server has a window manager";
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(gl.displayBounds(x, y, width, height));
    app.stage()->setDisplayState(Stage::FULL_SCREEN_INTERACTIVE);
    app.pumpEvents();
    EXPECT_TRUE(gl.fullscreen());
    EXPECT_TRUE(gl.filling());
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow(app)) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int w = 0, h = 0;
    gl.windowSize(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(app.stage()->stageWidth, width);
    EXPECT_EQ(app.stage()->stageHeight, height);
    app.stage()->setDisplayState(Stage::NORMAL);
    app.pumpEvents();
    EXPECT_FALSE(gl.fullscreen());
    EXPECT_FALSE(gl.filling());
    EXPECT_EQ(app.stage()->stageWidth, 640);
    EXPECT_EQ(app.stage()->stageHeight, 480);
}

TEST(Application, ExceptionAtTheEntryIsReported) {
    testing::internal::CaptureStderr();
    int code = Application::runGuarded([]() -> int { throw std::runtime_error("boom"); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("Error: boom"), std::string::npos) << err;
    EXPECT_EQ(Application::runGuarded([] { return 5; }), 5);
}

// Headless with the offscreen GL context: each frame renders the stage (background
// colour, then the display tree) where a test can read it back.
TEST(Application, HeadlessFramesRenderTheStage) {
    EnvOverride driver("SDL_VIDEODRIVER", "offscreen");
    Application app(AppBackend::Headless);
    app.useOffscreenGL(true);
    WindowConfig c = gameWindow();
    c.width = 64;
    c.height = 32;
    c.background = 0x336699;
    if (!app.create(nullptr, c)) GTEST_SKIP() << "no offscreen GL context here";
    ASSERT_NE(app.renderer(), nullptr);
    auto box = runtime::make<Shape>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 8, 8);
    box->graphics().endFill();
    box->setX(16);
    app.root()->addChild(box);
    EXPECT_EQ(app.advance(1000.0 / 65.0), 1);
    EXPECT_GT(app.renderer()->drawCalls(), 0);  // the frame went through the renderer
    // The frame was presented (the back buffer is undefined now): draw it again to read it.
    app.renderer()->render(*app.stage(), nullptr, 0xFF000000u | app.stage()->color);
    std::vector<std::uint32_t> pixels = app.renderer()->readPixels(0, 0, 64, 32);
    ASSERT_EQ(pixels.size(), 64u * 32u);
    EXPECT_EQ(pixels[0], 0xFF336699u);
    EXPECT_EQ(pixels[2 * 64 + 18], 0xFFFF0000u);
}

// A window destroyed from outside (the X server reports it gone) ends the run
// as a close request does: status 0, the frame loop left.
TEST(Application, AWindowLostFromOutsideIsACloseRequest) {
    Application app(AppBackend::Headless);
    ASSERT_TRUE(app.create(nullptr, gameWindow()));
    int frames = 0;
    app.stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        if (++frames == 3) x11::markWindowLost();
    });
    testsupport::TraceCapture trace;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(trace.contains("The window was closed from outside"));
    x11::watchForLostWindow(nullptr);
}
