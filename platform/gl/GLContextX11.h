#pragma once
// What the X server itself says about an SDL window. SDL's own figures follow
// its requests: on a display without a window manager a full-screen request is
// answered by nobody, yet SDL reports the screen's size. Each call answers
// false where the window is not on X11 (or the build has no X11).

struct SDL_Window;

namespace platform::x11 {

// The window's size in pixels as the server has it.
bool windowSize(SDL_Window* window, int& width, int& height);

// Whether a window manager that takes full-screen requests runs on the
// window's screen; false also where the window is not on X11.
bool hasWindowManager(SDL_Window* window, bool& present);

// Watches the X server's errors for the window going away under the game (a
// window destroyed from outside): such errors are kept from Xlib's default
// handler, which ends the process, and windowLost() answers true from then on.
// Other errors go to the handler that was installed before.
void watchForLostWindow(SDL_Window* window);
bool windowLost();
// What the handler does on such an error (also without X11, for tests).
void markWindowLost();

// Whether the current GLX context can copy a part of its window's back
// buffer to the window (GLX_MESA_copy_sub_buffer), and the copy: x, y from
// the bottom left, as GL counts.
bool canCopySubBuffer();
void copySubBuffer(int x, int y, int width, int height);

}  // namespace platform::x11
