#pragma once
// The engine as tests run it: a headless application with a manual clock (or
// no application at all, for a bare engine), an asset folder (a data folder
// such as the generated sample data, or an empty temporary one), fixed 10 ms
// steps with key presses and releases scheduled at given steps, captured
// trace lines and, where wanted, the stage read back as pixels from the
// shared offscreen GL context. Nothing here depends on the test framework, so
// benchmarks can use it too.
//
//   testsupport::EngineHarness h;
//   h.useData(testsupport::EngineHarness::fixtureData());
//   h.create();
//   h.boot();
//   h.pressKey(quarvel::Key::RIGHT, 5, 20);   // held from step 5 for 20 steps
//   h.injectKey(SDLK_w, 30, 40);              // W down at step 30, up at step 40
//   h.injectClick(320, 200, 50);              // the pointer at (320, 200), pressed at step 52
//   h.step(100);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include <SDL.h>

#include "platform/app/Application.h"
#include "runtime/Object.h"
#include "tests/support/OffscreenGL.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace testsupport {

class EngineHarness {
public:
    EngineHarness();
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // The folder holding the engine tests' generated fixture set
    // ("fixture/assets/data/game.xml" under QUARVEL_BINARY_DIR), or empty when
    // it is not built. Every engine test and benchmark names it through this.
    static std::filesystem::path fixtureData();
    // The folder holding the game's own generated data ("assets/data/game.xml"
    // under QUARVEL_BINARY_DIR, what the game plays), or empty when it is not built.
    static std::filesystem::path gameData();
    // The former name of fixtureData().
    static std::filesystem::path sampleData() { return fixtureData(); }

    // ---- start
    // The asset folder: `folder` holds "assets/". Until this is called the
    // assets are an empty temporary folder, scratch(), that a test may fill.
    void useData(const std::filesystem::path& folder);
    const std::filesystem::path& scratch() const { return scratch_.path(); }
    // The headless application, made on first use but not created, so that
    // start-up code can create it as the game's entry does. Tweens follow its
    // clock.
    platform::Application& application();
    // Creates the application and gives its stage to the engine; false when
    // it cannot be created.
    bool create(const platform::WindowConfig& config = defaultWindow());
    static platform::WindowConfig defaultWindow();
    // Frames can be read back from now on: false where the machine has no
    // offscreen GL context.
    bool useGL();
    // The engine made on the application's root, as the game's start makes it.
    quarvel::Engine& boot();
    // An engine without a stage, a scene or an application: the tables a
    // test needs are set up by the test.
    quarvel::Engine& bootBare();
    // The engine the start made (ours or the game's).
    quarvel::Engine& engine() { return *quarvel::Engine::engine; }
    bool booted() const { return static_cast<bool>(quarvel::Engine::engine); }

    // ---- time
    double now() const;
    // The clock moves `ms` and the engine's frame callback runs once.
    void frame(double ms);
    // The application runs every frame that falls due in `ms` of clock time.
    void run(double ms);
    // `n` frames of one fixed step each (10 ms); the key events scheduled for
    // a step are dispatched before its frame. The first frame after the
    // start only fills the engine's step accumulator.
    void step(std::int64_t n = 1);
    // `n` steps of 10 ms of the application's clock, each running the frames
    // that fall due in it (the game's own frame loop, as the e2e tests run
    // it); the key events scheduled for a step are dispatched before it.
    void runSteps(std::int64_t n);
    // Steps run so far by step() and runSteps().
    std::int64_t steps() const { return steps_; }

    // ---- keys (the engine's key codes, as the stage's keyboard events)
    // Pressed before step `at` runs, released `held` steps later.
    void pressKey(std::int32_t code, std::int64_t at, std::int64_t held = 1);
    void keyDown(std::int32_t code);
    void keyUp(std::int32_t code);
    // ---- keys as the machine sends them (SDL key events handed to the
    // application through injectSdlEvent, so they take the platform's key
    // mapping)
    // Pressed before step `pressAt` runs and released before step `releaseAt`
    // runs (no release when releaseAt is not after pressAt).
    void injectKey(SDL_Keycode key, std::int64_t pressAt, std::int64_t releaseAt);
    void injectKeyDown(SDL_Keycode key);
    void injectKeyUp(SDL_Keycode key);

    // ---- the mouse as the machine sends it (SDL events handed to injectSdlEvent),
    // at window points, scheduled like the keys
    // The pointer moves to (x, y) before step `at` runs.
    void injectMouseMove(int x, int y, std::int64_t at);
    // The left button goes down at (x, y) before step `at` runs, up before
    // step `releaseAt` (no release when releaseAt is not after at).
    void injectMouseButton(int x, int y, std::int64_t at, std::int64_t releaseAt);
    // A click as a pointer gives it: it arrives at (x, y) before step `at`,
    // presses two steps (a frame at least) later and lets go `held` steps
    // after the press. An actor sees a press only once the pointer is over it.
    void injectClick(int x, int y, std::int64_t at, std::int64_t held = 5);
    void injectMouseMoveNow(int x, int y);
    void injectMouseDownNow(int x, int y);
    void injectMouseUpNow(int x, int y);

    // ---- traces: captured from the first call on, until shutdown().
    TraceCapture& trace();

    // ---- pixels
    bool hasGL() const { return frames_ && frames_->ok(); }
    // The stage drawn at the window's size; empty without GL.
    std::vector<std::uint32_t> readFrame(std::uint32_t background = 0xFF000000u);
    FrameReader* frames() { return frames_.get(); }

    // Takes the engine and the application down and puts the engine's
    // globals back as a fresh process has them. Called by the destructor.
    void shutdown();
    // The engine's statics and singletons back to their start values.
    static void resetEngineState();

private:
    struct KeyEvent {
        std::int64_t step;
        std::int32_t code;  // the engine's key code, or an SDL key code when injected
        bool down;
        bool injected = false;
        // A mouse event instead: a move, or the left button (down as above).
        enum class Mouse { None, Move, Button } mouse = Mouse::None;
        int x = 0, y = 0;
    };

    void dispatchKeysDue();

    TempDir scratch_;
    std::optional<std::filesystem::path> previousRoot_;
    std::unique_ptr<platform::Application> app_;
    runtime::Ref<quarvel::Engine> engine_;
    std::unique_ptr<FrameReader> frames_;
    std::unique_ptr<TraceCapture> trace_;
    std::vector<KeyEvent> keys_;
    std::int64_t steps_ = 0;
    bool mouseButtonDown_ = false;
};

}  // namespace testsupport
