// The game's settings as the engine reads them: from the class the
// application names, by name, with the caller's fallback for anything the
// class does not give; the start scene the application names comes first.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/run/GameSettings.h"
#include "runtime/ClassBuilder.h"

namespace {

std::int32_t initSceneID = 12;
bool debugDraw = true;
std::int32_t lateScene = 41;
std::int32_t replacingScene = 42;

class TestSettings : public runtime::Object {
    RUNTIME_CLASS()
};

}  // namespace

const runtime::ClassInfo& TestSettings::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<TestSettings>(
        "tests.run.Settings", &Object::staticClass(), [](runtime::ClassBuilder<TestSettings>& b) {
            b.staticVar("initSceneID", &initSceneID).staticVar("debugDraw", &debugDraw);
        });
    return info;
}

namespace {

using quarvel::GameSettings;

class GameSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { GameSettings::use(""); }
};

TEST_F(GameSettingsTest, NothingNamedGivesEveryFallbackAndSceneZero) {
    TestSettings::staticClass();
    GameSettings::use("");
    EXPECT_TRUE(GameSettings::get("initSceneID").isNull());
    EXPECT_EQ(GameSettings::integer("stageWidth", 640), 640);
    EXPECT_FALSE(GameSettings::flag("debugDraw", false));
    EXPECT_EQ(GameSettings::firstScene(), 0);
    // A name that no class answers is the same.
    GameSettings::use("tests.run.NoSuchClass");
    EXPECT_TRUE(GameSettings::get("initSceneID").isNull());
    EXPECT_EQ(GameSettings::firstScene(), 0);
}

TEST_F(GameSettingsTest, TheNamedClassIsReadByNameAndAToldSceneComesFirst) {
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_EQ(GameSettings::className(), "tests.run.Settings");
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
    EXPECT_EQ(GameSettings::integer("stageHeight", 480), 480);  // not among its statics
    EXPECT_EQ(GameSettings::firstScene(), 12);
    initSceneID = 13;  // read when asked, not when named
    EXPECT_EQ(GameSettings::firstScene(), 13);

    GameSettings::use(TestSettings::staticClass().name(), 29);
    EXPECT_EQ(GameSettings::firstScene(), 29);
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
    // Naming the class again without a scene forgets the told one.
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_EQ(GameSettings::firstScene(), 13);
}

TEST_F(GameSettingsTest, AClassRegisteredOrReplacedAfterTheFirstReadIsTheOneRead) {
    // The class is found again whenever the registry changed: one that comes
    // after the name was first read, and one put in place of it.
    using B = runtime::ClassBuilder<TestSettings>;
    GameSettings::use("tests.run.LateSettings");
    EXPECT_EQ(GameSettings::firstScene(), 0);
    // Kept (and never destroyed), so that an entry stays reachable once another takes its name.
    static const runtime::ClassInfo* entries[2];
    entries[0] = &runtime::define<TestSettings>("tests.run.LateSettings", &runtime::Object::staticClass(),
                                                [](B& b) { b.staticVar("initSceneID", &lateScene); });
    EXPECT_EQ(GameSettings::firstScene(), 41);
    entries[1] = &runtime::define<TestSettings>("tests.run.LateSettings", &runtime::Object::staticClass(),
                                                [](B& b) { b.staticVar("initSceneID", &replacingScene); });
    EXPECT_EQ(GameSettings::firstScene(), 42);
    EXPECT_NE(entries[0], entries[1]);
    // Naming another class reads that one.
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
    GameSettings::use("tests.run.LateSettings");
    EXPECT_FALSE(GameSettings::flag("debugDraw", false));
    EXPECT_EQ(GameSettings::firstScene(), 42);
}

}  // namespace
