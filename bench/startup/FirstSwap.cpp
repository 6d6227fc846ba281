// Preloaded into a program (LD_PRELOAD) to time its start-up: at the first
// SDL_GL_SwapWindow, once the frame is finished, it writes one line to
// $FIRST_SWAP_OUT (or stderr): the wall seconds since $FIRST_SWAP_LAUNCH
// (nanoseconds of CLOCK_REALTIME, set just before the program was started) and
// the process's CPU seconds (every thread). With FIRST_SWAP_EXIT=1 the process
// ends there, without its shutdown.
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool swapped = false;

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (!swapped) glFinish();
    if (real) real(window);
    if (swapped) return;
    swapped = true;
    const double now = seconds(CLOCK_REALTIME), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const char* launch = std::getenv("FIRST_SWAP_LAUNCH");
    const double wall = launch ? now - static_cast<double>(std::strtoll(launch, nullptr, 10)) / 1e9 : -1;
    const char* path = std::getenv("FIRST_SWAP_OUT");
    FILE* out = path ? std::fopen(path, "a") : stderr;
    if (out) {
        std::fprintf(out, "%.4f %.4f\n", wall, cpu);
        if (out != stderr) std::fclose(out);
    }
    const char* leave = std::getenv("FIRST_SWAP_EXIT");
    if (leave && std::strcmp(leave, "1") == 0) _exit(0);
}
