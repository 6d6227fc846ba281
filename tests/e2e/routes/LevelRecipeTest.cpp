// The README's recipe for adding a level, followed as written: its example
// level is written to a level folder of its own, checked against what step 1
// asks of it, generated, and measured and played by the commands of steps 3
// and 4 exactly as the README gives them, each run from a folder that holds
// only that level file and a link to this build, with none of ctest's
// variables set; the lines step 3 quotes must start lines of the planner's
// output. A broken step, command or example fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/e2e/TestLevel.h"
#include "tests/e2e/routes/LevelRoutes.h"
#include "tests/support/TempDir.h"
#include "tools/datagen/Levels.h"
#include "tools/datagen/Scenes.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the README's "Adding a level" section holds for the recipe.
struct Recipe {
    std::string section;      // the whole section, empty when there is none
    std::string example;      // the indented example, unindented
    std::string file;         // the example's file name in the level folder
    std::string planCommand;  // step 3, with <file> standing for the file
    std::string playCommand;  // step 4
    // what step 3 says the planner prints: the quoted starts of its lines
    std::vector<std::string> planPrints;
};

Recipe readRecipe(const std::string& readme) {
    Recipe r;
    const auto at = readme.find("\n## Adding a level\n");
    if (at == std::string::npos) return r;
    const auto end = readme.find("\n## ", at + 1);
    r.section = readme.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    // the first block of lines indented by four spaces
    std::istringstream lines(r.section);
    std::string line;
    bool in = false;
    while (std::getline(lines, line)) {
        const bool indented = line.rfind("    ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos;
        if (indented) {
            r.example += line.substr(4) + "\n";
            in = true;
        } else if (in) {
            break;
        }
    }
    std::smatch m;
    if (std::regex_search(r.section, m, std::regex(R"(`tools/datagen/levels/([A-Za-z0-9_-]+\.level)`)"))) r.file = m[1];
    if (std::regex_search(r.section, m, std::regex(R"(`(build/tools/planner/quarvel-plan [^`]*)`)"))) r.planCommand = m[1];
    if (std::regex_search(r.section, m, std::regex(R"(`(QUARVEL_ROUTE_MAP=[^`]*)`)"))) r.playCommand = m[1];
    const auto planAt = r.planCommand.empty() ? std::string::npos : r.section.find(r.planCommand);
    if (planAt != std::string::npos) {
        const auto from = planAt + r.planCommand.size() + 1;
        const auto stepEnd = r.section.find("\n4. ", from);
        const std::string step = r.section.substr(from, stepEnd == std::string::npos ? std::string::npos : stepEnd - from);
        const std::regex quoted(R"(`([^`]+)`)");
        for (auto it = std::sregex_iterator(step.begin(), step.end(), quoted); it != std::sregex_iterator(); ++it)
            r.planPrints.push_back((*it)[1]);
    }
    return r;
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

struct CommandRun {
    int status = -1;
    std::string output;
};

// A README command run by the shell in `folder`, with ctest's variables unset.
CommandRun runCommand(const fs::path& folder, const std::string& command) {
    const fs::path script = folder / "step.sh";
    std::ofstream(script) << "cd '" << folder.string() << "' || exit 125\n"
                          << "unset QUARVEL_SOURCE_DIR QUARVEL_BINARY_DIR QUARVEL_ROUTE_PERSON GTEST_FILTER "
                             "GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX GTEST_OUTPUT\n"
                          << command << "\n";
    CommandRun r;
    FILE* p = ::popen(("sh '" + script.string() + "' 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.output.append(buffer, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(LevelRecipe, TheReadmesExampleIsWrittenGeneratedPlannedAndPlayedAsTheReadmeSays) {
    const char* src = std::getenv("QUARVEL_SOURCE_DIR");
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    ASSERT_TRUE(src && bin);
    const Recipe recipe = readRecipe(readFile(fs::path(src) / "README.md"));
    ASSERT_NE(recipe.section, "") << "README.md has no \"## Adding a level\" section";
    ASSERT_NE(recipe.example, "") << "the section shows no example level";
    ASSERT_NE(recipe.file, "") << "the section names no `tools/datagen/levels/<name>.level` file for the example";
    ASSERT_NE(recipe.planCommand, "") << "the section gives no planner command";
    ASSERT_NE(recipe.playCommand, "") << "the section gives no QUARVEL_ROUTE_MAP command";
    EXPECT_TRUE(has(recipe.section, "title")) << "the section says nowhere where a room outside the table ends";

    // Step 1: the file reads, and its scene is one of the game's scene table
    // that no level file and no row of the level table takes already.
    std::string error;
    const quarvel::datagen::Level parsed = quarvel::datagen::parseLevel(recipe.example, recipe.file, error);
    ASSERT_EQ(error, "") << recipe.example;
    const int scene = parsed.header.scene;
    std::string sceneName;
    for (const auto& e : quarvel::datagen::sceneTable())
        if (e.id == scene) sceneName = e.name;
    ASSERT_NE(sceneName, "") << "scene " << scene << " is not in the game's scene table";
    EXPECT_FALSE(e2e::inLevelTable(sceneName)) << "scene " << scene << " is a level of the table";
    for (const auto& [file, text] : quarvel::datagen::builtInLevels()) {
        const quarvel::datagen::Level other = quarvel::datagen::parseLevel(text, file, error);
        EXPECT_NE(other.header.scene, scene) << file << " takes scene " << scene << " already";
    }
    EXPECT_TRUE(has(recipe.section, "--scene " + std::to_string(scene))) << "step 2 opens another scene";

    // A fault names the file and its line.
    const std::string broken = replaced(recipe.example, "map:\n", "map:\nSS\x01SS\n");
    quarvel::datagen::parseLevel(broken, recipe.file, error);
    EXPECT_TRUE(has(error, recipe.file + " line ")) << error;
    error.clear();

    // Step 2: the generator makes the scene from the file.
    const e2e::TestLevel made(recipe.example);
    ASSERT_EQ(made.error(), "");
    EXPECT_EQ(made.scene(), scene);

    // A folder like a checkout: the level folder with the new file, and the
    // build where the README's commands look for it.
    const testsupport::TempDir checkout;
    fs::create_directories(checkout.path() / "tools/datagen/levels");
    std::ofstream(checkout.path() / "tools/datagen/levels" / recipe.file) << recipe.example;
    fs::create_directory_symlink(fs::path(bin), checkout.path() / "build");

    // Step 3: the planner finds a route.
    const CommandRun plan = runCommand(checkout.path(), replaced(recipe.planCommand, "<file>", recipe.file));
    EXPECT_EQ(plan.status, 0) << recipe.planCommand << "\n" << plan.output;
    // each line step 3 says the planner prints, as it says it starts
    EXPECT_FALSE(recipe.planPrints.empty()) << "step 3 quotes nothing of what the planner prints";
    for (const std::string& line : recipe.planPrints)
        EXPECT_TRUE(has("\n" + plan.output, "\n" + line)) << "no line starts with `" << line << "`:\n" << plan.output;
    EXPECT_TRUE(has(plan.output, "\nroute: T ")) << plan.output;
    EXPECT_TRUE(has(plan.output, "walk keys alone: ")) << plan.output;

    // Step 4: the route played on the engine, from the map file alone.
    const CommandRun play = runCommand(checkout.path(), replaced(recipe.playCommand, "<file>", recipe.file));
    EXPECT_EQ(play.status, 0) << recipe.playCommand << "\n" << play.output;
    EXPECT_TRUE(has(play.output, "[  PASSED  ] 1 test")) << play.output;
    EXPECT_FALSE(has(play.output, "SKIPPED")) << play.output;
    EXPECT_TRUE(has(play.output, "not in the level table")) << play.output;
    EXPECT_TRUE(has(play.output, "\nroute: T ")) << play.output;
    EXPECT_TRUE(has(play.output, "walk keys alone: ")) << play.output;
    int stars = 0;
    for (const std::string& row : parsed.rows) stars += static_cast<int>(std::count(row.begin(), row.end(), '*'));
    EXPECT_TRUE(has(play.output, "replayed from its keys: ends it with " + std::to_string(stars) + " of " + std::to_string(stars) + " stars"))
        << play.output;
}
