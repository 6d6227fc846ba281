// The game executable on broken data and on machines without a display: each
// run ends with a non-zero status and one clear message, or starts and says
// what it did instead.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/storage/StorageRecord.h"
#include "tests/support/EngineHarness.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = slurp(p);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << p;
    text.replace(at, from.size(), to);
    std::ofstream(p, std::ios::binary) << text;
}

struct GameRun {
    int status = -1;  // exit status, or -1 when it did not exit
    std::string output;
};

// A fresh folder under the build tree (a hard link to the game needs the
// same file system), removed with the object.
class CaseDir {
public:
    CaseDir() {
        std::string pattern = std::string(QUARVEL_CASE_ROOT) + "/case-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~CaseDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    CaseDir(const CaseDir&) = delete;
    CaseDir& operator=(const CaseDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A folder holding the game (it finds its assets beside itself) and, unless
// told otherwise, a copy of the data.
class GameFolder {
public:
    explicit GameFolder(const fs::path& data, bool withAssets) {
        fs::path exe = VEXTORRA_PATH;
        std::error_code ec;
        fs::create_hard_link(exe, dir_.path() / "vextorra", ec);
        if (ec) fs::copy_file(exe, dir_.path() / "vextorra");
        if (withAssets) fs::copy(data / "assets", dir_.path() / "assets", fs::copy_options::recursive);
        fs::create_directories(dir_.path() / "home");
    }
    fs::path root() const { return dir_.path(); }
    fs::path assets() const { return dir_.path() / "assets"; }
    // The game's per-user folder under this folder's home.
    fs::path records() const { return dir_.path() / "home/Quarvel/Vextorra"; }

    // Runs the game with only the given environment (and a bounded time),
    // started in `from` (by default the game's folder).
    GameRun run(const std::string& env, const std::string& args, const fs::path& from = {}) const {
        const fs::path out = dir_.path() / "out.txt";
        const std::string cmd = "cd '" + (from.empty() ? dir_.path() : from).string() +
                                "' && env -i PATH=/usr/bin:/bin HOME='" +
                                dir_.path().string() + "/home' XDG_DATA_HOME='" + dir_.path().string() +
                                "/home' SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 " +
                                passThrough() + env + " timeout -s KILL 120 '" + (dir_.path() / "vextorra").string() +
                                "' " + args + " > '" +
                                out.string() + "' 2>&1";
        const int raw = std::system(cmd.c_str());
        GameRun r;
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.output = slurp(out);
        return r;
    }

private:
    // The sanitizers' settings of the suite reach the game too.
    static std::string passThrough() {
        std::string out;
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) out += std::string(name) + "='" + v + "' ";
        return out;
    }
    CaseDir dir_;
};

const char* kHeadless = "SDL_VIDEODRIVER=dummy";

TEST(StartUpFailures, BrokenDataEndsTheRunWithAMessageAndAStatus) {
    const fs::path data = testsupport::EngineHarness::sampleData();
    if (data.empty()) GTEST_SKIP() << "no generated sample data";
    struct Case {
        const char* what;
        bool withAssets;
        std::function<void(const fs::path& assets)> breakIt;
        const char* args;
        int status;  // 0: starts and ends after its frames
        const char* message;
    };
    const Case cases[] = {
        {"good data", true, [](const fs::path&) {}, "--headless --frames 30", 0, ""},
        {"no assets folder", false, [](const fs::path&) {}, "--headless --frames 30", 1,
         "Error: No assets folder: looked in "},
        {"no game description", true, [](const fs::path& a) { fs::remove(a / "data/game.xml"); },
         "--headless --frames 30", 1, "game.xml is missing"},
        {"a scene missing a required attribute",
         true, [](const fs::path& a) { replaceIn(a / "data/scene-63.xml", "group=\"2\" ", ""); },
         "--headless --frames 30", 1, "Error: Could not load scene 63: "},
        {"a tile file cut inside a layer block", true,
         [](const fs::path& a) { fs::resize_file(a / "data/scene-12.scn", fs::file_size(a / "data/scene-12.scn") - 3); },
         "--headless --frames 30 --scene 12", 1, "runs past the end of the file"},
        {"an empty tile file", true, [](const fs::path& a) { fs::resize_file(a / "data/scene-12.scn", 0); },
         "--headless --frames 30 --scene 12", 1,
         "Error: Could not load scene 12: assets/data/scene-12.scn: 0 bytes cannot hold the lengths of"},
        {"a scene that does not exist", true, [](const fs::path&) {}, "--headless --frames 30 --scene 9999", 0,
         "Scene 9999 does not exist; started on scene 63"},
        {"the game description cut in half", true,
         [](const fs::path& a) { fs::resize_file(a / "data/game.xml", fs::file_size(a / "data/game.xml") / 2); },
         "--headless --frames 30", 1, "Error: Could not load the game data: Data - assets/data/game.xml is not a valid"},
        {"the engine as the class of a scene behaviour", true,
         [](const fs::path& a) {
             replaceIn(a / "data/behaviors.xml", "class=\"scripts.Design_4_4_BackgroundMusic\"",
                       "class=\"com.quarvel.Engine\"");
         },
         "--headless --frames 30 --scene 33", 0,
         "Could not init Behavior: Background Music with com.quarvel.Engine: not a scene behaviour class"},
        {"a BMP in place of a PNG", true,
         [](const fs::path& a) {
             std::ofstream(a / "graphics/1x/sprite-3-0.png", std::ios::binary)
                 << std::string("BM\x36\x10\x0e\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x30\x75\0\0\x30\x75\0\0", 26);
         },
         "--headless --frames 30", 0, "not an image (only PNG is decoded): assets/graphics/1x/sprite-3-0.png"},
        {"an empty scene number", true, [](const fs::path&) {}, "--headless --frames 30 --scene ''", 2, "usage: vextorra"},
        {"a frame count past any integer", true, [](const fs::path&) {}, "--headless --frames 99999999999999999999", 2,
         "usage: vextorra"},
        {"a signed scene number", true, [](const fs::path&) {}, "--headless --scene +29", 2, "usage: vextorra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game(data, c.withAssets);
        if (c.withAssets) c.breakIt(game.assets());
        const GameRun r = game.run(kHeadless, c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Without a game model the engine still tries its first scene before the game ends.
        if (c.status != 0 && std::string(c.what) != "the game description cut in half") {
            EXPECT_EQ(r.output.find("Could not load scene: "), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("likely a bad MP3"), std::string::npos) << r.output;
        }
        EXPECT_EQ(r.output.find("ERROR: AddressSanitizer"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("runtime error:"), std::string::npos) << r.output;
    }
}

// A command line the game cannot take ends the run before it starts: the
// usage line, and a line that names the argument and what is wrong with it.
TEST(StartUpFailures, ABadCommandLineNamesTheArgument) {
    const fs::path data = testsupport::EngineHarness::sampleData();
    if (data.empty()) GTEST_SKIP() << "no generated sample data";
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--headless --fast", "vextorra: unknown option \"--fast\""},
        {"frames", "vextorra: unknown option \"frames\""},
        {"--headless --frames", "vextorra: --frames needs a value"},
        {"--headless --scene", "vextorra: --scene needs a value"},
        {"--headless --scene ''", "vextorra: bad number for --scene: \"\" (a whole number from 0 to 2147483647)"},
        {"--headless --scene +29", "vextorra: bad number for --scene: \"+29\" (a whole number from 0 to 2147483647)"},
        {"--headless --scene 2147483648",
         "vextorra: bad number for --scene: \"2147483648\" (a whole number from 0 to 2147483647)"},
        {"--headless --frames 99999999999999999999",
         "vextorra: bad number for --frames: \"99999999999999999999\" (a whole number from 0 to 9223372036854775807)"},
        {"--frames -5 --headless", "vextorra: bad number for --frames: \"-5\""},
        {"--frames 5x", "vextorra: bad number for --frames: \"5x\""},
    };
    GameFolder game(data, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = game.run(kHeadless, c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage: vextorra [--frames N] [--headless] [--scene N]\n"), std::string::npos)
            << r.output;
        // Nothing ran before: the reason is the first line.
        EXPECT_EQ(r.output.rfind("vextorra: ", 0), 0u) << r.output;
    }
}

// One game per per-user folder: while another process holds its lock, a
// second copy says so and ends before it reads or writes a record.
TEST(StartUpFailures, ASecondCopyOnTheSameRecordsSaysSoAndEnds) {
    const fs::path data = testsupport::EngineHarness::sampleData();
    if (data.empty()) GTEST_SKIP() << "no generated sample data";
    GameFolder game(data, true);
    fs::create_directories(game.records());
    const std::string record = "{\"best\": 17}";
    std::ofstream(game.records() / "r-progress.json") << record;
    const int fd = ::open((game.records() / "game.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const GameRun second = game.run(kHeadless, "--headless --frames 30 --scene 29");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("Error: The game is already running"), std::string::npos) << second.output;
    EXPECT_EQ(slurp(game.records() / "r-progress.json"), record);
    ::close(fd);
    // The lock gone, the game runs.
    const GameRun alone = game.run(kHeadless, "--headless --frames 30 --scene 29");
    EXPECT_EQ(alone.status, 0) << alone.output;
}

// The guard holds whatever stands at the lock's name: with a link there, a
// second copy is still kept out, and neither copy writes through the link.
TEST(StartUpFailures, ALinkAtTheLockNameStillKeepsASecondCopyOut) {
    const fs::path data = testsupport::EngineHarness::sampleData();
    if (data.empty()) GTEST_SKIP() << "no generated sample data";
    GameFolder game(data, true);
    fs::create_directories(game.records());
    const fs::path target = game.root() / "somewhere-else.txt";
    std::ofstream(target) << "not the game's";
    fs::create_symlink(target, game.records() / "game.lock");
    // This process holds the records as a running copy of the game does.
    platform::LocalStorage::setFolder(game.records());
    std::string why;
    ASSERT_TRUE(platform::LocalStorage::lockFolder(&why)) << why;
    const GameRun second = game.run(kHeadless, "--headless --frames 30 --scene 29");
    platform::LocalStorage::releaseFolder();
    platform::LocalStorage::setFolder({});
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("Error: The game is already running"), std::string::npos) << second.output;
    const GameRun alone = game.run(kHeadless, "--headless --frames 30 --scene 29");
    EXPECT_EQ(alone.status, 0) << alone.output;
    EXPECT_TRUE(fs::is_symlink(game.records() / "game.lock"));
    EXPECT_EQ(slurp(target), "not the game's");
}

// A relative data folder names one folder for the whole run, the one under
// the folder the game was started in: its lock and its records are there,
// after the game has changed into its own folder, and a second copy on those
// records is refused wherever it is started.
TEST(StartUpFailures, ARelativeDataFolderKeepsTheLockAndTheRecordsTogether) {
    // The game's own data: its start writes the load points.
    const fs::path data = testsupport::EngineHarness::gameData();
    if (data.empty()) GTEST_SKIP() << "no generated game data";
    GameFolder game(data, true);
    const fs::path start = game.root() / "started-here";
    fs::create_directories(start);
    const std::string relative = std::string(kHeadless) + " XDG_DATA_HOME=data-home";
    const GameRun first = game.run(relative, "--headless --frames 30 --scene 29", start);
    EXPECT_EQ(first.status, 0) << first.output;
    const fs::path records = start / "data-home/Quarvel/Vextorra";
    std::error_code ec;
    EXPECT_TRUE(fs::exists(records / "game.lock"));
    int written = 0;
    for (const auto& e : fs::directory_iterator(records, ec))
        written += e.path().filename().string().rfind("r-loadPoints", 0) == 0 ? 1 : 0;
    EXPECT_GT(written, 0) << first.output;
    EXPECT_FALSE(fs::exists(game.root() / "data-home"));

    // While a copy holds those records, none starts on them: not one started
    // the same way, nor one started in the game's folder that names them.
    platform::LocalStorage::setFolder(records);
    std::string why;
    ASSERT_TRUE(platform::LocalStorage::lockFolder(&why)) << why;
    const GameRun same = game.run(relative, "--headless --frames 30 --scene 29", start);
    const GameRun fromGame = game.run(std::string(kHeadless) + " XDG_DATA_HOME='" + (start / "data-home").string() + "'",
                                      "--headless --frames 30 --scene 29");
    platform::LocalStorage::releaseFolder();
    platform::LocalStorage::setFolder({});
    for (const GameRun& r : {same, fromGame}) {
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("Error: The game is already running: another copy uses " + records.string()),
                  std::string::npos)
            << r.output;
    }
}

// Without a per-user folder the game plays on a private folder of its own,
// says that nothing saved is kept, and removes that folder when it ends.
TEST(StartUpFailures, APrivateRecordsFolderIsGoneWhenTheGameEnds) {
    // The game's own data: its first tutorial saves the level table.
    const fs::path data = testsupport::EngineHarness::gameData();
    if (data.empty()) GTEST_SKIP() << "no generated game data";
    GameFolder game(data, true);
    const fs::path file = game.root() / "home-is-a-file", tmp = game.root() / "tmp";
    std::ofstream(file) << "x";
    fs::create_directories(tmp);
    const std::string env = std::string(kHeadless) + " HOME='" + file.string() + "' XDG_DATA_HOME='" + file.string() +
                            "' TMPDIR='" + tmp.string() + "'";
    const GameRun r = game.run(env, "--headless --frames 30 --scene 29");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("this run keeps its records in " + tmp.string() + "/Quarvel-Vextorra-"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("nothing saved in this run is kept"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("FLUSHED"), std::string::npos) << r.output;  // it saved there
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
    EXPECT_EQ(slurp(file), "x");
}

TEST(StartUpFailures, WithoutADisplayTheRunEndsAndSaysWhatToSet) {
    const fs::path data = testsupport::EngineHarness::sampleData();
    if (data.empty()) GTEST_SKIP() << "no generated sample data";
    struct Case {
        const char* what;
        const char* env;
        const char* message;
    };
    const Case cases[] = {
        {"no display variable", "", "no display is available: DISPLAY (or WAYLAND_DISPLAY) is not set; set DISPLAY"},
        {"a display with no server", "DISPLAY=:97", "the X display \":97\" could not be opened; set DISPLAY"},
        {"the X driver asked for, no server", "SDL_VIDEODRIVER=x11 DISPLAY=:97",
         "the X display \":97\" could not be opened; set DISPLAY"},
    };
    GameFolder game(data, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun r = game.run(c.env, "--frames 30");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("running without one"), std::string::npos) << r.output;
    }
}

}  // namespace
