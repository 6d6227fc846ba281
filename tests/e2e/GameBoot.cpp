/*
 * Boots the game inside the test process and takes it down again. start() prepares the
 * process-wide state first (data folder, working folder, registered classes, settings, screen,
 * tween clock) and only then runs the entry point, which reads that state. It reports failure as
 * text, with an empty string for success. stop() undoes a full or a half-finished start.
 */
#include "tests/e2e/GameBoot.h"

#include <cstdlib>

#include "app/ApplicationMain.h"
#include "app/DocumentClass.h"
#include "app/Universal.h"
#include "engine/Engine.h"
#include "engine/EngineClasses.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/models/Data.h"
#include "engine/models/GameModel.h"
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "platform/system/Capabilities.h"
#include "platform/tween/Actuate.h"

namespace fs = std::filesystem;

namespace e2e {

std::string GameBoot::start(std::optional<std::int32_t> scene, bool withGL) {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "assets" / "data" / "game.xml"))
        return "no generated sample data under QUARVEL_BINARY_DIR";
    // Saved records go to a folder of our own.
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    before_ = fs::current_path();
    // The game finds its assets in the working folder.
    fs::current_path(bin);

    quarvel::registerEngineClasses();
    scripts::registerGameClasses();
    Universal::staticClass();
    DocumentClass::staticClass();
    scripts::MyAssets::resetSettings();
    // A screen of the stage's own size: the root is not scaled.
    platform::Capabilities::overrideScreen(platform::Capabilities::Screen{640, 480, 72});
    if (scene) scripts::MyAssets::initSceneID = *scene;

    // Tweens (the fade-in among them) follow the manual clock, not the wall clock.
    platform::Actuate::reset();
    // The source reads app at each call, so it can be set before the application exists; until
    // then time stands at 0.
    platform::Actuate::setTimeSource([this] { return app && app->created() ? app->clock().now() : 0.0; });
    if (withGL) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        app->useOffscreenGL(true);
        ApplicationMain::main();
        hasGL = app->created() && app->renderer() && app->renderer()->ok();
        // An application that was not created is dropped, so the block below tries again with the
        // dummy driver. One created without a working renderer is kept, with hasGL false.
        if (!app->created()) app.reset();
    }
    if (!app) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        ApplicationMain::main();
    }
    if (!app->created()) return "the application was not created";
    if (!quarvel::Engine::engine) return "no engine was made";
    return {};
}

void GameBoot::stop() {
    using quarvel::Engine;
    // before_ is set ahead of app, so a start that failed in between is still undone; a second
    // stop() finds both empty and returns.
    if (!app && !before_) return;
    if (Engine::engine) Engine::engine->cleanup();
    quarvel::Input::disable();
    Engine::engine = nullptr;
    quarvel::Script::engine = nullptr;
    Engine::root = nullptr;
    Engine::stage = nullptr;
    Engine::cameraX = Engine::cameraY = 0;
    quarvel::GameModel::reset();
    quarvel::Data::reset();
    platform::Actuate::reset();
    // The source holds this object's address and must not outlive it.
    platform::Actuate::setTimeSource(nullptr);
    app.reset();
    hasGL = false;
    scripts::MyAssets::resetSettings();
    platform::Capabilities::overrideScreen(std::nullopt);
    if (before_) fs::current_path(*before_);
    before_.reset();
}

}  // namespace e2e
