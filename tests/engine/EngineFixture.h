#pragma once
// The engine started on the test harness (a headless application with a
// manual clock, an empty asset folder): the game settings, scenes and game
// model are small stand-ins set up by the test, and frames are driven by hand
// (move the clock, call the frame callback).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/data/Scene.h"
#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "tests/support/EngineHarness.h"

namespace coretest {

// The game settings the engine reads by name.
struct Settings {
    static std::int32_t physicsMode;
    static std::int32_t stageWidth;
    static std::int32_t stageHeight;
    static std::int32_t initSceneID;
    static bool debugDraw;
    static void reset();
};
void registerSettings();

// Readies the harness for a scene of the fixture set drawn on the offscreen GL
// context: fresh settings, the fixture data, images of `imgBase` at `scale`
// and a headless window of width x height. Empty when ready; otherwise why the
// test cannot run (no data, no window, no GL where `needGL`).
std::string prepareFixtureScene(testsupport::EngineHarness& harness, const std::string& title, int width, int height,
                                const std::string& imgBase = "1x", double scale = 1, bool needGL = true);

// A scene made in code, 800 x 600 and otherwise empty: the test sets what it
// holds (size, gravity, behaviour values, ...). It reads no files: load and
// unload only count.
class TestScene : public quarvel::Scene {
public:
    explicit TestScene(std::int32_t id);
    std::int32_t loads = 0;
    std::int32_t unloads = 0;
    void load() override { ++loads; }
    void unload() override { ++unloads; }
};

// A post-process pass: a display object that may render into another pass.
class TestPass : public platform::Sprite {
    RUNTIME_CLASS()
public:
    runtime::Ref<runtime::Object> renderTo;
    std::int32_t rebuilds = 0;
    std::int32_t captures = 0;
    void rebuild() { ++rebuilds; }
    void capture() { ++captures; }
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the engine (Engine(root)); the game model's scenes are 63 (first),
    // 5 and 7, made in code (`scenes`).
    // With settle, the fade-in of the first scene has played and ended.
    void boot(bool settle = true);
    // One frame after `ms` milliseconds of the clock.
    void frame(double ms);
    double now() const;

    // A simple-physics actor in play, on screen, with the given id and type.
    runtime::Ref<quarvel::Actor> addActor(std::int32_t id, std::int32_t typeID = 0);
    // A listener that counts its calls into n.
    static runtime::Dynamic counter(int& n);
    // A closure listener that records `name` into `calls`.
    runtime::Ref<runtime::Function> recorder(const std::string& name);

    testsupport::EngineHarness harness;
    platform::Application* app = nullptr;
    runtime::Ref<quarvel::Engine> engine;
    std::map<std::int32_t, runtime::Ref<TestScene>> scenes;
    std::vector<std::string> calls;
};

// The fixture with the engine started and its fade-in played.
class BootedEngine : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        boot();
    }
};

}  // namespace coretest
