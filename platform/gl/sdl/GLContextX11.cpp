// Kept out of the unity batches: Xlib's macros (None, Bool, Status, ...)
// would leak into the sources batched with it.
#include "platform/gl/sdl/GLContextX11.h"

#include <SDL.h>

#include <atomic>

#include "platform/display/DisplayTrace.h"

#if defined(QUARVEL_HAVE_X11)
#include <SDL_syswm.h>
#include <epoxy/glx.h>
#endif

namespace platform::x11 {

#if defined(QUARVEL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool windowInfo(SDL_Window* window, SDL_SysWMinfo& info) {
    if (!window) return false;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display;
}

}  // namespace

bool windowSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    if (!windowInfo(window, info)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool hasWindowManager(SDL_Window* window, bool& present) {
    SDL_SysWMinfo info;
    if (!windowInfo(window, info)) return false;
    // A window manager of the common desktop conventions names its check
    // window on the root window.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    present = false;
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    if (XGetWindowProperty(display, attributes.root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        type == XA_WINDOW && items == 1 && data) {
        present = true;
    }
    if (data) XFree(data);
    return true;
}

namespace {

std::atomic<unsigned long> watchedWindow{0};
Display* watchedDisplay = nullptr;
std::atomic<bool> lost{false};
// An error on a window or drawable that may be ours: looked at outside the
// handler (Xlib's handlers must not make requests).
std::atomic<bool> suspect{false};
std::atomic<unsigned long> suspectId{0};
XErrorHandler previousHandler = nullptr;
// From catchErrors until the watch ends: errors before the window is known
// are kept for windowLost() to look into.
std::atomic<bool> catching{false};

int onXError(Display* display, XErrorEvent* e) {
    const unsigned long watched = watchedWindow.load();
    if (!watched && catching) {
        suspectId = e->resourceid;
        suspect = true;
        return 0;
    }
    if (watched) {
        // Once the window is gone, what is left of its requests fails too.
        if (lost || e->resourceid == watched) {
            lost = true;
            return 0;
        }
        if (e->error_code == BadWindow || e->error_code == BadDrawable) {
            suspectId = e->resourceid;
            suspect = true;
            return 0;
        }
    }
    return previousHandler ? previousHandler(display, e) : 0;
}

}  // namespace

void catchErrors() {
    catching = true;
    XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) previousHandler = before;
}

void watchForLostWindow(SDL_Window* window) {
    lost = false;
    watchedWindow = 0;
    watchedDisplay = nullptr;
    SDL_SysWMinfo info;
    if (!windowInfo(window, info)) {
        suspect = false;
        catching = false;
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        return;
    }
    // An error caught while the window was made stays suspect: windowLost()
    // asks the server whether the window is still there.
    if (!catching) suspect = false;
    watchedWindow = info.info.x11.window;
    watchedDisplay = info.info.x11.display;
    catchErrors();
    // The server's DestroyNotify reaches the game only as a system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool windowLost() {
    if (suspect.exchange(false) && !lost && watchedDisplay) {
        // Asked here, on the main thread between frames: a window that is
        // gone fails the request, and the handler counts it lost.
        XWindowAttributes attributes;
        if (XGetWindowAttributes(watchedDisplay, watchedWindow.load(), &attributes) && suspectId.load() != 0)
            PTRACE("An X error on window " << suspectId.load() << " (not the game's) was ignored");
    }
    return lost.load();
}

bool windowLostAsked() {
    suspectId = 0;
    suspect = true;
    return windowLost();
}

bool withWindowHeld(SDL_Window* window, void (*make)(void*), void* data) {
    SDL_SysWMinfo info;
    if (!windowInfo(window, info)) {
        make(data);
        return true;
    }
    Display* display = info.info.x11.display;
    XGrabServer(display);
    XWindowAttributes attributes;
    // SDL reads the window's attributes without looking at the answer: a
    // window destroyed just before would hand it an undefined visual.
    const bool there = XGetWindowAttributes(display, info.info.x11.window, &attributes) != 0;
    if (there) make(data);
    XUngrabServer(display);
    XFlush(display);
    if (!there) lost = true;
    return there;
}

void markWindowLost() { lost = true; }

void noteSystemEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = event.syswm.msg->msg.x11.event;
    const unsigned long watched = watchedWindow.load();
    if (watched && e.type == DestroyNotify && e.xdestroywindow.window == watched) lost = true;
}

bool canCopySubBuffer() {
    Display* display = glXGetCurrentDisplay();
    if (!display || !glXGetCurrentDrawable()) return false;
    return epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

void copySubBuffer(int x, int y, int width, int height) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display && drawable && width > 0 && height > 0) glXCopySubBufferMESA(display, drawable, x, y, width, height);
}

#else

bool windowSize(SDL_Window*, int&, int&) { return false; }
bool hasWindowManager(SDL_Window*, bool&) { return false; }
namespace {
std::atomic<bool> lost{false};
}  // namespace

void watchForLostWindow(SDL_Window*) { lost = false; }
bool windowLost() { return lost.load(); }
bool windowLostAsked() { return lost.load(); }
void catchErrors() {}
bool withWindowHeld(SDL_Window*, void (*make)(void*), void* data) {
    make(data);
    return true;
}
void markWindowLost() { lost = true; }
void noteSystemEvent(const SDL_Event&) {}
bool canCopySubBuffer() { return false; }
void copySubBuffer(int, int, int, int) {}

#endif

}  // namespace platform::x11
