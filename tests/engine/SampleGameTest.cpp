// The engine started on the generated sample game: the resource database,
// the game model and the scene files are the real ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/graphics/transitions/Transition.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "platform/assets/Assets.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

using namespace quarvel;
using coretest::EngineFixture;

TEST_F(EngineFixture, TheSampleGameStartsOnItsFirstSceneAndSwitchesToAnother) {
    const std::filesystem::path bin = testsupport::EngineHarness::fixtureData();
    if (bin.empty()) GTEST_SKIP() << "the fixture data is not built";
    GameModel::reset();  // the game model of the sample data instead of the fixture's
    platform::Assets::setRoot(bin);
    testsupport::TraceCapture trace;
    boot();
    ASSERT_TRUE(Data::instance);
    auto first = runtime::cast<Scene>(engine->scene);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ID, 63);
    EXPECT_GT(first->sceneWidth, 0);
    EXPECT_EQ(Engine::sceneWidth, first->sceneWidth);
    EXPECT_FALSE(trace.contains("Could not load scene"));
    EXPECT_NE(engine->actors().getGroup(GameModel::REGION_ID), nullptr);

    engine->switchScene(4, nullptr, nullptr);
    frame(10);
    auto next = runtime::cast<Scene>(engine->scene);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->ID, 4);
    EXPECT_EQ(first->layers, nullptr);  // the old scene was unloaded
    EXPECT_FALSE(trace.contains("Could not load scene"));
}
