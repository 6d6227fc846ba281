// The game's process entry: registers the classes, starts the application and
// runs its frames. Options for tests and smoke runs:
//   --frames N   stop after N frames
//   --headless   no window (also taken when SDL_VIDEODRIVER is "dummy"); without
//                it a run that cannot open a window ends with an error
//   --scene N    start on scene N instead of the game's first scene
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/data/Scene.h"
#include "platform/app/Application.h"
#include "platform/core/FatalError.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "runtime/Trace.h"

namespace {

struct Options {
    long frames = -1;
    bool headless = false;
    std::optional<std::int32_t> scene;
    // Empty when the command line is good; else what was wrong with it.
    std::string error;
};

// A whole decimal count of 0 to `most`: no sign, no spaces, nothing after it.
std::optional<long> count(const char* text, long most) {
    const std::size_t n = std::strlen(text);
    long v = 0;
    const auto [end, ec] = std::from_chars(text, text + n, v);
    if (n == 0 || ec != std::errc() || end != text + n || v < 0 || v > most) return std::nullopt;
    return v;
}

// The value of the option at argv[i] as a count of 0 to `most`; on a missing
// or bad value the reason goes to `error`.
std::optional<long> countAfter(int argc, char** argv, int& i, long most, std::string& error) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
        error = name + " needs a value";
        return std::nullopt;
    }
    const char* text = argv[++i];
    const auto n = count(text, most);
    if (!n)
        error = "bad number for " + name + ": \"" + text + "\" (a whole number from 0 to " + std::to_string(most) +
                ")";
    return n;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        std::string a = argv[i];
        if (a == "--frames") {
            if (const auto n = countAfter(argc, argv, i, std::numeric_limits<long>::max(), o.error)) o.frames = *n;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (const auto id = countAfter(argc, argv, i, std::numeric_limits<std::int32_t>::max(), o.error))
                o.scene = static_cast<std::int32_t>(*id);
        } else {
            o.error = "unknown option \"" + a + "\"";
        }
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) o.headless = true;
    return o;
}

// Lets go of the engine and the objects it holds while the application (its
// stage, its GL context) still exists: nothing the run made is freed after it.
struct ReleaseEngineFirst {
    ~ReleaseEngineFirst() { quarvel::Engine::resetStatics(); }
};

int run(const Options& options) {
    ApplicationMain::registerClasses();
    // A run without a window only when asked for: --headless or the dummy driver.
    auto app = std::make_unique<platform::Application>(options.headless ? platform::AppBackend::Headless
                                                                        : platform::AppBackend::Sdl);
    ReleaseEngineFirst release;
    ApplicationMain::main(nullptr, options.scene);
    if (!app->created()) {
        // The window was destroyed from outside while it was made.
        if (app->exiting()) return app->exitCode();
        throw platform::FatalError(app->failure().empty() ? std::string("The application window could not be made")
                                                          : app->failure());
    }
    if (options.scene) {
        const auto& engine = quarvel::Engine::engine;
        const std::int32_t started = engine && engine->scene ? engine->scene->ID : -1;
        if (started != *options.scene)
            QTRACE("Scene " + std::to_string(*options.scene) + " does not exist; started on scene " +
                   std::to_string(started));
    }
    if (options.frames >= 0) {
        if (options.frames == 0) return 0;
        auto* a = app.get();
        long left = options.frames;
        // Last of the frame's listeners, so the engine's own frame has run.
        app->stage()->addEventListener(
            platform::Event::ENTER_FRAME,
            [a, left](platform::Event&) mutable {
                if (--left <= 0) a->exit(0);
            },
            false, std::numeric_limits<std::int32_t>::min());
    }
    const int code = app->run(std::numeric_limits<double>::infinity());
    // Nobody reads SDL's quit events from here on: a SIGTERM (or Ctrl-C) while
    // the game shuts down ends it at once.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    if (!options.error.empty()) {
        // The command line's own answer, before anything runs: not a trace line.
        std::fprintf(stderr, "vextorra: %s\n", options.error.c_str());
        std::fprintf(stderr, "usage: vextorra [--frames N] [--headless] [--scene N]\n");
        return 2;
    }
    // On a software GL (llvmpipe) every frame fits its budget drawn on the
    // game's own thread, and the rasteriser's worker threads, each woken for
    // every frame, would about double what a frame costs the processor. A
    // count the user sets stands; other drivers do not read it.
    setenv("LP_NUM_THREADS", "0", 0);
    return platform::Application::runGuarded([&] { return run(options); });
}
