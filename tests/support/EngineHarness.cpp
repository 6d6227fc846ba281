/*
 * Drives an engine through simulated time for tests. Input is queued as events stamped with a step
 * number; step() and runSteps() dispatch those due, let one fixed step of time pass, and
 * afterwards drop what has gone by. Both share the queue and the step counter, and differ in
 * whether the engine's callback is called directly or the application runs its own frames. The
 * engine's statics, the asset root and the tween time source are process-wide, so shutdown() puts
 * them back, and two harnesses alive at once would disturb each other.
 */
#include "tests/support/EngineHarness.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/data/DataHooks.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/tween/Actuate.h"
#include "platform/app/sdl/SdlEventSource.h"

namespace fs = std::filesystem;

namespace testsupport {

using quarvel::Engine;

EngineHarness::EngineHarness() {
    previousRoot_ = platform::Assets::root();
    platform::Assets::setRoot(scratch_.path());
}

EngineHarness::~EngineHarness() { shutdown(); }

namespace {

// `sub` under QUARVEL_BINARY_DIR when it holds a generated data folder.
fs::path harnessBuiltData(const fs::path& sub) {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    if (!bin) return {};
    // Appending an empty path would leave a trailing separator on the folder, so an empty `sub`
    // takes the variable's value as it is.
    const fs::path folder = sub.empty() ? fs::path(bin) : fs::path(bin) / sub;
    if (!fs::exists(folder / "assets" / "data" / "game.xml")) return {};
    return folder;
}

}  // namespace

fs::path EngineHarness::fixtureData() { return harnessBuiltData("fixture"); }

fs::path EngineHarness::gameData() { return harnessBuiltData({}); }

void EngineHarness::useData(const fs::path& folder) { platform::Assets::setRoot(folder); }

platform::Application& EngineHarness::application() {
    if (!app_) {
        app_ = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        // Tweens (fades among them) follow the manual clock, not the wall clock.
        platform::Actuate::reset();
        // The callback holds a pointer to this harness, so shutdown() has it cleared through
        // resetEngineState() before app_ goes. Until the application is created it yields 0.0.
        platform::Actuate::setTimeSource([this] { return now(); });
    }
    return *app_;
}

platform::WindowConfig EngineHarness::defaultWindow() {
    platform::WindowConfig c;
    c.title = "Engine";
    return c;
}

bool EngineHarness::create(const platform::WindowConfig& config) {
    if (!application().create(nullptr, config)) return false;
    Engine::stage = app_->stage();
    return true;
}

bool EngineHarness::useGL() {
    if (!frames_) frames_ = std::make_unique<FrameReader>();
    return frames_->ok();
}

Engine& EngineHarness::boot() {
    engine_ = runtime::make<Engine>(application().root());
    return *engine_;
}

Engine& EngineHarness::bootBare() {
    engine_ = runtime::make<Engine>();
    // Set here so that engine(), booted() and frame(), which go through the global, find the bare
    // engine.
    Engine::engine = engine_;
    return *engine_;
}

double EngineHarness::now() const { return app_ && app_->created() ? app_->clock().now() : 0.0; }

void EngineHarness::frame(double ms) {
    // Without an application the clock is skipped and the callback still runs, which lets step()
    // drive a bare engine. The application's frame loop plays no part here, unlike in run().
    if (app_ && app_->manualClock()) app_->manualClock()->advance(ms);
    engine().onUpdate(runtime::Dynamic());
}

void EngineHarness::run(double ms) { application().advance(ms); }

void EngineHarness::dispatchKeysDue() {
    for (const KeyEvent& k : keys_) {
        // The match is exact, so an event stamped with a step that has already run is never
        // dispatched; the erase that ends step() and runSteps() discards it. Events due at the
        // same step go out in the order they were queued.
        if (k.step != steps_) continue;
        if (k.mouse == KeyEvent::Mouse::Move) injectMouseMoveNow(k.x, k.y);
        else if (k.mouse == KeyEvent::Mouse::Button) k.down ? injectMouseDownNow(k.x, k.y) : injectMouseUpNow(k.x, k.y);
        else if (k.injected) k.down ? injectKeyDown(k.code) : injectKeyUp(k.code);
        else k.down ? keyDown(k.code) : keyUp(k.code);
    }
}

void EngineHarness::step(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        dispatchKeysDue();
        frame(Engine::STEP_SIZE);
        ++steps_;
    }
    // After step(3) from a fresh start steps_ is 3: events for steps 0 to 2 are dropped, and one
    // for step 3 waits for the next call.
    std::erase_if(keys_, [this](const KeyEvent& k) { return k.step < steps_; });
}

void EngineHarness::runSteps(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        dispatchKeysDue();
        run(Engine::STEP_SIZE);
        ++steps_;
    }
    std::erase_if(keys_, [this](const KeyEvent& k) { return k.step < steps_; });
}

