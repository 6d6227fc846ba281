/*
 * Checks the screen figures, the timer and the exit call against values the tests control. Screen
 * size and density come from fixed defaults, the video driver or an override, while time and exit
 * go through a replaceable clock and handler. These are process-wide settings, so a test that
 * changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/system/Capabilities.h"
#include "platform/system/Clock.h"
#include "platform/system/System.h"

using namespace platform;

TEST(Capabilities, DefaultsWithoutADisplay) {
    // The defaults hold only while SDL video is not running, so the test stops here if something
    // left it initialised.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ(Capabilities::screenResolutionX(), 640);
    EXPECT_EQ(Capabilities::screenResolutionY(), 480);
    EXPECT_EQ(Capabilities::screenDPI(), 72);
}

TEST(Capabilities, DesktopModeOfTheVideoDriver) {
    // The dummy driver reports a desktop mode of its own (1024 x 768).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(Capabilities::screenResolutionX(), mode.w);
    EXPECT_EQ(Capabilities::screenResolutionY(), mode.h);
    EXPECT_GT(Capabilities::screenDPI(), 0);
    // The override wins even though the video driver is still running; nullopt removes it again.
    Capabilities::overrideScreen(Capabilities::Screen{1920, 1080, 96});
    EXPECT_EQ(Capabilities::screenResolutionX(), 1920);
    EXPECT_EQ(Capabilities::screenDPI(), 96);
    Capabilities::overrideScreen(std::nullopt);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(System, TimerFollowsTheInstalledClock) {
    ManualClock clock;
    clock.set(1234.9);
    // The clock is a local object passed by address, so it has to be uninstalled before this test
    // returns.
    System::setClock(&clock);
    EXPECT_EQ(System::getTimer(), 1234);
    clock.advance(10);
    EXPECT_EQ(System::getTimer(), 1244);
    EXPECT_DOUBLE_EQ(System::getTimerExact(), 1244.9);
    System::setClock(nullptr);
    EXPECT_GE(System::getTimer(), 0);
    EXPECT_LT(System::getTimer(), 1234);  // the process clock started with this test run
}

TEST(System, ExitGoesToTheHandler) {
    int seen = -1;
    System::setExitHandler([&](int code) { seen = code; });
    System::exit(3);
    EXPECT_EQ(seen, 3);
    // The handler refers to the local variable seen and must not stay installed.
    System::setExitHandler(nullptr);
}
