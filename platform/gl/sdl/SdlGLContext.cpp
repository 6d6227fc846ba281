/*
 * Opens an SDL window with a GL context and looks after presenting, sizes and full screen for it.
 * open() settles what later calls depend on: how part of a frame can be shown, whether the window
 * is watched on X11, and whether it was lost while being made. Sizes are asked of the X server
 * first and of SDL otherwise. A context that lost its window during creation is abandoned, and
 * drawing and presenting on it do nothing. Under the offscreen driver swap() can move the context
 * to an EGL surface held in surface_, which makeCurrent() and swap() then use directly.
 */
#include "platform/gl/sdl/SdlGLContext.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <string>

#include "platform/display/DisplayTrace.h"
#include "platform/gl/sdl/GLContextX11.h"

namespace platform {

namespace {
// Counts up from 1, so a texture slot tagged with an earlier context's id does not match a later
// context.
std::atomic<std::uint64_t> nextContextId{1};
}

std::unique_ptr<GLContext> GLContext::create(const GLContextOptions& options) { return SdlGLContext::open(options); }

std::unique_ptr<SdlGLContext> SdlGLContext::open(const GLContextOptions& o) {
    std::unique_ptr<SdlGLContext> ctx(new SdlGLContext());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            PTRACE("GL context: no video (" << SDL_GetError() << ")");
            return nullptr;
        }
        // Makes the destructor shut video down again, also when open() fails further on and drops
        // ctx.
        ctx->ownsVideo_ = true;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | (o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    struct Attempt {
        int profile, major, minor;
        bool es;
    };
    // Tried in this order: ES 2.0 gets its turn when desktop GL fails or o.api rules it out.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1, false}, {SDL_GL_CONTEXT_PROFILE_ES, 2, 0, true}};
    std::string errors;
    const char* video = SDL_GetCurrentVideoDriver();
    const bool onX11 = video && std::string(video) == "x11";
    // The window can be destroyed from outside as soon as it shows, before
    // the game knows it: what fails then is not to end the process.
    if (onX11) x11::catchErrors();
    for (const Attempt& a : attempts) {
        if ((a.es && o.api == GLContextOptions::Api::DesktopOnly) || (!a.es && o.api == GLContextOptions::Api::ESOnly))
            continue;
        // SDL keeps these attributes globally and reads them when the window is created, so they
        // are set anew before each attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // No depth buffer (nothing is depth-tested), and on desktop GL no
        // stencil buffer either: software rasterisers fill a framebuffer with
        // neither several times faster. The renderer draws a frame that clips
        // by an outline offscreen and copies it (GL ES keeps its stencil).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.es ? 8 : 0);
        SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                         o.height, flags);
        if (!w) {
            errors += std::string(" window: ") + SDL_GetError();
            continue;
        }
        // Errors caught while the window was being made stay suspect, and windowLost() below looks
        // into them now that the window is known.
        if (onX11) x11::watchForLostWindow(w);
        ctx->watched_ = onX11;
        // withWindowHeld takes a plain function pointer, so the lambda can capture nothing; window
        // and result travel through this struct. When the window is gone the function is not run
        // and context stays null.
        struct Made {
            SDL_Window* window;
            SDL_GLContext context = nullptr;
        } made{w};
        if (!(onX11 && x11::windowLost()))
            x11::withWindowHeld(
                w, [](void* m) {
                    auto& made = *static_cast<Made*>(m);
                    made.context = SDL_GL_CreateContext(made.window);
                },
                &made);
        SDL_GLContext c = made.context;
        // A context fails on a window destroyed meanwhile: the server says
        // whether it is gone (another window is not made in its place).
        if (!c && onX11 && x11::windowLostAsked()) {
            // Gone already: nothing to draw on, and the server is not asked
            // about the window again.
            PTRACE("GL context: the window was destroyed before its context was made");
            // ctx is returned instead of null: windowGone() answers true from the start, and the
            // destructor leaves the window alone.
            ctx->window_ = w;
            ctx->abandoned_ = true;
            return ctx;
        }
        if (!c) {
            errors += std::string(a.es ? " ES 2.0: " : " GL 2.1: ") + SDL_GetError();
            // The next attempt needs a window made with other attributes, so this one cannot be
            // reused.
            SDL_DestroyWindow(w);
            continue;
        }
        ctx->window_ = w;
        ctx->context_ = c;
        ctx->es_ = a.es;
        ctx->fullscreen_ = o.fullscreen;
        ctx->id_ = nextContextId++;
        // The stencil size, the swap interval and the GLX check below all concern the current
        // context.
        SDL_GL_MakeCurrent(w, c);
        int stencil = 0;
        if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil) == 0) ctx->stencilBits_ = stencil;
        // If the driver refuses vsync, the interval is set to 0 explicitly.
        if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync) SDL_GL_SetSwapInterval(0);
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        // Offscreen, the drawn surface itself is the result; on X11 a part needs the GLX copy
        // extension. In other cases parts_ keeps its initial value.
        if (name == "offscreen") ctx->parts_ = Parts::Kept;
        else if (name == "x11" && x11::canCopySubBuffer()) ctx->parts_ = Parts::CopyFromBack;
        return ctx;
    }
    PTRACE("GL context: none could be created:" << errors);
    // Ends the watch, so X errors go to the handler installed before again.
    if (onX11) x11::watchForLostWindow(nullptr);
    return nullptr;
}

