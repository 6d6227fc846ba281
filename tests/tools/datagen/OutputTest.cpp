// The generator's output as a whole: same bytes on every run, the built sample
// folder up to date, stale files of an earlier run removed and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tests/tools/datagen/AssetFolder.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/Output.h"

namespace fs = std::filesystem;
using namespace datagentest;

namespace {

void expectSameFolders(const fs::path& a, const fs::path& b) {
    const auto filesA = listFiles(a), filesB = listFiles(b);
    ASSERT_EQ(filesA, filesB);
    for (const auto& f : filesA) EXPECT_EQ(readBytes(a / f), readBytes(b / f)) << f;
}

}  // namespace

TEST(DatagenOutput, TwoRunsWriteTheSameBytes) {
    testsupport::TempDir dir;
    ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "a").empty());
    ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "b").empty());
    expectSameFolders(dir.path() / "a", dir.path() / "b");
    // A second run over an existing folder changes nothing either.
    ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "a").empty());
    expectSameFolders(dir.path() / "a", dir.path() / "b");
}

TEST(DatagenOutput, BuiltSampleFolderIsCurrent) {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "QUARVEL_BINARY_DIR is not set (run through CTest)";
    const fs::path built = fs::path(bin) / "assets";
    ASSERT_TRUE(fs::exists(built / "data" / "game.xml")) << built;
    expectSameFolders(assets(), built);
}

TEST(DatagenOutput, RemovesOnlyTheStaleFilesItListed) {
    testsupport::TempDir dir;
    const fs::path out = dir.path() / "assets";
    fs::create_directories(out / "data");
    // A file an earlier run made and this one does not, and a file of someone else.
    { std::ofstream(out / "data" / "scene-999.xml") << "<old/>"; }
    { std::ofstream(out / "notes.txt") << "mine"; }
    { std::ofstream(out / quarvel::datagen::Output::MANIFEST) << "data/scene-999.xml\n../outside.txt\n"; }
    { std::ofstream(dir.path() / "outside.txt") << "keep"; }

    ASSERT_TRUE(quarvel::datagen::generate(out).empty());
    EXPECT_FALSE(fs::exists(out / "data" / "scene-999.xml"));
    EXPECT_TRUE(fs::exists(out / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / "outside.txt"));  // a path leaving the folder is never touched
    EXPECT_TRUE(fs::exists(out / "data" / "scene-33.xml"));
}

TEST(DatagenOutput, ManifestListsEveryFileWritten) {
    const auto files = listFiles(assets());
    std::ifstream in(assets() / quarvel::datagen::Output::MANIFEST);
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) listed.push_back(line);
    listed.push_back(quarvel::datagen::Output::MANIFEST);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, files);
}
