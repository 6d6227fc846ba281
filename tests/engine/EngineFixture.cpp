/*
 * Builds the small world that engine tests run in, with frames moved by hand on the harness clock.
 * SetUp resets the settings, creates the application and installs a model with three scenes made
 * in code. The engine starts only in boot, so a test can still change Settings or the model
 * between the two. prepareFixtureScene is a separate way in that uses the fixture data and reports
 * failure as text instead of through assertions.
 */
#include "tests/engine/EngineFixture.h"

#include <filesystem>

#include "engine/data/DataHooks.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/run/GameSettings.h"
#include "runtime/ClassBuilder.h"

namespace coretest {

using quarvel::Engine;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

std::int32_t Settings::physicsMode = 0;
std::int32_t Settings::stageWidth = 640;
std::int32_t Settings::stageHeight = 480;
std::int32_t Settings::initSceneID = 63;
bool Settings::debugDraw = false;

// The statics outlive a test, so a test that sets physicsMode to 1 would change the next one
// without this. The values repeat the initialisers above, so change both together.
void Settings::reset() {
    physicsMode = 0;
    stageWidth = 640;
    stageHeight = 480;
    initSceneID = 63;
    debugDraw = false;
}

namespace {

// Only a by-name holder of the settings statics.
class SettingsClass : public runtime::Object {
    RUNTIME_CLASS()
};

}  // namespace

// Registers the addresses of the statics, so a value a test writes after registration is still the
// one read by name. The local static makes the definition run once.
const runtime::ClassInfo& SettingsClass::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SettingsClass>(
        "tests.Settings", &Object::staticClass(), [](runtime::ClassBuilder<SettingsClass>& b) {
            b.staticVar("physicsMode", &Settings::physicsMode)
                .staticVar("stageWidth", &Settings::stageWidth)
                .staticVar("stageHeight", &Settings::stageHeight)
                .staticVar("initSceneID", &Settings::initSceneID)
                .staticVar("debugDraw", &Settings::debugDraw);
        });
    return info;
}

// Calling staticClass() first defines the class before its name is handed over.
void registerSettings() { quarvel::GameSettings::use(SettingsClass::staticClass().name()); }

std::string prepareFixtureScene(testsupport::EngineHarness& harness, const std::string& title, int width, int height,
                                const std::string& imgBase, double scale, bool needGL) {
    const std::filesystem::path data = testsupport::EngineHarness::fixtureData();
    // Leaves before any setting, model or harness state is touched.
    if (data.empty()) return "the fixture data is not built";
    registerSettings();
    Settings::reset();
    quarvel::GameModel::reset();
    quarvel::Data::reset();
    harness.useData(data);
    Engine::IMG_BASE = imgBase;
    Engine::SCALE = scale;
    platform::WindowConfig c;
    c.title = title;
    c.width = width;
    c.height = height;
    c.background = 0;
    bool gl = harness.useGL();
    // Without needGL a missing context is no failure, and the application is still created.
    if (needGL && !gl) return "no offscreen GL context here";
    if (!harness.create(c)) return "no headless application here";
    return {};
}

TestScene::TestScene(std::int32_t id) : Scene(id, "Scene " + std::to_string(id)) {
    sceneWidth = 800;
    sceneHeight = 600;
}

const runtime::ClassInfo& TestPass::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<TestPass>(
        "tests.core.TestPass", &platform::Sprite::staticClass(), [](runtime::ClassBuilder<TestPass>& b) {
            b.field("renderTo", &TestPass::renderTo)
                .method("rebuild", &TestPass::rebuild)
                .method("capture", &TestPass::capture);
        });
    return info;
}

void EngineFixture::SetUp() {
    registerSettings();
    Settings::reset();
    // The harness's empty asset folder: the resource database reports it and the engine goes on.
    ASSERT_TRUE(harness.create());
    app = &harness.application();

    auto model = make<quarvel::GameModel>();
    // Same id as initSceneID after a reset, so both ways to name the first scene agree.
    model->defaultSceneID = 63;
    model->gameAttributes = make<runtime::Map>();
    for (std::int32_t id : {63, 5, 7}) {
        scenes[id] = make<TestScene>(id);
        // Model and fixture share one object, so the load counts seen through scenes are those of
        // the engine's scene.
        model->scenes[id] = scenes[id];
    }
    quarvel::GameModel::instance = model;
}

// The engine reference goes before the harness shuts down, and app, a plain pointer, is cleared so
// it cannot dangle.
void EngineFixture::TearDown() {
    engine = nullptr;
    harness.shutdown();
    scenes.clear();
    app = nullptr;
}

void EngineFixture::boot(bool settle) {
    engine = Ref<Engine>(&harness.boot());
    if (!settle) return;
    // Play the first scene's fade-in to its end and let the loop drop it.
    frame(600);
    frame(10);
    // Drops what recorders noted during the start, so a test sees only later calls.
    calls.clear();
}

double EngineFixture::now() const { return harness.now(); }

void EngineFixture::frame(double ms) { harness.frame(ms); }

// Needs a booted engine, as registration goes through engine->actors().
Ref<quarvel::Actor> EngineFixture::addActor(std::int32_t id, std::int32_t typeID) {
    auto a = make<quarvel::Actor>();
    a->ID = id;
    a->typeID = typeID;
    a->physicsMode = 1;
    a->cacheWidth = a->cacheHeight = 10;
    a->colX = a->colY = 20;
    engine->actors().registerActor(a);
    return a;
}

// Captures n by reference, so n must outlive the listener.
Dynamic EngineFixture::counter(int& n) {
    return Dynamic(runtime::fn([&n](runtime::Args) {
        ++n;
        return Dynamic();
    }));
}

Ref<runtime::Function> EngineFixture::recorder(const std::string& name) {
    return runtime::fn([this, name](runtime::Args) {
        calls.push_back(name);
        return Dynamic();
    });
}

}  // namespace coretest
