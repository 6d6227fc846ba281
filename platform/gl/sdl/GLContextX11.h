#pragma once
// What the X server itself says about an SDL window. SDL's own figures follow
// its requests: on a display without a window manager a full-screen request is
// answered by nobody, yet SDL reports the screen's size. Each call answers
// false where the window is not on X11 (or the build has no X11).

struct SDL_Window;
union SDL_Event;

namespace platform::x11 {

// The window's size in pixels as the server has it.
bool windowSize(SDL_Window* window, int& width, int& height);

// Whether a window manager that takes full-screen requests runs on the
// window's screen; false also where the window is not on X11.
bool hasWindowManager(SDL_Window* window, bool& present);

// Watches for the window going away under the game (a window destroyed from
// outside, or with a parent a window manager gave it): the server's word that
// it was destroyed, taken from SDL's system events (noteSystemEvent), and
// the errors on it, which are kept from Xlib's default handler (it ends the
// process); windowLost() answers true from then on. Other errors go to the
// handler that was installed before. Null stops watching.
void watchForLostWindow(SDL_Window* window);
bool windowLost();
// windowLost(), the server asked first whether the watched window is there.
bool windowLostAsked();
// Runs `make` with the server held (no other client's request, such as one
// destroying the window, is taken meanwhile) when the window is still there;
// false, and `make` not run, when it is gone. Without X11 just runs it.
bool withWindowHeld(SDL_Window* window, void (*make)(void*), void* data);
// Takes Xlib's errors from now on, before the window is made: an error while
// it is made (the window may be destroyed as soon as it shows) is kept from
// Xlib's default handler and makes windowLost() ask after the window once
// watchForLostWindow names it.
void catchErrors();
// What the watch does when the window is gone (also without X11, for tests).
void markWindowLost();
// Looks at one of SDL's system events for the end of the watched window.
void noteSystemEvent(const SDL_Event& event);

// Whether the current GLX context can copy a part of its window's back
// buffer to the window (GLX_MESA_copy_sub_buffer), and the copy: x, y from
// the bottom left, as GL counts.
bool canCopySubBuffer();
void copySubBuffer(int x, int y, int width, int height);

}  // namespace platform::x11
