// Truncated and mutated copies of each data file go to its reader: the reader
// may refuse them with its error, but never crashes or fails otherwise.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/io/GameModelReader.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/Animation.h"
#include "engine/data/Scene.h"
#include "platform/assets/Assets.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

using namespace quarvel;

namespace {

// Stand-ins used when the generated sample data is not there.
const char* kFallback[] = {
    R"(<game name="T" width="640" height="480" awidth="640" aheight="480" scale="1"><collisions><s id="1" pts="0,0#1,0#1,1"/></collisions>)"
    R"(<atlases><atlas id="0" name="a" members="1,2," allScenes="true"/></atlases><autotileFormats><f name="w" id="1" across="2" down="3">)"
    R"(<c corners="0,0 1,0 0,1 1,1" flag="0-255"/></f></autotileFormats><groups><g id="4" name="P"/></groups><cgroups><p g1="4" g2="0"/></cgroups>)"
    R"(<attributes><list name="l"><i order="2" value="x"/></list></attributes></game>)",
    R"(<scenes><scene id="0" name="A"/><scene id="63" name="Logo"/></scenes>)",
    R"(<data><tileset id="1" name="T" across="2" down="1" tw="32" th="32"><tile id="0" collision="0" data="" frames="0" durations="10,20" autotile="1"/></tileset>)"
    R"(<sprite id="2" name="S" width="32" height="32"><a id="0" name="I" width="64" height="32" originx="0" originy="0" numframes="2" across="2" down="1")"
    R"( loop="true" sync="true" durations="100,100"><poly id="0" gid="0" sensor="false" data="4,0,0,32,0,32,32,0,32" fric="1" density="1" rest="0"/>)"
    R"(<circle id="1" gid="0" sensor="true" data="8,0,0" fric="0" density="1" rest="0"/></a></sprite>)"
    R"(<actor id="3" name="A" fixedrot="false" bodytype="2" ldamp="0" adamp="0" fric="0" rest="0" mass="1" inertia="1" ignoreg="false" continuous="false")"
    R"( sprite="2" gid="0" physicsMode="0" ascale="false" pausable="false" eventsnippetid="5"><snippets><s id="1" enabled="true"><v id="0" val="" list="1">)"
    R"(<number order="0" value="1"/><list order="1"><i order="3" value="x"/></list><map order="0"><i key="k" value="v"/></map></v></s></snippets></actor>)"
    R"(<background id="4" name="B" dx="0" dy="1" xpf="1" ypf="1" numframes="2" durations="10,10" repeats="true"/></data>)",
    R"(<behaviors><behavior id="1" name="W" class="scripts.W" type="actor"><number id="0" name="_S" fullname="S" hidden="false" defaultValue="1"/>)"
    R"(<snippets/></behavior><behavior id="2" name="E" attachedevent="true" type="scene"><text id="0" name="_T" fullname="T"/></behavior></behaviors>)",
};
const char* kFiles[] = {"game.xml", "scenes.xml", "resources.xml", "behaviors.xml"};

// Reads in binary so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One to three edits: cut the rest, overwrite a byte, insert a number or a
// markup character, drop or repeat a piece.
std::string mutate(const std::string& base, std::mt19937& rng) {
    std::string text = base;
    const int edits = 1 + static_cast<int>(rng() % 3);
    // An edit can cut the text down to nothing, and the position below is taken modulo its size,
    // so the loop has to stop before dividing by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        // A piece is 1 to 40 bytes long. It may reach past the end, where erase and substr stop at
        // the last byte.
        const std::size_t len = 1 + rng() % 40;
        switch (rng() % 6) {
            case 0: text.erase(at); break;
            case 1: text[at] = static_cast<char>(rng() % 256); break;
            // The cast to a signed type makes about half the numbers negative, for example
            // 4294967295 becomes -1, so readers meet negative and very large ids, sizes and
            // counts.
            case 2: text.insert(at, std::to_string(static_cast<std::int32_t>(rng()))); break;
            // The literal holds ten characters, so the index 0 to 9 does not reach its terminator.
            case 3: text.insert(at, 1, "-,#<>\"=/ 0"[rng() % 10]); break;
            case 4: text.erase(at, len); break;
            default: text.insert(at, text.substr(at, len)); break;
        }
    }
    return text;
}

