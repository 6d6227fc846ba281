// The engine's settings as the application hands them over: read from the
// game's settings class by name, each with the engine's fallback.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/run/EngineDef.h"
#include "engine/run/GameSettings.h"
#include "runtime/ClassBuilder.h"

namespace {

// Checks how the engine's start-up definition is built with no settings class and with one that
// holds just part of the settings. These variables back the statics that DefSettings registers by
// name; naming that class with GameSettings::use must come before EngineDef::fromSettings reads
// them. Their values differ from the engine's fallbacks, such as 320 against 640 for the stage
// width, so each result shows where it came from.
std::int32_t defScene = 7;
bool defDebugDraw = true;
std::int32_t defPhysicsMode = 1;
bool defLandscape = false;
std::int32_t defStageWidth = 320;
double defGameScale = 1.5;

class DefSettings : public runtime::Object {
    RUNTIME_CLASS()
};

}  // namespace

// The function-local static runs the registration on the first call; later calls return the same
// entry.
const runtime::ClassInfo& DefSettings::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<DefSettings>(
        "tests.run.DefSettings", &Object::staticClass(), [](runtime::ClassBuilder<DefSettings>& b) {
            b.staticVar("initSceneID", &defScene)
                .staticVar("debugDraw", &defDebugDraw)
                .staticVar("physicsMode", &defPhysicsMode)
                .staticVar("landscape", &defLandscape)
                .staticVar("stageWidth", &defStageWidth)
                .staticVar("gameScale", &defGameScale);
        });
    return info;
}

namespace {

using quarvel::EngineDef;
using quarvel::GameSettings;

class EngineDefTest : public ::testing::Test {
protected:
    // The chosen class is run-wide state, so it is put back here to keep one test's settings out
    // of the next.
    void TearDown() override { GameSettings::use(""); }
};

TEST_F(EngineDefTest, NoSettingsClassGivesTheEnginesFallbacks) {
    GameSettings::use("");
    const EngineDef def = EngineDef::fromSettings();
    EXPECT_FALSE(def.debugDraw);
    EXPECT_FALSE(def.noPhysics);
    EXPECT_EQ(def.firstScene, 0);
    EXPECT_TRUE(def.landscape);
    EXPECT_EQ(def.stageWidth, 640);
    EXPECT_EQ(def.stageHeight, 480);
    EXPECT_EQ(def.gameScale, 2.0);
    EXPECT_FALSE(def.showConsole);
}

TEST_F(EngineDefTest, TheNamedClassGivesWhatItHasAndTheFallbacksTheRest) {
    // Calling staticClass() registers the class before its name is looked up.
    GameSettings::use(DefSettings::staticClass().name());
    const EngineDef def = EngineDef::fromSettings();
    EXPECT_TRUE(def.debugDraw);
    // physicsMode 1 arrives as noPhysics true.
    EXPECT_TRUE(def.noPhysics);
    EXPECT_EQ(def.firstScene, 7);
    EXPECT_FALSE(def.landscape);
    EXPECT_EQ(def.stageWidth, 320);
    // stageHeight is not among the statics, so 480 is the fallback beside a width of 320 from the
    // class.
    EXPECT_EQ(def.stageHeight, 480);
    EXPECT_EQ(def.gameScale, 1.5);
    EXPECT_FALSE(def.showConsole);
}

}  // namespace