SdlGLContext::~SdlGLContext() {
    if (abandoned_) return;
    if (surface_) {
        const EGLDisplay display = eglGetCurrentDisplay();
        if (display != EGL_NO_DISPLAY) {
            // EGL puts off destroying a surface that is still current, so the context is released
            // from it first. The context then goes before its window, and video last.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroySurface(display, static_cast<EGLSurface>(surface_));
        }
    }
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlGLContext::makeCurrent() {
    // An abandoned context stays current: there is no other to make current.
    if (abandoned_) return true;
    // SDL knows nothing of the surface made by followWindowSize; going through it would bind the
    // window's first surface, with its old size.
    if (surface_) {
        const auto surface = static_cast<EGLSurface>(surface_);
        return eglMakeCurrent(eglGetCurrentDisplay(), surface, surface, static_cast<EGLContext>(context_)) == EGL_TRUE;
    }
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlGLContext::swap() {
    if (abandoned_) return;
    if (surface_) eglSwapBuffers(eglGetCurrentDisplay(), static_cast<EGLSurface>(surface_));
    else SDL_GL_SwapWindow(window_);
    // Done after the swap, so the finished frame still goes out on the old surface and the next
    // one starts on the new.
    if (newSizeAtSwap_) followWindowSize();
}

// The offscreen driver draws into a pbuffer, whose size is fixed when it is made, so a resized
// window needs a new one. The context moves over and keeps its textures and other objects.
void SdlGLContext::followWindowSize() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "offscreen") return;
    const EGLDisplay display = eglGetCurrentDisplay();
    const auto context = static_cast<EGLContext>(context_);
    if (display == EGL_NO_DISPLAY || eglGetCurrentContext() != context) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    EGLint now[2] = {0, 0};
    const EGLSurface current = eglGetCurrentSurface(EGL_DRAW);
    eglQuerySurface(display, current, EGL_WIDTH, &now[0]);
    eglQuerySurface(display, current, EGL_HEIGHT, &now[1]);
    // When the size already fits, a call ends here without touching the surface.
    if (width <= 0 || height <= 0 || (now[0] == width && now[1] == height)) return;
    EGLint id = 0, found = 0;
    EGLConfig config = nullptr;
    eglQueryContext(display, context, EGL_CONFIG_ID, &id);
    // The surface must be compatible with the context, so the context's own config is looked up by
    // its id, which can match one config at most.
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1) return;
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, context)) {
        PTRACE("GL context: no surface of " << width << " x " << height);
        // surface_ is not changed on failure; just the unused new surface is freed.
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        return;
    }
    // Freed after the switch, when it is no longer current. At the first resize surface_ is null,
    // as the window's first surface belongs to SDL.
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    surface_ = surface;
    // A new buffer holds nothing of the frames before it.
    GLfloat clear[4];
    // glClear obeys the clear colour, the scissor and the bound framebuffer. All three are saved
    // and put back, or the renderer would go on with state it did not set.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

