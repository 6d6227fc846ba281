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

TEST_F(GameSettingsTest, TheNamedClassIsReadByNameWhenAsked) {
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_EQ(GameSettings::className(), "tests.run.Settings");
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
    EXPECT_EQ(GameSettings::integer("stageHeight", 480), 480);  // not among its statics
    EXPECT_EQ(GameSettings::firstScene(), 12);
    initSceneID = 13;  // read when asked, not when named
    EXPECT_EQ(GameSettings::firstScene(), 13);

    // Naming the class again changes nothing of what it gives.
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_EQ(GameSettings::firstScene(), 13);
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
}

// Settings are read every frame, so the class found by name is kept: it must
// still follow the registry (a class registered after it was named, another
// class put under the same name) and every write of a static.
TEST_F(GameSettingsTest, ReadsFollowTheRegistryAndWritesOfStatics) {
    static bool lateFlag = true, replacedFlag = false;
    GameSettings::use("tests.run.LateSettings");
    EXPECT_FALSE(GameSettings::flag("antialias", false));  // not registered yet
    runtime::defineClass("tests.run.LateSettings", &runtime::Object::staticClass(), [](runtime::ClassInfo& c) {
        runtime::Static s;
        s.name = "antialias";
        s.get = [] { return runtime::Dynamic(lateFlag); };
        s.set = [](const runtime::Dynamic& v) { lateFlag = v.toBool(); };
        c.addStatic(std::move(s));
    });
    EXPECT_TRUE(GameSettings::antialias());
    // A write by name, as a script makes it, and a write from code.
    runtime::reflect::setStatic(*runtime::ClassRegistry::find("tests.run.LateSettings"), "antialias",
                                runtime::Dynamic(false));
    EXPECT_FALSE(GameSettings::antialias());
    lateFlag = true;
    EXPECT_TRUE(GameSettings::antialias());
    // Another class under the same name answers from then on.
    runtime::defineClass("tests.run.LateSettings", &runtime::Object::staticClass(), [](runtime::ClassInfo& c) {
        runtime::Static s;
        s.name = "antialias";
        s.get = [] { return runtime::Dynamic(replacedFlag); };
        c.addStatic(std::move(s));
    });
    EXPECT_FALSE(GameSettings::antialias());
    replacedFlag = true;
    EXPECT_TRUE(GameSettings::antialias());
    // Naming another class reads that one.
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_TRUE(GameSettings::get("antialias").isNull());
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
}

TEST_F(GameSettingsTest, AClassRegisteredOrReplacedAfterTheFirstReadIsTheOneRead) {
    // The class is found again whenever the registry changed: one that comes
    // after the name was first read, and one put in place of it.
    using B = runtime::ClassBuilder<TestSettings>;
    GameSettings::use("tests.run.LaterSettings");
    EXPECT_EQ(GameSettings::firstScene(), 0);
    // Kept (and never destroyed), so that an entry stays reachable once another takes its name.
    static const runtime::ClassInfo* entries[2];
    entries[0] = &runtime::define<TestSettings>("tests.run.LaterSettings", &runtime::Object::staticClass(),
                                                [](B& b) { b.staticVar("initSceneID", &lateScene); });
    EXPECT_EQ(GameSettings::firstScene(), 41);
    entries[1] = &runtime::define<TestSettings>("tests.run.LaterSettings", &runtime::Object::staticClass(),
                                                [](B& b) { b.staticVar("initSceneID", &replacingScene); });
    EXPECT_EQ(GameSettings::firstScene(), 42);
    EXPECT_NE(entries[0], entries[1]);
    // Naming another class reads that one.
    GameSettings::use(TestSettings::staticClass().name());
    EXPECT_TRUE(GameSettings::flag("debugDraw", false));
    GameSettings::use("tests.run.LaterSettings");
    EXPECT_FALSE(GameSettings::flag("debugDraw", false));
    EXPECT_EQ(GameSettings::firstScene(), 42);
}

}  // namespace
