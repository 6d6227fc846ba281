// The layers, read from the include lines of the sources: nothing includes a
// layer above its own (runtime < platform < engine < game < app, and no
// library includes the tests or the tools). The engine's folders stand in one
// strict order, bottom first, and a folder includes only folders below it;
// where a lower folder must call up (the actor calling the engine's
// operations, the input calling its listener lists, the descriptions asking
// the resource database, the behaviours making their scripts), it does so
// through an interface of its own folder that the upper one implements
// (ActorHost, InputHost, SceneHost, ResourceStore, BehaviorScript, ScriptLink);
// the scripting interface stands above the engine itself. The game's folders
// (flow, services, player, level, menus, hub, presentation, events, support)
// have no cycle at all; the one table that registers every game class
// (game/GameClasses.cpp) may include them all.
//
// The rules are checked once on a small tree written by the test, so that a
// rule that stopped catching anything would show, and then on the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// One include line of the project's own headers, `#include "..."` or
// `#include <...>`: the including file, its line and the included path, both
// relative to the source root.
struct Include {
    std::string from;
    int line = 0;
    std::string to;
    bool angled = false;
};

std::string where(const Include& i) {
    return i.from + ":" + std::to_string(i.line) + " includes " + (i.angled ? "<" + i.to + ">" : i.to);
}

const std::vector<std::string> kLayers = {"runtime", "platform", "engine", "game", "app"};
// Top folders of the source root that are no layer; every library offers the
// root as an include folder, so <tests/...> or <engine/...> compiles anywhere.
const std::vector<std::string> kOtherFolders = {"tests", "tools", "bench"};

std::string topFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// The layer's place, bottom first; folders that are no library (tests,
// tools) come above every layer.
std::size_t rank(const std::string& path) {
    auto it = std::find(kLayers.begin(), kLayers.end(), topFolder(path));
    return static_cast<std::size_t>(it - kLayers.begin());
}

bool isProjectFolder(const std::string& folder) {
    return std::count(kLayers.begin(), kLayers.end(), folder) + std::count(kOtherFolders.begin(), kOtherFolders.end(), folder) > 0;
}

