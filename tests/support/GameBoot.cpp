/*
 * Starts and stops the whole game inside the test process, with the harness supplying the headless
 * application. start() changes process-wide settings before it calls the game's entry and reports
 * a failure as text; stop() shuts the harness down first, then puts back the asset settings, the
 * screen override and the working folder.
 */
#include "tests/support/GameBoot.h"

#include <cstdlib>

#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/system/Capabilities.h"

namespace fs = std::filesystem;

namespace testsupport {

std::string GameBoot::start(std::optional<std::int32_t> scene, bool withGL, const fs::path& data) {
    if (data.empty()) return "no generated data folder under QUARVEL_BINARY_DIR";
    // Saved records go to a folder of our own.
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    // Doubles as the mark that start() got past its data check: stop() does nothing while it is
    // empty, yet still cleans up after a start that failed further on.
    before_ = fs::current_path();
    // The game finds its assets in the working folder.
    fs::current_path(data);
    harness.useData(data);

    ApplicationMain::registerClasses();
    scripts::MyAssets::resetSettings();
    platform::Capabilities::overrideScreen(screen);

    // The entry creates the application the harness made.
    harness.application();
    if (withGL) harness.useGL();
    if (windowAtScreenSize) {
        platform::WindowConfig window = ApplicationMain::windowConfig();
        window.width = static_cast<std::int32_t>(screen.width);
        window.height = static_cast<std::int32_t>(screen.height);
        ApplicationMain::main(&window, scene);
    } else {
        ApplicationMain::main(nullptr, scene);
    }
    if (!app().created()) return "the application was not created";
    if (!quarvel::Engine::engine) return "no engine was made";
    return {};
}

void GameBoot::stop() {
    if (!before_) return;
    harness.shutdown();
    scripts::MyAssets::resetSettings();
    platform::Capabilities::overrideScreen(std::nullopt);
    fs::current_path(*before_);
    before_.reset();
}

}  // namespace testsupport
