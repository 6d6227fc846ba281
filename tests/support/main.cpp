// Test entry: headless SDL drivers, the build's folders, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/ClassInfo.h"

int main(int argc, char** argv) {
    // Keep any choice made by the caller (a GL test may pick "offscreen").
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "0", 0);
    // The source and build folders of this build, unless the caller names others.
    setenv("QUARVEL_SOURCE_DIR", QUARVEL_TEST_SOURCE_DIR, 0);
    setenv("QUARVEL_BINARY_DIR", QUARVEL_TEST_BINARY_DIR, 0);
    runtime::registerRuntimeClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