std::vector<Include> scan(const fs::path& root) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
    std::vector<Include> out;
    for (const std::string& layer : kLayers) {
        if (!fs::is_directory(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl")) continue;
            std::ifstream in(entry.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n) {
                std::smatch m;
                if (!std::regex_search(text, m, includeLine)) continue;
                const bool angled = !m[1].matched;
                const std::string to = angled ? m[2].str() : m[1].str();
                // <vector>, <SDL.h>, <box2d/box2d.h>: not the project's
                if (angled && !isProjectFolder(topFolder(to))) continue;
                out.push_back({fs::relative(entry.path(), root).generic_string(), n, to, angled});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return a.from != b.from ? a.from < b.from : a.line < b.line;
    });
    return out;
}

// Includes of a layer above the including file's own.
std::vector<std::string> upwardIncludes(const std::vector<Include>& includes) {
    std::vector<std::string> out;
    for (const Include& i : includes)
        if (rank(i.to) > rank(i.from))
            out.push_back(where(i) + " (" + topFolder(i.to) + " is above " + topFolder(i.from) + ")");
    return out;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What closes no cycle among a layer's folders: folder dependencies that
// may point back, and files that may include any folder of their layer.
struct FolderRules {
    std::string layer;
    std::set<std::pair<std::string, std::string>> allowedBackEdges;
    std::set<std::string> composingFiles;
};

// The game: only the registration table sees every folder.
const FolderRules kGameRules = {"game", {}, {"game/GameClasses.cpp"}};

// The engine's folders, bottom first.
const std::vector<std::string> kEngineOrder = {
    "engine/utils",                // static helpers, colours, polygon pieces, blend modes by name
    "engine/run",                  // run-wide values, the game's settings class
    "engine/event",                // listener calls, the native-service event queue
    "engine/collision",            // simple-physics masks and collision records
    "engine/physics",              // the Box2D world wrapper, contacts and filters
    "engine/input",                // keys, controls, gamepads, the on-screen stick (InputHost)
    "engine/graphics/fonts",       // bitmap-font descriptors and glyphs
    "engine/graphics/shaders",     // shader passes and the post-process chain
    "engine/graphics/transitions", // scene transitions
    "engine/data",                 // what the files describe (ResourceStore)
    "engine/data/background",      // background resources
    "engine/graphics/animation",   // sheet animations and their frame clock
    "engine/layers",               // the scene's layers and tile layers (SceneHost)
    "engine/behavior",             // behaviours and their manager (BehaviorScript, ScriptLink)
    "engine/world",                // actors, groups, regions, terrain, timed tasks, scene state (ActorHost)
    "engine/io",                   // the XML layer, readers, resource database, parsers
    "engine/graphics",             // the drawing interface, labels
    "engine",                      // Engine, the by-name facade
    "engine/script",               // the scripting interface, a client of the engine
};

// Includes between the engine's folders against the order (a folder at or
// above the including one), and folders the order does not place.
std::vector<std::string> engineOrderBreaks(const std::vector<Include>& includes,
                                           const std::vector<std::string>& order) {
    std::map<std::string, std::size_t> place;
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = k;
    std::vector<std::string> out;
    std::set<std::string> unplaced;
    for (const Include& i : includes) {
        if (topFolder(i.from) != "engine" || topFolder(i.to) != "engine") continue;
        const std::string from = folderOf(i.from), to = folderOf(i.to);
        for (const std::string& f : {from, to})
            if (!place.count(f)) unplaced.insert(f);
        if (from == to || !place.count(from) || !place.count(to)) continue;
        if (place[to] > place[from])
            out.push_back(where(i) + " (" + to + " is above " + from + ")");
    }
    for (const std::string& f : unplaced) out.push_back(f + " has no place in the engine's order");
    return out;
}

// The cycles among a layer's folders once what its rules allow is left
// out: each as its folders in order, with one include line per step. A cycle
// whose folders all lie in `tolerated` is not reported.
std::vector<std::string> folderCycles(const std::vector<Include>& includes, const FolderRules& rules,
                                      const std::set<std::string>& tolerated = {}) {
    // folder -> folder it includes -> the first include line that does it
    std::map<std::string, std::map<std::string, Include>> edges;
    for (const Include& i : includes) {
        const std::string from = folderOf(i.from), to = folderOf(i.to);
        if (topFolder(i.from) != rules.layer || topFolder(i.to) != rules.layer || from == to) continue;
        if (rules.allowedBackEdges.count({from, to}) || rules.composingFiles.count(i.from)) continue;
        edges[from].emplace(to, i);
    }

    // Tarjan's strongly connected components.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const auto& [w, inc] : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) components.push_back(component);
    };
    std::vector<std::string> folders;
    for (const auto& [from, to] : edges) folders.push_back(from);
    for (const std::string& f : folders)
        if (!index.count(f)) visit(f);

    // One cycle through the first folder of each component, by the shortest
    // way back inside the component.
    std::vector<std::string> out;
    for (auto& component : components) {
        std::sort(component.begin(), component.end());
        const std::set<std::string> inside(component.begin(), component.end());
        if (std::includes(tolerated.begin(), tolerated.end(), inside.begin(), inside.end())) continue;
        const std::string start = component.front();
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> frontier = {start};
        bool closed = false;
        std::string last;
        while (!frontier.empty() && !closed) {
            std::vector<std::string> following;
            for (const std::string& v : frontier) {
                for (const auto& [w, inc] : edges[v]) {
                    if (!inside.count(w)) continue;
                    if (w == start) {
                        last = v;
                        closed = true;
                        break;
                    }
                    if (cameFrom.emplace(w, v).second) following.push_back(w);
                }
                if (closed) break;
            }
            frontier = following;
        }
        std::vector<std::string> path = {start};
        for (std::string v = last; v != start; v = cameFrom[v]) path.insert(path.begin() + 1, v);
        std::ostringstream text;
        text << "cycle of folders {";
        for (std::size_t k = 0; k < component.size(); ++k) text << (k ? ", " : "") << component[k];
        text << "}:";
        for (std::size_t k = 0; k < path.size(); ++k) {
            const std::string& a = path[k];
            const std::string& b = path[(k + 1) % path.size()];
            text << "\n    " << a << " -> " << b << ": " << where(edges[a].at(b));
        }
        // Every step inside the component where there are more than the
        // cycle shows: the cycles are gone only when enough of them are.
        std::vector<std::string> steps;
        for (const std::string& a : component)
            for (const auto& [b, inc] : edges[a])
                if (inside.count(b)) steps.push_back(a + " -> " + b + ": " + where(inc));
        if (steps.size() > path.size()) {
            text << "\n  all its steps:";
            for (const std::string& step : steps) text << "\n    " << step;
        }
        out.push_back(text.str());
    }
    return out;
}

// The platform's folders, bottom first: a folder includes only those before
// it. A module's interface comes before its back ends (sdl/, headless/), and
// those before the modules that use them; the application picks its back
// ends through functions its interface declares, so it includes neither.
const std::vector<std::string> kPlatformOrder = {
    "platform/core",   "platform/geom",       "platform/events",     "platform/system",
    "platform/system/sdl", "platform/tween",  "platform/storage",    "platform/store",
    "platform/assets", "platform/assets/sdl", "platform/net",        "platform/media",
    "platform/media/sdl", "platform/display", "platform/debug",      "platform/gl",
    "platform/gl/sdl", "platform/input",      "platform/input/sdl",  "platform/gesture",
    "platform/app",    "platform/app/sdl",    "platform/app/headless",
};

// The includes among a layer's folders that break its order: of a folder
// after the including one, and any file of a folder the order does not name.
std::vector<std::string> orderBreaks(const std::vector<Include>& includes, const std::string& layer,
                                     const std::vector<std::string>& order) {
    auto place = [&](const std::string& folder) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), folder) - order.begin());
    };
    std::vector<std::string> out;
    std::set<std::string> unnamed;
    for (const Include& i : includes) {
        if (topFolder(i.from) != layer) continue;
        const std::string from = folderOf(i.from);
        if (place(from) == order.size()) {
            if (unnamed.insert(from).second) out.push_back(i.from + ": " + from + " is not in the order");
            continue;
        }
        if (topFolder(i.to) != layer) continue;
        const std::string to = folderOf(i.to);
        if (to == from) continue;
        if (place(to) == order.size()) {
            out.push_back(where(i) + " (" + to + " is not in the order)");
        } else if (place(to) > place(from)) {
            out.push_back(where(i) + " (" + to + " comes after " + from + ")");
        }
    }
    return out;
}

