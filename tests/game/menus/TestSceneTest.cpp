// The test scene's behaviour only starts the store service.
#include <gtest/gtest.h>

#include "game/services/Steam.h"
#include "runtime/ClassInfo.h"
#include "tests/game/support/ServicesFixture.h"

namespace {

class TestSceneBehaviour : public gametest::ServicesFixture {};

}  // namespace

TEST_F(TestSceneBehaviour, ItsInitStartsTheStoreServiceOnce) {
    // The registry makes the object from its class name alone, so this scene script runs without a
    // game.
    runtime::Ref<runtime::Object> script = runtime::ClassRegistry::create("scripts.TestScene", {});
    ASSERT_TRUE(script);
    EXPECT_FALSE(scripts::Steam::instance);
    runtime::reflect::callMethod(script, "init", {});
    EXPECT_TRUE(scripts::Steam::instance);
    EXPECT_EQ(count("init Steam"), 1);
    // The trace is not cleared between the two calls, so a second start would make this count 2.
    runtime::reflect::callMethod(script, "init", {});
    EXPECT_EQ(count("init Steam"), 1);
}
