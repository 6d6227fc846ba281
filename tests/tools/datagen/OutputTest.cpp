// The generator's output as a whole: same bytes on every run for both data
// sets, the two built folders up to date, stale files of an earlier run removed and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tests/tools/datagen/AssetFolder.h"
#include "tools/datagen/DataSet.h"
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
    for (const quarvel::datagen::DataSet* set : {&quarvel::datagen::gameSet(), &quarvel::datagen::fixtureSet()}) {
        SCOPED_TRACE(set->name);
        testsupport::TempDir dir;
        ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "a", *set).empty());
        ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "b", *set).empty());
        expectSameFolders(dir.path() / "a", dir.path() / "b");
        // A second run over an existing folder changes nothing either.
        ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "a", *set).empty());
        expectSameFolders(dir.path() / "a", dir.path() / "b");
    }
}

TEST(DatagenOutput, BuiltFoldersAreCurrent) {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "QUARVEL_BINARY_DIR is not set (run through CTest)";
    const fs::path fixture = fs::path(bin) / "fixture" / "assets";
    ASSERT_TRUE(fs::exists(fixture / "data" / "game.xml")) << fixture;
    expectSameFolders(assets(), fixture);

    const fs::path game = fs::path(bin) / "assets";
    ASSERT_TRUE(fs::exists(game / "data" / "game.xml")) << game;
    testsupport::TempDir dir;
    ASSERT_TRUE(quarvel::datagen::generate(dir.path() / "assets", quarvel::datagen::gameSet()).empty());
    expectSameFolders(dir.path() / "assets", game);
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

    ASSERT_TRUE(quarvel::datagen::generate(out, quarvel::datagen::fixtureSet()).empty());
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
