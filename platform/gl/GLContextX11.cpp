// Kept out of the unity batches: Xlib's macros (None, Bool, Status, ...)
// would leak into the sources batched with it.
#include "platform/gl/GLContextX11.h"

#include <SDL.h>

#include <atomic>

#if defined(QUARVEL_HAVE_X11)
#include <SDL_syswm.h>
#include <epoxy/glx.h>
#endif

namespace platform::x11 {

#if defined(QUARVEL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Fills info for an X11 window with an open display. The callers here ask the server nothing when
// this answers false, as it does for a null window or another window system.
bool windowInfo(SDL_Window* window, SDL_SysWMinfo& info) {
    if (!window) return false;
    // SDL reads the caller's version from the struct, so it has to be set before the call.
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

// Two answers: the result tells whether the question could be settled, present what the answer is.
// A window not on X11 leaves present as the caller had it.
bool hasWindowManager(SDL_Window* window, bool& present) {
    SDL_SysWMinfo info;
    if (!windowInfo(window, info)) return false;
    // A window manager of the common desktop conventions names its check
    // window on the root window.
    Display* display = info.info.x11.display;
    // True asks only for an atom that exists. None therefore means that nobody on this server has
    // named it, which settles the answer as "no window manager".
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
    // Outside the test above, as Xlib can hand back a buffer also when the property is not the one
    // window looked for.
    if (data) XFree(data);
    return true;
}

namespace {

// The window whose loss is looked for, one at a time; 0 while none is.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> lost{false};
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* e) {
    const unsigned long watched = watchedWindow.load();
    if (watched && (e->resourceid == watched || e->error_code == BadWindow || e->error_code == BadDrawable)) {
        // Anything on our window, or on a window that no longer exists,
        // once ours is gone from the server.
        XWindowAttributes attributes;
        // The probe raises an X error itself when the window is gone. A silent handler takes that
        // one, so onXError is not entered again, and is swapped back right after.
        XErrorHandler self = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const bool gone = e->resourceid == watched || !XGetWindowAttributes(display, watched, &attributes);
        XSetErrorHandler(self);
        if (gone) {
            lost = true;
            return 0;
        }
    }
    return previousHandler ? previousHandler(display, e) : 0;
}

}  // namespace

void watchForLostWindow(SDL_Window* window) {
    lost = false;
    SDL_SysWMinfo info;
    if (!windowInfo(window, info)) return;
    watchedWindow = info.info.x11.window;
    XErrorHandler before = XSetErrorHandler(onXError);
    // On a second call the handler found is onXError itself. Keeping it as the previous one would
    // make onXError call itself without end for errors it passes on.
    if (before != onXError) previousHandler = before;
}

bool windowLost() { return lost.load(); }
void markWindowLost() { lost = true; }

bool canCopySubBuffer() {
    Display* display = glXGetCurrentDisplay();
    if (!display || !glXGetCurrentDrawable()) return false;
    return epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

void copySubBuffer(int x, int y, int width, int height) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // Does nothing without a current context and drawable, or for an empty box.
    if (display && drawable && width > 0 && height > 0) glXCopySubBufferMESA(display, drawable, x, y, width, height);
}

#else

bool windowSize(SDL_Window*, int&, int&) { return false; }
bool hasWindowManager(SDL_Window*, bool&) { return false; }
namespace {
// Without X11 only markWindowLost() sets this, and watchForLostWindow() clears it.
std::atomic<bool> lost{false};
}  // namespace

void watchForLostWindow(SDL_Window*) { lost = false; }
bool windowLost() { return lost.load(); }
void markWindowLost() { lost = true; }
bool canCopySubBuffer() { return false; }
void copySubBuffer(int, int, int, int) {}

#endif

}  // namespace platform::x11
