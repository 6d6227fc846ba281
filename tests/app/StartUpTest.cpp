// The road from the entry to the engine on the sample data: identity, window,
// full screen, screen setup, the root on the stage and the engine made with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/ApplicationMain.h"
#include "app/DocumentClass.h"
#include "app/Universal.h"
#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "game/GameClasses.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/system/Capabilities.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using quarvel::Engine;
using scripts::MyAssets;

namespace {

TEST(StartUp, FromTheEntryToTheEngine) {
    const fs::path bin = testsupport::EngineHarness::fixtureData();
    if (bin.empty()) GTEST_SKIP() << "no generated fixture data under QUARVEL_BINARY_DIR";
    // Records and the run lock in a folder of our own, not the user's.
    testsupport::TempDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    struct Unset {
        ~Unset() { unsetenv("XDG_DATA_HOME"); }
    } unsetAtEnd;
    const fs::path before = fs::current_path();
    // The assets are in the working folder, not beside the test program.
    fs::current_path(bin);
    MyAssets::resetSettings();
    platform::Capabilities::overrideScreen(platform::Capabilities::Screen{1920, 1080, 96});
    ApplicationMain::registerClasses();

    {
        platform::Application app(platform::AppBackend::Headless);
        testsupport::TraceCapture trace;
        ApplicationMain::main();
        ASSERT_TRUE(app.created());
        EXPECT_EQ(app.identity().company, "Quarvel");
        EXPECT_EQ(app.identity().file, "Vextorra");
        EXPECT_EQ(app.identity().version, "1.6");
        EXPECT_EQ(app.config().title, "Vextorra");
        EXPECT_EQ(app.stage()->align, "TL");
        EXPECT_EQ(app.stage()->scaleMode, "noScale");
        EXPECT_EQ(app.stage()->displayState(), platform::Stage::FULL_SCREEN_INTERACTIVE);

        // The game's Universal (it has a static main), not the fallback class.
        ASSERT_EQ(app.root()->numChildren(), 1);
        auto root = runtime::cast<Universal>(app.root()->getChildAt(0));
        ASSERT_TRUE(root);
        EXPECT_FALSE(runtime::cast<DocumentClass>(root));
        EXPECT_EQ(root->scaleX(), 2.25);
        EXPECT_EQ(MyAssets::stageWidth, 854);
        EXPECT_EQ(MyAssets::stageHeight, 480);
        EXPECT_EQ(Engine::IMG_BASE, "1x");
        EXPECT_TRUE(trace.contains("Algorithm: Scale to Fit (Full Screen)"));

        ASSERT_TRUE(Engine::engine);
        EXPECT_EQ(Engine::root.get(), root.get());
        EXPECT_EQ(Engine::stage.get(), app.stage().get());
        EXPECT_EQ(Engine::screenWidth, 854);
        EXPECT_EQ(Engine::screenHeight, 480);
        EXPECT_GT(app.advance(200), 0);

        Engine::engine = nullptr;
        Engine::root = nullptr;
        Engine::stage = nullptr;
    }
    platform::Capabilities::overrideScreen(std::nullopt);
    MyAssets::resetSettings();
    fs::current_path(before);
}

}  // namespace
