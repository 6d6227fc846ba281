#pragma once
// The application's events on SDL: SDL's queue (keyboard, mouse, touch and
// joystick events through the InputRouter, the window's focus, size and
// exposure, quit requests), taken by both back ends. What a test uses to
// hand the application an SDL event of its own is here.

union SDL_Event;
struct SDL_Window;

namespace platform {

class Application;

// Dispatches one event as if it came from SDL's queue.
void injectSdlEvent(Application& app, const SDL_Event& e);

// The application's SDL window; null without one, and once the window is
// gone from the window system.
SDL_Window* sdlWindow(const Application& app);

}  // namespace platform