std::string lines(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& l : list) out += "  " + l + "\n";
    return out;
}

fs::path sourceRoot() {
    if (const char* dir = std::getenv("QUARVEL_SOURCE_DIR")) return dir;
    return fs::path(__FILE__).parent_path().parent_path();
}

// A tree of a few files, written where the test says.
class FakeTree : public ::testing::Test {
protected:
    void file(const std::string& path, const std::vector<std::string>& includes) {
        fs::create_directories((dir.path() / path).parent_path());
        std::ofstream out(dir.path() / path);
        out << "#pragma once\n#include <vector>\n";
        for (const std::string& i : includes) out << "#include \"" << i << "\"\n";
    }
    // A file of the given lines as they stand.
    void rawFile(const std::string& path, const std::vector<std::string>& lines) {
        fs::create_directories((dir.path() / path).parent_path());
        std::ofstream out(dir.path() / path);
        for (const std::string& l : lines) out << l << "\n";
    }
    std::vector<Include> includes() const { return scan(dir.path()); }
    testsupport::TempDir dir;
};

TEST_F(FakeTree, AnIncludeOfAHigherLayerIsCaughtWithItsLine) {
    file("runtime/Value.h", {"runtime/Other.h"});
    file("platform/Window.h", {"runtime/Value.h"});
    file("engine/Engine.h", {"platform/Window.h", "runtime/Value.h"});
    file("game/level/Level.h", {"engine/Engine.h"});
    file("app/Main.cpp", {"game/level/Level.h", "engine/Engine.h"});
    EXPECT_EQ(upwardIncludes(includes()), std::vector<std::string>{});

    // A test-only include slipped into the engine, and the platform reaching up.
    file("engine/Engine.h", {"platform/Window.h", "tests/support/TraceCapture.h"});
    file("platform/Window.h", {"runtime/Value.h", "engine/Engine.h"});
    const std::vector<std::string> want = {
        "engine/Engine.h:4 includes tests/support/TraceCapture.h (tests is above engine)",
        "platform/Window.h:4 includes engine/Engine.h (engine is above platform)",
    };
    EXPECT_EQ(upwardIncludes(includes()), want);
}

