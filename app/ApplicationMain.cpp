#include "app/ApplicationMain.h"

#include <string>
#include <system_error>

#include "app/DocumentClass.h"
#include "app/Universal.h"
#include "engine/EngineClasses.h"
#include "engine/run/GameSettings.h"
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/core/FatalError.h"
#include "platform/storage/StorageRecord.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/system/Desktop.h"
#include "runtime/ClassInfo.h"
#include "runtime/Trace.h"

namespace fs = std::filesystem;

namespace {

fs::path executableFolder() {
    std::error_code ec;
    fs::path p = platform::desktop::programFolder();
    return p.empty() ? fs::current_path(ec) : p;
}

bool hasAssets(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder / "assets", ec);
}

}  // namespace

platform::WindowConfig ApplicationMain::windowConfig() {
    platform::WindowConfig c;
    c.width = 640;
    c.height = 480;
    c.frameRate = 65.0;
    c.background = 0x000000;
    c.flags = platform::windowflag::HARDWARE | platform::windowflag::VSYNC | platform::windowflag::ALLOW_SHADERS;
    c.title = TITLE;
    return c;
}

void ApplicationMain::registerClasses() {
    quarvel::registerEngineClasses();
    scripts::registerGameClasses();
    Universal::staticClass();
    DocumentClass::staticClass();
    quarvel::GameSettings::use(scripts::MyAssets::staticClass().name());
}

void ApplicationMain::main(const platform::WindowConfig* window, std::optional<std::int32_t> firstScene) {
    auto* app = platform::Application::current();
    if (!app) {
        QTRACE("No application to start");
        return;
    }
    app->setPackage(COMPANY, FILE, PACKAGE, VERSION);
    // The per-user folder as an absolute path, before the lock and before the
    // game works from its own folder: the lock and the records in one place.
    platform::LocalStorage::settleFolder();
    // One game per per-user folder: a second copy would save over the first's records.
    if (std::string why; !platform::LocalStorage::lockFolder(&why)) throw platform::FatalError(why);
    app->create([firstScene] { onWindowReady(firstScene); }, window ? *window : windowConfig());
}

fs::path ApplicationMain::findAssetRoot(const fs::path& exeDir, const fs::path& workingDir) {
    if (hasAssets(exeDir)) return exeDir;
    if (hasAssets(workingDir)) return workingDir;
    return exeDir;
}

void ApplicationMain::onWindowReady(std::optional<std::int32_t> firstScene) {
    auto* app = platform::Application::current();
    if (!app) return;
    if (auto& stage = app->stage()) {
        stage->align = "TL";
        stage->scaleMode = "noScale";
    }

    // The asset paths ("assets/...") are relative: work from the program's folder.
    std::error_code ec;
    const fs::path startDir = fs::current_path(ec);
    const fs::path exeDir = executableFolder();
    fs::current_path(exeDir, ec);  // a failure here is ignored

    static bool assetsRegistered = false;
    static std::string lookedIn;
    if (!assetsRegistered) {
        assetsRegistered = true;
        fs::path root = findAssetRoot(exeDir, startDir);
        lookedIn = (exeDir / "assets").string();
        if (startDir != exeDir) lookedIn += " and " + (startDir / "assets").string();
        platform::Assets::setRoot(root);
    }
    // Without the game's description nothing can start: say where it was
    // looked for and end the run.
    if (!platform::Assets::exists(GAME_DATA)) {
        const fs::path root = platform::Assets::root();
        if (!hasAssets(root)) throw platform::FatalError("No assets folder: looked in " + lookedIn);
        throw platform::FatalError("No game data: " + (root / GAME_DATA).string() + " is missing");
    }

    const runtime::ClassInfo& universal = Universal::staticClass();
    if (runtime::reflect::hasStatic(universal, "main")) {
        Universal::main(firstScene);
        return;
    }
    auto document = runtime::ClassRegistry::create("DocumentClass", {});
    if (auto shown = runtime::cast<platform::DisplayObject>(document)) app->root()->addChild(shown);
}