void SdlGLContext::presentPart(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (abandoned_) return;
    if (parts_ == Parts::CopyFromBack) {
        std::int32_t w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        // y comes from the top but the copy counts from the bottom: in a drawable 600 high, y =
        // 100 and height = 50 give 600 - 150 = 450.
        x11::copySubBuffer(x, h - (y + height), width, height);
    } else if (parts_ == Parts::Kept) {
        // The pixels are already in the surface, so nothing is copied; the flush sends the queued
        // commands on.
        glFlush();
    }
}

void SdlGLContext::windowSize(std::int32_t& width, std::int32_t& height) const {
    if (x11::windowSize(window_, width, height)) return;
    SDL_GetWindowSize(window_, &width, &height);
}

void SdlGLContext::drawableSize(std::int32_t& width, std::int32_t& height) const {
    // X11 framebuffers are the window's size.
    if (!x11::windowSize(window_, width, height)) SDL_GL_GetDrawableSize(window_, &width, &height);
    lastWidth_ = width;
    lastHeight_ = height;
}

bool SdlGLContext::setFullscreen(bool on) {
    // On an X server without a window manager nobody answers SDL's request,
    // and SDL waits for an answer (10 ms at a time, about 50 ms): the window
    // is made to cover the screen by fillDisplay instead, which would take
    // SDL's full screen back first (another wait).
    if (on && !filling_ && !fullscreen_ && bareX11()) {
        // Just the flag changes: the window keeps its size until fillDisplay is called.
        fullscreen_ = true;
        return true;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        PTRACE("full screen: " << SDL_GetError());
        return false;
    }
    // The display was covered by an ordinary borderless window, so border and position are put
    // back by hand. The size is left to the caller.
    if (!on && filling_) {
        filling_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullscreen_ = on;
    return true;
}

bool SdlGLContext::bareX11() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return false;
    bool present = true;
    // Both are needed: when the question could not be answered, the display does not count as
    // bare.
    return x11::hasWindowManager(window_, present) && !present;
}

bool SdlGLContext::windowManaged() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name == "x11") {
        // Starts true, so a window that SDL cannot name on X11 counts as managed.
        bool present = true;
        x11::hasWindowManager(window_, present);
        return present;
    }
    // An unknown or empty driver name counts as managed.
    return name != "offscreen" && name != "dummy" && name != "kmsdrm" && name != "evdev";
}

bool SdlGLContext::windowGone() const { return abandoned_ || (watched_ && x11::windowLost()); }

bool SdlGLContext::fillDisplay(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || windowGone()) return false;
    // SDL leaves the size of a window it counts as full screen alone.
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
        PTRACE("full screen: " << SDL_GetError());
        return false;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, x, y);
    SDL_SetWindowSize(window_, width, height);
    SDL_RaiseWindow(window_);
    // Tells setFullscreen(false) that there is a border to restore, and keeps setFullscreen(true)
    // off its shortcut.
    filling_ = true;
    fullscreen_ = true;
    return true;
}

void SdlGLContext::setWindowSize(std::int32_t width, std::int32_t height) {
    SDL_SetWindowSize(window_, width, height);
}

void SdlGLContext::setBordered(bool bordered) { SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE); }

bool SdlGLContext::displayBounds(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height) const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds;
    // On failure the four outputs are left as they were.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    x = bounds.x;
    y = bounds.y;
    width = bounds.w;
    height = bounds.h;
    return true;
}

// Polls about every 5 ms. Events are pumped first, so that a size change or the window's end can
// be seen, and the size is checked before the time, so waitMs = 0 still gives one check.
bool SdlGLContext::waitForWindowSize(std::int32_t width, std::int32_t height, std::uint32_t waitMs) {
    const std::uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        // A window destroyed meanwhile never gets there.
        if (windowGone()) return false;
        int w = 0, h = 0;
        windowSize(w, h);
        if (w == width && h == height) return true;
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 10 is
        // 16 ms.
        if (SDL_GetTicks() - start >= waitMs) return false;
        SDL_Delay(5);
    }
}

}  // namespace platform
