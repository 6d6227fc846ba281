// The run-wide values: the engine's names for them, the unit conversions, and
// the one reset that puts every run-wide static back to its start value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/event/EventMaster.h"
#include "engine/run/RunValues.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/ClassInfo.h"

namespace {

using quarvel::Engine;
using quarvel::RunValues;
using runtime::Dynamic;

// Checks that the engine's statics and the run values share storage, that lengths convert both
// ways between pixels and physics units, and that one reset undoes changes to run-wide state. The
// tests write and read the statics by name through the class entry returned here, and compare that
// with direct access from code. This state lives as long as the process, so the fixture resets it
// after each test; otherwise a SCALE left at 2 would reach whatever runs next.
const runtime::ClassInfo& engineClass() { return Engine::staticClass(); }

class RunStatics : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway still leaves start values
    // behind.
    void TearDown() override { Engine::resetStatics(); }
};

TEST_F(RunStatics, TheEngineNamesTheRunValuesThemselves) {
    struct Alias {
        const char* name;
        const void* engine;
        const void* run;
    };
    // The rows hold addresses, not values: screenWidth and screenHeight can both be 0 while being
    // separate variables, so equal values would not prove an alias. Storing them as const void*
    // lets doubles, integers, flags and strings share one table.
    const Alias aliases[] = {
        {"IMG_BASE", &Engine::IMG_BASE, &RunValues::IMG_BASE},
        {"SCALE", &Engine::SCALE, &RunValues::SCALE},
        {"NO_PHYSICS", &Engine::NO_PHYSICS, &RunValues::NO_PHYSICS},
        {"cameraX", &Engine::cameraX, &RunValues::cameraX},
        {"cameraY", &Engine::cameraY, &RunValues::cameraY},
        {"screenScaleX", &Engine::screenScaleX, &RunValues::screenScaleX},
        {"screenScaleY", &Engine::screenScaleY, &RunValues::screenScaleY},
        {"screenOffsetX", &Engine::screenOffsetX, &RunValues::screenOffsetX},
        {"screenOffsetY", &Engine::screenOffsetY, &RunValues::screenOffsetY},
        {"screenWidth", &Engine::screenWidth, &RunValues::screenWidth},
        {"screenHeight", &Engine::screenHeight, &RunValues::screenHeight},
        {"sceneWidth", &Engine::sceneWidth, &RunValues::sceneWidth},
        {"sceneHeight", &Engine::sceneHeight, &RunValues::sceneHeight},
        {"screenWidthHalf", &Engine::screenWidthHalf, &RunValues::screenWidthHalf},
        {"screenHeightHalf", &Engine::screenHeightHalf, &RunValues::screenHeightHalf},
        {"Input.mouseX", &quarvel::Input::mouseX, &RunValues::mouseX},
        {"Input.mouseY", &quarvel::Input::mouseY, &RunValues::mouseY},
    };
    for (const Alias& a : aliases) {
        // Adds the row's name to a failure, which would otherwise show two bare addresses.
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.engine, a.run);
    }
    // A write by name lands in the run value.
    runtime::reflect::setStatic(engineClass(), "SCALE", Dynamic(2.0));
    runtime::reflect::setStatic(engineClass(), "IMG_BASE", Dynamic(std::string("2x")));
    runtime::reflect::setStatic(engineClass(), "screenWidth", Dynamic(320));
    // The writes went in through the engine's class entry, and these reads use the plain
    // variables, so reflection and direct code must meet in the same storage for a double, a
    // string and an integer.
    EXPECT_EQ(RunValues::SCALE, 2.0);
    EXPECT_EQ(RunValues::IMG_BASE, "2x");
    EXPECT_EQ(RunValues::screenWidth, 320);
}

// With ten pixels to a unit, 25 / 10 = 2.5 and 2.5 * 10 = 25, while -13 becomes -1.3 and returns
// as -13. The comparisons are exact, so the conversion to physics units has to keep the fraction
// and the sign.
TEST_F(RunStatics, UnitsConvertAtTenPixelsPerPhysicsUnit) {
    EXPECT_EQ(RunValues::toPhysicalUnits(25), 2.5);
    EXPECT_EQ(RunValues::toPixelUnits(2.5), 25);
    EXPECT_EQ(RunValues::toPixelUnits(RunValues::toPhysicalUnits(-13)), -13);
    // By name the engine's statics are the run values' conversions.
    EXPECT_EQ(runtime::reflect::getStatic(engineClass(), "toPhysicalUnits")({Dynamic(25)}), Dynamic(2.5));
    // A function static read by name comes back as a callable value, which is then called with a
    // list of arguments.
    EXPECT_EQ(runtime::reflect::getStatic(engineClass(), "toPixelUnits")({Dynamic(2.5)}), Dynamic(25.0));
    EXPECT_EQ(runtime::reflect::getStatic(engineClass(), "physicsScale"), Dynamic(10.0));
}

