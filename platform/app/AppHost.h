#pragma once
// The application's back ends. A host owns the clock frames are paced by and
// what frames are shown in: a window (app/sdl), or nothing and a clock moved
// by hand (app/headless). An event source takes the system's events (the
// keyboard, the mouse, touches, gamepads, the window's own) and hands them to
// the application. The back ends are made by the functions at the end, each
// defined in its own folder, so the application names neither.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Application;
class Clock;
class GLContext;
class ManualClock;
struct GLContextOptions;
struct WindowConfig;

class EventSource {
public:
    virtual ~EventSource() = default;
    // Starts taking events (with the window system's video when asked);
    // false with the system's reason in `why` when they cannot be had.
    virtual bool start(bool withVideo, std::string& why) = 0;
    // Gives back what start() took; the video stays when `keepVideo` (a window
    // lost from outside is left as it is).
    virtual void stop(bool keepVideo) = 0;
    // Opens the input devices already attached, and closes them.
    virtual void openDevices() = 0;
    virtual void closeDevices() = 0;
    // Dispatches every event waiting, then tells the application when its
    // window went away from outside.
    virtual void pump(Application& app) = 0;
    // The window's size in the system's pointer coordinates and the stage's
    // size in pixels.
    virtual void setViewport(int windowWidth, int windowHeight, int stageWidth, int stageHeight) = 0;
    // Last pointer position in stage coordinates.
    virtual double mouseX() const = 0;
    virtual double mouseY() const = 0;
};

class AppHost {
public:
    virtual ~AppHost() = default;
    virtual const Clock& clock() const = 0;
    // The clock a test moves by hand; null where frames follow the real one.
    virtual ManualClock* manualClock() { return nullptr; }
    // Starts `events` and opens what frames are shown in (a hidden GL
    // context when `offscreenGL` and the host has no window); false with the
    // reason traced and in `failure`.
    virtual bool open(const WindowConfig& config, bool offscreenGL, EventSource& events, std::string& failure) = 0;
    // The GL context frames are drawn with (null: none).
    virtual GLContext* gl() const = 0;
    // The window went away from outside: it is not touched again.
    virtual void windowLost() {}
    // Before the GL context goes: whether the window was lost (and so is
    // left to the end of the process).
    virtual bool close() = 0;
    // The GL context goes.
    virtual void releaseGL() = 0;
};

// The GL context a window of this configuration asks for.
GLContextOptions contextOptions(const WindowConfig& config, bool visible);

// The back ends.
std::unique_ptr<AppHost> makeWindowHost();    // app/sdl: a window, the real clock
std::unique_ptr<AppHost> makeHeadlessHost();  // app/headless: no window, a manual clock
std::unique_ptr<EventSource> makeEventSource();  // app/sdl: the window system's events

// The "Error" message box over the application's window, where a display
// shows one (app/sdl).
void showErrorBox(const std::string& message, const GLContext* window);

}  // namespace platform
