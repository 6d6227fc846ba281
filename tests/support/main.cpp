// Test entry: headless SDL drivers, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/ClassInfo.h"

int main(int argc, char** argv) {
    // Keep any choice made by the caller (a GL test may pick "offscreen").
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "0", 0);
    runtime::registerRuntimeClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
