#include "tests/support/EngineHarness.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/behavior/DataHooks.h"
#include "engine/models/Data.h"
#include "engine/models/GameModel.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/tween/Actuate.h"

namespace fs = std::filesystem;

namespace testsupport {

using quarvel::Engine;

EngineHarness::EngineHarness() {
    previousRoot_ = platform::Assets::root();
    platform::Assets::setRoot(scratch_.path());
}

EngineHarness::~EngineHarness() { shutdown(); }

fs::path EngineHarness::sampleData() {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "assets" / "data" / "game.xml")) return {};
    return bin;
}

void EngineHarness::useData(const fs::path& folder) { platform::Assets::setRoot(folder); }

platform::Application& EngineHarness::application() {
    if (!app_) {
        app_ = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        // Tweens (fades among them) follow the manual clock, not the wall clock.
        platform::Actuate::reset();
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
    Engine::engine = engine_;
    return *engine_;
}

double EngineHarness::now() const { return app_ && app_->created() ? app_->clock().now() : 0.0; }

void EngineHarness::frame(double ms) {
    if (app_ && app_->manualClock()) app_->manualClock()->advance(ms);
    engine().onUpdate(runtime::Dynamic());
}

void EngineHarness::run(double ms) { application().advance(ms); }

void EngineHarness::step(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        for (const KeyEvent& k : keys_)
            if (k.step == steps_) k.down ? keyDown(k.code) : keyUp(k.code);
        frame(Engine::STEP_SIZE);
        ++steps_;
    }
    std::erase_if(keys_, [this](const KeyEvent& k) { return k.step < steps_; });
}

void EngineHarness::pressKey(std::int32_t code, std::int64_t at, std::int64_t held) {
    keys_.push_back({at, code, true});
    keys_.push_back({at + std::max<std::int64_t>(held, 1), code, false});
}

void EngineHarness::keyDown(std::int32_t code) {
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
    // The renderer goes before the application, the traces after it.
    frames_.reset();
    app_.reset();
    trace_.reset();
    if (previousRoot_) platform::Assets::setRoot(*previousRoot_);
    previousRoot_.reset();
}

}  // namespace testsupport
