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

}  // namespace platform::x11
