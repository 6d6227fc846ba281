// The game model's and the scenes' readers: installed with the data classes'
// registration, they answer every reading member the descriptions list by
// name; without them reading raises a ScriptError and the rest of the
// descriptions still work.
#include <gtest/gtest.h>

#include <exception>
#include <set>
#include <string>

#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "engine/io/ModelClasses.h"
#include "engine/io/Xml.h"
#include "engine/layers/RegularLayer.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "tests/support/TraceCapture.h"

namespace {

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
namespace reflect = runtime::reflect;

// Calls `call` and says what it raised, if it raised anything.
template <class F>
std::string raised(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Whether the text is the description's own word that no reader answered.
bool unanswered(const std::string& what) {
    return what.find("no reader is installed") != std::string::npos ||
           what.find("the reader has no member") != std::string::npos;
}

// Every method of the class entry but the description's own ones.
std::vector<std::string> readingMethods(const runtime::ClassInfo& cls, const std::set<std::string>& own) {
    std::vector<std::string> out;
    for (const runtime::Member& m : cls.members())
        if (m.kind == runtime::Member::Kind::Method && !own.count(m.name)) out.push_back(m.name);
    return out;
}

class DescriptionReaders : public ::testing::Test {
protected:
    void SetUp() override {
        registerModelDataClasses();
        GameModel::reset();
    }
    void TearDown() override {
        Scene::reading = sceneReading;
        GameModel::reading = modelReading;
        GameModel::reset();
    }
    const Scene::Reading sceneReading = Scene::reading;
    const GameModel::Reading modelReading = GameModel::reading;
    testsupport::TraceCapture quiet;
};

}  // namespace

TEST_F(DescriptionReaders, EveryReadingMemberByNameReachesItsReader) {
    auto scene = make<Scene>(7, "Readers");
    const std::vector<std::string> sceneReaders = readingMethods(Scene::staticClass(), {"load", "unload", "getID"});
    EXPECT_EQ(sceneReaders.size(), 15u);
    for (const std::string& name : sceneReaders) {
        const std::string what = raised([&] { reflect::callMethod(scene, name, {}); });
        EXPECT_FALSE(unanswered(what)) << "Scene." << name << ": " << what;
    }

    auto model = make<GameModel>();
    const std::vector<std::string> modelReaders = readingMethods(GameModel::staticClass(), {});
    EXPECT_EQ(modelReaders.size(), 8u);
    for (const std::string& name : modelReaders) {
        const std::string what = raised([&] { reflect::callMethod(model, name, {}); });
        EXPECT_FALSE(unanswered(what)) << "GameModel." << name << ": " << what;
    }
    const Dynamic attributes = reflect::getStatic(GameModel::staticClass(), "readGameAttributes").asFunction()->call({});
    EXPECT_TRUE(attributes.asMap());
    // Made by name from a root element only: the reader's own error.
    const std::string made = raised([] { runtime::ClassRegistry::create("com.quarvel.models.GameModel", {}); });
    EXPECT_NE(made.find("not an XML element"), std::string::npos) << made;

    // The layer table by name, through the reader.
    EXPECT_TRUE(reflect::getField(scene, "layers").isNull());
    scene->layers = std::make_unique<Scene::LayerTable>(16);
    EXPECT_TRUE(reflect::getField(scene, "layers").isObject());
}

TEST_F(DescriptionReaders, WithoutTheirReadersReadingRaisesAScriptError) {
    Scene::reading = {};
    GameModel::reading = {};
    auto scene = make<Scene>(7, "Unread");
    // The description's own error, not a file's: nothing was read.
    const auto notRead = [](auto&& call) {
        try {
            call();
        } catch (const xml::XmlError& e) {
            ADD_FAILURE() << "read: " << e.what();
            return false;
        } catch (const runtime::ScriptError& e) {
            return unanswered(e.what());
        }
        ADD_FAILURE() << "nothing raised";
        return false;
    };
    EXPECT_TRUE(notRead([&] { scene->load(); }));
    EXPECT_TRUE(notRead([&] { reflect::callMethod(scene, "readRegion", {}); }));
    EXPECT_TRUE(notRead([] { GameModel::get(); }));
    EXPECT_FALSE(GameModel::instance);
    EXPECT_TRUE(notRead([] { runtime::ClassRegistry::create("com.quarvel.models.GameModel", {}); }));

    // What is not reading still answers: the fields, unload, a model made in code.
    scene->layers = std::make_unique<Scene::LayerTable>(16);
    EXPECT_TRUE(reflect::getField(scene, "layers").isNull());
    EXPECT_EQ(reflect::getField(scene, "name"), Dynamic("Unread"));
    reflect::callMethod(scene, "unload", {});
    EXPECT_FALSE(scene->layers);
    GameModel::instance = make<GameModel>();
    EXPECT_EQ(GameModel::get(), GameModel::instance.get());
}
