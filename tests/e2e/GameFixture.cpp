#include "tests/e2e/GameFixture.h"

#include <cstdlib>

#include "app/ApplicationMain.h"
#include "app/DocumentClass.h"
#include "app/Universal.h"
#include "engine/EngineClasses.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/models/Data.h"
#include "engine/models/GameModel.h"
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "platform/gl/RenderTarget.h"
#include "platform/system/Capabilities.h"
#include "platform/tween/Actuate.h"

namespace fs = std::filesystem;

namespace e2e {

bool GameFixture::start(std::optional<std::int32_t> scene) {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "assets" / "data" / "game.xml")) {
        ADD_FAILURE() << "no generated sample data under QUARVEL_BINARY_DIR";
        return false;
    }
    // Saved records go to a folder of the test's own.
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

    // A hidden GL context where there is one, so that frames are drawn.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    app = std::make_unique<platform::Application>(platform::AppBackend::Headless);
    app->useOffscreenGL(true);
    ApplicationMain::main();
    hasGL = app->created() && app->renderer() && app->renderer()->ok();
    if (!app->created()) {
        app.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app = std::make_unique<platform::Application>(platform::AppBackend::Headless);
        ApplicationMain::main();
    }
    EXPECT_TRUE(app->created());
    EXPECT_TRUE(quarvel::Engine::engine);
    return app->created() && quarvel::Engine::engine;
}

void GameFixture::run(double ms) { app->advance(ms); }

std::vector<std::uint32_t> GameFixture::snapshot() {
    if (!hasGL) return {};
    const std::int32_t w = quarvel::Engine::screenWidth, h = quarvel::Engine::screenHeight;
    auto target = platform::RenderTarget::create(w, h);
    if (!target) return {};
    app->renderer()->render(*app->stage(), target.get(), 0xFF000000u);
    return app->renderer()->readPixels(0, 0, w, h);
}

void GameFixture::TearDown() {
    using quarvel::Engine;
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
    app.reset();
    scripts::MyAssets::resetSettings();
    platform::Capabilities::overrideScreen(std::nullopt);
    if (before_) fs::current_path(*before_);
}

bool looksLike(std::uint32_t pixel, int r, int g, int b, int tolerance) {
    auto near = [tolerance](std::uint32_t v, int want) { return std::abs(static_cast<int>(v & 0xFF) - want) <= tolerance; };
    return (pixel >> 24) == 0xFF && near(pixel >> 16, r) && near(pixel >> 8, g) && near(pixel, b);
}

}  // namespace e2e