TEST_F(FakeTree, AnEngineIncludeAgainstTheOrderIsCaughtWithItsLine) {
    const std::vector<std::string> order = {"engine/utils", "engine/data", "engine/io", "engine/world", "engine"};
    // Each folder names only folders below it; the actor calls the engine
    // through its own folder's interface, which the engine implements.
    file("engine/data/Scene.h", {"engine/utils/Utils.h"});
    file("engine/io/SceneReader.cpp", {"engine/data/Scene.h", "engine/io/Xml.h"});
    file("engine/world/ActorHost.h", {"engine/data/Scene.h"});
    file("engine/world/Actor.cpp", {"engine/world/ActorHost.h", "engine/io/Data.h"});
    file("engine/Engine.h", {"engine/world/ActorHost.h", "engine/io/Data.h"});
    EXPECT_EQ(engineOrderBreaks(includes(), order), std::vector<std::string>{});

    // The actor reaching the engine itself, and the description its reader.
    file("engine/world/Actor.cpp", {"engine/world/ActorHost.h", "engine/Engine.h"});
    file("engine/data/Scene.h", {"engine/utils/Utils.h", "engine/io/Xml.h"});
    const std::vector<std::string> want = {
        "engine/data/Scene.h:4 includes engine/io/Xml.h (engine/io is above engine/data)",
        "engine/world/Actor.cpp:4 includes engine/Engine.h (engine is above engine/world)",
    };
    EXPECT_EQ(engineOrderBreaks(includes(), order), want);

    // A folder the order does not place is reported, not passed over.
    file("engine/data/Scene.h", {"engine/utils/Utils.h"});
    file("engine/world/Actor.cpp", {"engine/world/ActorHost.h"});
    file("engine/extra/Thing.h", {"engine/utils/Utils.h"});
    EXPECT_EQ(engineOrderBreaks(includes(), order),
              std::vector<std::string>{"engine/extra has no place in the engine's order"});
}

