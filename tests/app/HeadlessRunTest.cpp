// The game executable run without a window on its own data plays the same
// flow as with one: time passes on its manual clock for the engine's steps,
// its timed tasks, its tweens and its transitions alike.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct HeadlessRun {
    int status = -1;
    std::string output;
};

// The game beside its generated data, with a per-user folder of its own.
HeadlessRun runHeadless(const std::string& env, const std::string& args) {
    testsupport::TempDir home;
    const fs::path out = home.path() / "out.txt";
    std::string pass;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(name)) pass += std::string(name) + "='" + v + "' ";
    const std::string cmd = "cd '" + home.path().string() + "' && env -i PATH=/usr/bin:/bin HOME='" +
                            home.path().string() + "' XDG_DATA_HOME='" + home.path().string() +
                            "' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 " + pass + env +
                            " timeout -s KILL 120 '" + VEXTORRA_PATH + "' " + args + " > '" + out.string() + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    HeadlessRun r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    std::ifstream in(out, std::ios::binary);
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

TEST(HeadlessRun, PlaysTheFlowOfAWindowedStart) {
    if (testsupport::EngineHarness::gameData().empty()) GTEST_SKIP() << "no generated game data";
    struct Case {
        const char* what;
        const char* env;
        const char* args;
        const char* reached;
    };
    // 65 frames a second: the logo's 5 s end at frame 325, the comic's
    // second panel comes 2 s + 3 s + 1 s in (frame 390).
    const Case cases[] = {
        {"--headless: the logo leads to the title", "", "--headless --frames 400", "try to set music: menu"},
        {"the dummy driver: the logo leads to the title", "SDL_VIDEODRIVER=dummy", "--frames 400",
         "try to set music: menu"},
        {"the logo's own timer, the scene given", "", "--headless --frames 400 --scene 63", "try to set music: menu"},
        {"the title's swing, timed in steps", "", "--headless --frames 400 --scene 62", "moving left"},
        {"the comic's panels", "", "--headless --frames 450 --scene 64", "run frame #2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessRun r = runHeadless(c.env, c.args);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.reached), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("ERROR: AddressSanitizer"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("runtime error:"), std::string::npos) << r.output;
    }
}

}  // namespace
