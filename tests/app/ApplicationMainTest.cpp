// Identity, window configuration and the asset folder of the start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ApplicationMain.h"
#include "platform/app/Application.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(ApplicationMain, WindowConfiguration) {
    platform::WindowConfig c = ApplicationMain::windowConfig();
    EXPECT_EQ(c.width, 640);
    EXPECT_EQ(c.height, 480);
    EXPECT_EQ(c.frameRate, 65.0);
    EXPECT_EQ(c.background, 0x000000u);
    // Hardware, vsync and shaders allowed; no full-screen, borderless, resizable,
    // anti-aliasing, depth or stencil flag.
    EXPECT_EQ(c.flags, 152u);
    EXPECT_EQ(c.title, "Vextorra");
}

TEST(ApplicationMain, IdentityIsHandedToThePlatform) {
    platform::Application app(platform::AppBackend::Headless);
    // No window: the identity is set before the window is asked for.
    app.setPackage(ApplicationMain::COMPANY, ApplicationMain::FILE, ApplicationMain::PACKAGE, ApplicationMain::VERSION);
    EXPECT_EQ(app.identity().company, "Quarvel");
    EXPECT_EQ(app.identity().file, "Vextorra");
    EXPECT_EQ(app.identity().version, "1.6");
    EXPECT_FALSE(app.identity().packageId.empty());
}

TEST(ApplicationMain, AssetsBesideTheProgramComeFirstThenTheWorkingFolder) {
    testsupport::TempDir tmp;
    fs::path exe = tmp.path() / "bin", work = tmp.path() / "work";
    fs::create_directories(exe);
    fs::create_directories(work);
    // Neither has assets: the program's folder.
    EXPECT_EQ(ApplicationMain::findAssetRoot(exe, work), exe);
    fs::create_directories(work / "assets");
    EXPECT_EQ(ApplicationMain::findAssetRoot(exe, work), work);
    fs::create_directories(exe / "assets");
    EXPECT_EQ(ApplicationMain::findAssetRoot(exe, work), exe);
    // A file named "assets" is not an asset folder.
    fs::path other = tmp.path() / "other";
    fs::create_directories(other);
    std::ofstream(other / "assets") << "x";
    EXPECT_EQ(ApplicationMain::findAssetRoot(other, work), work);
}

}  // namespace