// Works in three passes: write a changed value to each listed static and read it back, reset once,
// then compare each one with its start value. Doing all the writes before the single reset shows
// that one call covers the whole table.
TEST_F(RunStatics, ResetPutsEveryRunWideStaticBackToItsStartValue) {
    struct Case {
        const char* name;
        Dynamic changed;
        Dynamic start;
    };
    // In a new row, changed must differ from start, or the row would pass even if the reset
    // skipped that static. An empty Dynamic() as start means the static goes back to null, as ngID
    // does, and not to 0.
    const Case cases[] = {
        {"DOODAD", Dynamic(std::string("d")), Dynamic(std::string())},
        {"INTERNAL_SHIFT", Dynamic(std::string("s")), Dynamic(std::string("iSHIFT"))},
        {"INTERNAL_CTRL", Dynamic(std::string("c")), Dynamic(std::string("iCTRL"))},
        {"NO_PHYSICS", Dynamic(true), Dynamic(false)},
        {"DEBUG_DRAW", Dynamic(true), Dynamic(false)},
        {"IMG_BASE", Dynamic(std::string("2x")), Dynamic(std::string())},
        {"SCALE", Dynamic(2.0), Dynamic(1.0)},
        {"isStandardIOS", Dynamic(true), Dynamic(false)},
        {"isExtendedIOS", Dynamic(true), Dynamic(false)},
        {"isIPhone6", Dynamic(true), Dynamic(false)},
        {"isIPhone6Plus", Dynamic(true), Dynamic(false)},
        {"isTabletIOS", Dynamic(true), Dynamic(false)},
        {"landscape", Dynamic(true), Dynamic(false)},
        {"cameraX", Dynamic(-40.0), Dynamic(0.0)},
        {"cameraY", Dynamic(-30.0), Dynamic(0.0)},
        {"screenScaleX", Dynamic(2.0), Dynamic(1.0)},
        {"screenScaleY", Dynamic(3.0), Dynamic(1.0)},
        {"screenOffsetX", Dynamic(12), Dynamic(0)},
        {"screenOffsetY", Dynamic(8), Dynamic(0)},
        {"screenWidth", Dynamic(640), Dynamic(0)},
        {"screenHeight", Dynamic(480), Dynamic(0)},
        {"sceneWidth", Dynamic(2000), Dynamic(0)},
        {"sceneHeight", Dynamic(900), Dynamic(0)},
        {"screenWidthHalf", Dynamic(320), Dynamic(0)},
        {"screenHeightHalf", Dynamic(240), Dynamic(0)},
        {"paused", Dynamic(true), Dynamic(false)},
        {"started", Dynamic(true), Dynamic(false)},
        {"ITERATIONS", Dynamic(8), Dynamic(3)},
        {"paddingLeft", Dynamic(5), Dynamic(0)},
        {"paddingRight", Dynamic(6), Dynamic(0)},
        {"paddingTop", Dynamic(7), Dynamic(0)},
        {"paddingBottom", Dynamic(9), Dynamic(0)},
        {"ngID", Dynamic(4), Dynamic()},
        {"ngKey", Dynamic(std::string("k")), Dynamic(std::string())},
        {"movieClip", Dynamic(1), Dynamic()},
        {"root", Dynamic(runtime::make<platform::Sprite>()), Dynamic()},
        {"elapsedTime", Dynamic(16.0), Dynamic(0.0)},
        {"timeScale", Dynamic(0.5), Dynamic(1.0)},
        {"debug", Dynamic(true), Dynamic(false)},
        {"debugDraw", Dynamic(true), Dynamic(false)},
    };
    for (const Case& c : cases) {
        runtime::reflect::setStatic(engineClass(), c.name, c.changed);
        // Proves the write took hold. Without this, a write that was silently dropped would leave
        // the start value in place and the check after the reset would pass for nothing.
        ASSERT_EQ(runtime::reflect::getStatic(engineClass(), c.name), c.changed) << c.name;
    }
    // The mouse position belongs to Input and not to the engine's class, so it is changed directly
    // instead of through the table.
    RunValues::mouseX = 33;
    RunValues::mouseY = 44;
    // A bare engine makes itself the engine of the run and the scripts'.
    auto engine = runtime::make<Engine>();
    ASSERT_EQ(Engine::engine, engine);
    ASSERT_EQ(quarvel::Script::engine, engine);
    // Holding a reference keeps the old queue alive through the reset. Its address therefore
    // cannot be reused for the new queue, which makes the later comparison of the two meaningful.
    const runtime::Ref<quarvel::EventMaster> events = Engine::events;

    Engine::resetStatics();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runtime::reflect::getStatic(engineClass(), c.name), c.start);
    }
    // The local reference still holds the engine here, so these pointers are null because of the
    // reset and not because the engine was destroyed.
    EXPECT_EQ(Engine::engine, nullptr);
    EXPECT_EQ(quarvel::Script::engine, nullptr);
    EXPECT_EQ(Engine::stage, nullptr);
    EXPECT_EQ(RunValues::mouseX, 0);
    EXPECT_EQ(RunValues::mouseY, 0);
    // A fresh, empty queue of native-service events.
    ASSERT_TRUE(Engine::events);
    // Being a different object from the one held above shows that the queue was replaced, not
    // kept.
    EXPECT_NE(Engine::events, events);
}

}  // namespace