TEST_F(FakeTree, AnAngleBracketIncludeOfTheProjectIsReadLikeAQuotedOne) {
    const std::vector<std::string> order = {"engine/utils", "engine/world", "engine"};
    // System and library headers in angle brackets are no concern of the rules.
    rawFile("engine/utils/Utils.h", {"#pragma once", "#include <vector>", "#include <box2d/box2d.h>",
                                     "#include <SDL2/SDL.h>", "#include <pugixml.hpp>"});
    rawFile("engine/world/Actor.h", {"#pragma once", "#include <engine/utils/Utils.h>", "#  include <runtime/Dynamic.h>"});
    rawFile("engine/Engine.h", {"#include <engine/world/Actor.h>", "#include \"engine/utils/Utils.h\""});
    const std::vector<Include> clean = includes();
    std::vector<std::string> read;
    for (const Include& i : clean) read.push_back(where(i));
    const std::vector<std::string> project = {
        "engine/Engine.h:1 includes <engine/world/Actor.h>",
        "engine/Engine.h:2 includes engine/utils/Utils.h",
        "engine/world/Actor.h:2 includes <engine/utils/Utils.h>",
        "engine/world/Actor.h:3 includes <runtime/Dynamic.h>",
    };
    EXPECT_EQ(read, project);
    EXPECT_EQ(engineOrderBreaks(clean, order), std::vector<std::string>{});
    EXPECT_EQ(upwardIncludes(clean), std::vector<std::string>{});

    // The helpers reaching the engine, the runtime a library above it, the
    // engine a test header: each compiles, and each is caught.
    rawFile("engine/utils/Utils.h", {"#pragma once", "#include <vector>", "#include <engine/Engine.h>"});
    rawFile("runtime/Dynamic.h", {"#pragma once", "#include <platform/core/Fatal.h>"});
    rawFile("engine/world/Actor.h", {"#include <engine/utils/Utils.h>", "#include <tests/support/TraceCapture.h>"});
    const std::vector<std::string> against = {
        "engine/utils/Utils.h:3 includes <engine/Engine.h> (engine is above engine/utils)",
    };
    EXPECT_EQ(engineOrderBreaks(includes(), order), against);
    const std::vector<std::string> upward = {
        "engine/world/Actor.h:2 includes <tests/support/TraceCapture.h> (tests is above engine)",
        "runtime/Dynamic.h:2 includes <platform/core/Fatal.h> (platform is above runtime)",
    };
    EXPECT_EQ(upwardIncludes(includes()), upward);
}

TEST_F(FakeTree, ACycleOfGameFoldersIsCaughtButNotTheRegistrationTable) {
    file("game/support/GameScript.h", {"engine/script/Script.h"});
    file("game/services/Achieve.cpp", {"game/services/Progress.h", "game/support/RunSingleton.h"});
    file("game/flow/LevelFactory.cpp", {"game/services/Achieve.h", "game/services/Progress.h"});
    file("game/player/Walking.cpp", {"game/support/GameScript.h", "game/flow/LevelFactory.h"});
    file("game/GameClasses.cpp", {"game/flow/LevelFactory.h", "game/player/Walking.h", "game/services/Achieve.h"});
    file("game/MyAssets.cpp", {"engine/models/Data.h"});
    file("game/flow/OnStartGame.cpp", {"game/MyAssets.h", "game/services/Achieve.h"});
    EXPECT_EQ(folderCycles(includes(), kGameRules), std::vector<std::string>{});

    // The achievements reading the level table again closes the old circle.
    file("game/services/Achieve.cpp", {"game/services/Progress.h", "game/flow/LevelFactory.h"});
    const std::vector<std::string> found = folderCycles(includes(), kGameRules);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0],
              "cycle of folders {game/flow, game/services}:\n"
              "    game/flow -> game/services: game/flow/LevelFactory.cpp:3 includes game/services/Achieve.h\n"
              "    game/services -> game/flow: game/services/Achieve.cpp:4 includes game/flow/LevelFactory.h");

    // Any other root file that includes a folder counts as the root folder.
    file("game/services/Achieve.cpp", {"game/services/Progress.h"});
    file("game/MyAssets.cpp", {"game/flow/LevelFactory.h"});
    const std::vector<std::string> root = folderCycles(includes(), kGameRules);
    ASSERT_EQ(root.size(), 1u) << lines(root);
    EXPECT_NE(root[0].find("game -> game/flow: game/MyAssets.cpp:3"), std::string::npos) << root[0];
}