// Holds the four unmodified texts and a game model read from the first of them. The tests mutate
// copies, so each case starts from the same good text and damage does not build up from case to
// case.
class DataFileFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = platform::Assets::root();
        savedBase_ = Engine::IMG_BASE;
        savedScale_ = Engine::SCALE;
        const std::filesystem::path sample = testsupport::EngineHarness::fixtureData();
        const bool haveSample = !sample.empty() && std::filesystem::exists(sample / "assets/data/resources.xml");
        for (int i = 0; i < 4; ++i) texts_[i] = haveSample ? readFile(sample / "assets/data" / kFiles[i]) : kFallback[i];
        if (haveSample) platform::Assets::setRoot(sample);
        Engine::IMG_BASE = "1x";
        Engine::SCALE = 1;
        registerModelDataClasses();
        reset();
        // The model comes from the unmodified game text, so the other readers run against a valid
        // game and only the file under test is damaged.
        auto game = xml::Document::parse(texts_[0]);
        ASSERT_TRUE(game->ok());
        GameModel::instance = GameModelReader::read(game->root());
    }
    // State built by the readers is dropped before the asset root, image folder and scale go back
    // to what they were.
    void TearDown() override {
        reset();
        platform::Assets::setRoot(savedRoot_);
        Engine::IMG_BASE = savedBase_;
        Engine::SCALE = savedScale_;
    }
    static void reset() {
        Data::reset();
        GameModel::reset();
        Animation::allAnimations.clear();
    }
    // Feeds `cases` mutated copies of file i to the reader; counts the copies it took.
    int fuzz(int i, int cases, const std::function<void(xml::Node)>& read) {
        testsupport::TraceCapture quiet;
        // A fixed seed per file gives the same mutations on each run, so a failing case can be
        // repeated.
        std::mt19937 rng(1234 + i);
        int accepted = 0;
        for (int c = 0; c < cases; ++c) {
            auto doc = xml::Document::parse(mutate(texts_[i], rng));
            // Text that is no longer well-formed never reaches the reader and is not counted.
            if (!doc->ok()) continue;
            // XmlError is the one accepted way to refuse a file. Any other exception leaves this
            // function and fails the test.
            try {
                read(doc->root());
                ++accepted;
            } catch (const xml::XmlError&) {
            }
            // Reading adds to this static table even when the reader gives up halfway, so it is
            // emptied before the next copy.
            Animation::allAnimations.clear();
        }
        return accepted;
    }
    std::string texts_[4];

private:
    std::filesystem::path savedRoot_;
    std::string savedBase_;
    double savedScale_ = 1;
};

}  // namespace

TEST_F(DataFileFuzzTest, GameFiles) {
    // Requiring at least one accepted copy guards against a run in which no copy gets through the
    // reader, which would otherwise pass without testing much.
    EXPECT_GT(fuzz(0, 300, [](xml::Node root) { GameModelReader::read(root); }), 0);
}

TEST_F(DataFileFuzzTest, SceneLists) {
    EXPECT_GT(fuzz(1, 300, [](xml::Node root) { GameModelReader::readScenes(root); }), 0);
}

TEST_F(DataFileFuzzTest, ResourceLists) {
    auto data = runtime::make<Data>();
    // The instance is set by hand so that code asking for the shared Data gets this one, and the
    // readers are loaded before any resource is read.
    Data::instance = data;
    data->loadReaders();
    EXPECT_GT(fuzz(2, 300, [&](xml::Node root) { data->readResourceXML(root); }), 0);
    // All accepted copies were read into the same Data, so what they left behind is dropped here.
    data->resources.clear();
}

TEST_F(DataFileFuzzTest, BehaviourLists) {
    auto data = runtime::make<Data>();
    Data::instance = data;
    EXPECT_GT(fuzz(3, 300,
                   [&](xml::Node root) {
                       // The node belongs to a document that fuzz() destroys at the end of the
                       // iteration, so it is set anew for each copy and used at once.
                       data->behaviorListXML = root;
                       data->loadBehaviors();
                   }),
              0);
    // The last document is already gone while the Data stays reachable through its instance, so
    // the dangling node is cleared.
    data->behaviorListXML = {};
}