void EngineHarness::pressKey(std::int32_t code, std::int64_t at, std::int64_t held) {
    keys_.push_back({at, code, true});
    // A `held` below 1 counts as one step, so the release never shares a step with its press:
    // pressed at 5, a `held` of 20 releases at 25 and a `held` of 0 at 6.
    keys_.push_back({at + std::max<std::int64_t>(held, 1), code, false});
}

void EngineHarness::injectKey(SDL_Keycode key, std::int64_t pressAt, std::int64_t releaseAt) {
    keys_.push_back({pressAt, key, true, true});
    if (releaseAt > pressAt) keys_.push_back({releaseAt, key, false, true});
}

namespace {

SDL_Event harnessKeyEvent(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = KMOD_NONE;
    return e;
}

}  // namespace

void EngineHarness::injectMouseMove(int x, int y, std::int64_t at) {
    KeyEvent e{at, 0, false, true};
    e.mouse = KeyEvent::Mouse::Move;
    e.x = x;
    e.y = y;
    keys_.push_back(e);
}

void EngineHarness::injectMouseButton(int x, int y, std::int64_t at, std::int64_t releaseAt) {
    KeyEvent e{at, 0, true, true};
    e.mouse = KeyEvent::Mouse::Button;
    e.x = x;
    e.y = y;
    keys_.push_back(e);
    if (releaseAt <= at) return;
    // The queue holds its own copy of the press, so the same record can be turned into the
    // release.
    e.step = releaseAt;
    e.down = false;
    keys_.push_back(e);
}

void EngineHarness::injectClick(int x, int y, std::int64_t at, std::int64_t held) {
    injectMouseMove(x, y, at);
    // With `at` 50 and `held` 5, the move is due at step 50, the press at 52 and the release at
    // 57.
    injectMouseButton(x, y, at + 2, at + 2 + std::max<std::int64_t>(held, 1));
}

void EngineHarness::injectMouseMoveNow(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    e.motion.x = x;
    e.motion.y = y;
    // Motion between a press and its release reports the left button as held, as a real drag does.
    e.motion.state = mouseButtonDown_ ? SDL_BUTTON_LMASK : 0;
    injectSdlEvent(application(), e);
}

void EngineHarness::injectMouseDownNow(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = e.type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    mouseButtonDown_ = true;
    injectSdlEvent(application(), e);
}

void EngineHarness::injectMouseUpNow(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    mouseButtonDown_ = false;
    injectSdlEvent(application(), e);
}

void EngineHarness::injectKeyDown(SDL_Keycode key) { injectSdlEvent(application(), harnessKeyEvent(key, true)); }

void EngineHarness::injectKeyUp(SDL_Keycode key) { injectSdlEvent(application(), harnessKeyEvent(key, false)); }

void EngineHarness::keyDown(std::int32_t code) {
    // Goes straight to the stage with the engine's key code, past the SDL events that
    // injectKeyDown() uses, so the stage must already exist.
    platform::KeyboardEvent e("keyDown", true, false, code, code);
    application().stage()->dispatchEvent(e);
}

void EngineHarness::keyUp(std::int32_t code) {
    platform::KeyboardEvent e("keyUp", true, false, code, code);
    application().stage()->dispatchEvent(e);
}

TraceCapture& EngineHarness::trace() {
    if (!trace_) trace_ = std::make_unique<TraceCapture>();
    return *trace_;
}

std::vector<std::uint32_t> EngineHarness::readFrame(std::uint32_t background) {
    if (!hasGL() || !app_ || !app_->stage()) return {};
    const platform::WindowConfig& c = app_->config();
    return frames_->read(*app_->stage(), c.width, c.height, background);
}

void EngineHarness::resetEngineState() {
    // Reached through the global, since the engine may have been made by the game's entry and not
    // by boot(), in which case engine_ is null.
    if (Engine::engine) Engine::engine->cleanup();
    quarvel::Input::disable();
    Engine::resetStatics();
    quarvel::DataHooks::behaviorDefinition = nullptr;
    quarvel::GameModel::reset();
    quarvel::Data::reset();
    platform::Actuate::reset();
    platform::Actuate::setTimeSource(nullptr);
}

void EngineHarness::shutdown() {
    if (app_) {
        resetEngineState();
    } else if (engine_) {
        // A bare engine: the test took down its scene; the statics go back here.
        Engine::resetStatics();
    }
    engine_ = nullptr;
    keys_.clear();
    steps_ = 0;
    mouseButtonDown_ = false;
    // The renderer goes before the application, the traces after it.
    frames_.reset();
    app_.reset();
    trace_.reset();
    // A second shutdown(), as when the destructor follows an explicit call, finds previousRoot_
    // empty and leaves the asset root alone.
    if (previousRoot_) platform::Assets::setRoot(*previousRoot_);
    previousRoot_.reset();
}

}  // namespace testsupport