TEST_F(FakeTree, AnIncludeUpThePlatformsOrderIsCaught) {
    const std::vector<std::string> order = {"platform/core", "platform/events", "platform/gl",
                                            "platform/gl/sdl", "platform/app", "platform/app/sdl"};
    file("runtime/Value.h", {});
    file("platform/core/FatalError.h", {});
    file("platform/events/EventDispatcher.cpp", {"platform/core/FatalError.h", "runtime/Value.h"});
    file("platform/gl/GLContext.h", {"platform/events/EventDispatcher.h"});
    file("platform/gl/sdl/SdlGLContext.cpp", {"platform/gl/GLContext.h"});
    file("platform/app/Application.cpp", {"platform/app/Application.h", "platform/gl/GLContext.h"});
    file("platform/app/sdl/SdlHost.cpp", {"platform/app/Application.h", "platform/gl/sdl/SdlGLContext.h"});
    EXPECT_EQ(orderBreaks(includes(), "platform", order), std::vector<std::string>{});

    // The events reaching up for the application's error closes the old
    // cycle; the application naming its window back end reaches up too.
    file("platform/events/EventDispatcher.cpp", {"platform/core/FatalError.h", "platform/app/FatalError.h"});
    file("platform/app/Application.cpp", {"platform/app/sdl/SdlEventSource.h", "platform/gl/GLContext.h"});
    const std::vector<std::string> want = {
        "platform/app/Application.cpp:3 includes platform/app/sdl/SdlEventSource.h "
        "(platform/app/sdl comes after platform/app)",
        "platform/events/EventDispatcher.cpp:4 includes platform/app/FatalError.h "
        "(platform/app comes after platform/events)",
    };
    EXPECT_EQ(orderBreaks(includes(), "platform", order), want);

    // A folder the order does not name is caught once, and so is an include of one.
    file("platform/events/EventDispatcher.cpp", {"platform/core/FatalError.h"});
    file("platform/app/Application.cpp", {"platform/gl/GLContext.h"});
    file("platform/video/Video.h", {"platform/core/FatalError.h", "platform/gl/GLContext.h"});
    file("platform/gl/GLContext.h", {"platform/video/Video.h"});
    const std::vector<std::string> unnamed = {
        "platform/gl/GLContext.h:3 includes platform/video/Video.h (platform/video is not in the order)",
        "platform/video/Video.h: platform/video is not in the order",
    };
    EXPECT_EQ(orderBreaks(includes(), "platform", order), unnamed);
}

class ProjectLayers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(sourceRoot() / "engine")) GTEST_SKIP() << "no sources under " << sourceRoot();
        found = scan(sourceRoot());
        ASSERT_GT(found.size(), 500u) << "the scan found too few include lines under " << sourceRoot();
    }
    std::vector<Include> found;
};

TEST_F(ProjectLayers, ThePlatformsFoldersFollowTheirOrder) {
    const std::vector<std::string> breaks = orderBreaks(found, "platform", kPlatformOrder);
    EXPECT_TRUE(breaks.empty()) << lines(breaks);
    const std::vector<std::string> cycles = folderCycles(found, FolderRules{"platform", {}, {}});
    EXPECT_TRUE(cycles.empty()) << lines(cycles);
}

TEST_F(ProjectLayers, NoLayerIncludesOneAboveIt) {
    const std::vector<std::string> upward = upwardIncludes(found);
    EXPECT_TRUE(upward.empty()) << "includes of a higher layer:\n" << lines(upward);
}

TEST_F(ProjectLayers, TheEnginesFoldersIncludeOnlyFoldersBelowThem) {
    const std::vector<std::string> breaks = engineOrderBreaks(found, kEngineOrder);
    EXPECT_TRUE(breaks.empty()) << "includes against the engine's order:\n" << lines(breaks);
}

TEST_F(ProjectLayers, TheGamesFoldersHaveNoCycle) {
    const std::vector<std::string> cycles = folderCycles(found, kGameRules);
    EXPECT_TRUE(cycles.empty()) << lines(cycles);
}

}  // namespace
