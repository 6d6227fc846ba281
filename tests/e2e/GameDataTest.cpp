// The game on its own generated data: it boots onto its first scene with no
// trace of a class, resource or asset that the data names and nobody has; the
// test level loads with its player, stars and exit; actors of type 337 spin;
// keys injected as the machine sends them press and release the game's
// controls at the steps asked for.
#include <gtest/gtest.h>

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/data/Scene.h"
#include "runtime/Dynamic.h"
#include "tests/e2e/GameFixture.h"
#include "tests/support/TraceCapture.h"

using namespace e2e;
using quarvel::Actor;
using quarvel::Engine;
using runtime::Ref;

namespace {

constexpr std::int32_t kTestLevel = 33;
constexpr std::int32_t kPlayerType = 2, kStarType = 14, kExitType = 26, kWheelType = 337;

// Trace lines that say the data names something that is not there.
std::vector<std::string> missingLines(const testsupport::TraceCapture& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace.lines())
        for (const char* mark : {"missing", "Could not", "Warning"})
            if (line.find(mark) != std::string::npos) out.push_back(line);
    return out;
}

std::vector<Ref<Actor>> actorsOfType(Engine& engine, std::int32_t type) {
    std::vector<Ref<Actor>> out;
    engine.allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == type && !a->dead) out.push_back(a);
    });
    return out;
}

}  // namespace

TEST_F(GameFixture, TheGameBootsOnItsFirstSceneWithNothingMissing) {
    testsupport::TraceCapture trace;
    if (!start()) return;
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, 63);
    run(1000);
    EXPECT_EQ(missingLines(trace), std::vector<std::string>{});
}

// The rooms of the level objects and the level with all of them.
class ObjectLevel : public GameFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ObjectLevel, LoadsWithNothingMissing) {
    testsupport::TraceCapture trace;
    if (!start(GetParam())) return;
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, GetParam());
    EXPECT_EQ(actorsOfType(engine(), kPlayerType).size(), 1u);
    run(2000);
    EXPECT_EQ(missingLines(trace), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rooms, ObjectLevel, ::testing::Values(34, 35, 12, 27, 41, 32, 6));

// The level maps of levels 1-15 and 31-40: each loads with its player, three
// stars and one exit, and the player stands its first seconds without dying.
class LevelMap : public GameFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(LevelMap, LoadsWithPlayerThreeStarsAndExitAndThePlayerStands) {
    testsupport::TraceCapture trace;
    if (!start(GetParam())) return;
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, GetParam());
    const auto players = actorsOfType(engine(), kPlayerType);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(actorsOfType(engine(), kStarType).size(), 3u);
    EXPECT_EQ(actorsOfType(engine(), kExitType).size(), 1u);
    run(2000);
    EXPECT_NE(players.front()->getValue("Walking", "_isDied"), runtime::Dynamic(true));
    EXPECT_EQ(missingLines(trace), std::vector<std::string>{});
}

// By scene id.
INSTANTIATE_TEST_SUITE_P(Levels, LevelMap,
                         ::testing::Values(30, 7, 11, 15, 31, 21, 19, 10, 16, 26, 24, 8, 23, 13, 18, 42, 43, 44, 45,
                                           46, 47, 48, 49, 50, 51));

class TheTestLevel : public GameFixture {
protected:
    void SetUp() override {
        trace = std::make_unique<testsupport::TraceCapture>();
        if (!start(kTestLevel)) GTEST_SKIP();
    }
    std::unique_ptr<testsupport::TraceCapture> trace;
};

TEST_F(TheTestLevel, LoadsWithItsPlayerStarsAndExit) {
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, kTestLevel);
    EXPECT_EQ(missingLines(*trace), std::vector<std::string>{});

    auto players = actorsOfType(engine(), kPlayerType);
    ASSERT_EQ(players.size(), 1u);
    const Ref<Actor> player = players.front();
    EXPECT_EQ(player->getGroupID(), 0);
    // The start cell is column 2 of row 12; the player stands on its bottom.
    EXPECT_NEAR(player->getX(), 64, 0.5);
    EXPECT_NEAR(player->getY(), 384, 0.5);

    const auto stars = actorsOfType(engine(), kStarType);
    EXPECT_EQ(stars.size(), 3u);
    for (const auto& s : stars) EXPECT_EQ(s->getGroupID(), 5);
    const auto exits = actorsOfType(engine(), kExitType);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits.front()->getGroupID(), 6);

    // Two seconds later the player still stands at its start, on the floor.
    run(2000);
    EXPECT_NEAR(player->getX(), 64, 1);
    EXPECT_NEAR(player->getY(), 384, 1);
    EXPECT_EQ(missingLines(*trace), std::vector<std::string>{});
}

TEST_F(TheTestLevel, ActorsOfType337TurnThreeDegreesASecond) {
    const auto wheels = actorsOfType(engine(), kWheelType);
    ASSERT_EQ(wheels.size(), 1u);
    // Box2D keeps the body's speed as a float.
    EXPECT_FLOAT_EQ(static_cast<float>(wheels.front()->getAngularVelocity()), 0.052359877559828336f);
    // Every other actor was left as its type made it.
    for (const auto& p : actorsOfType(engine(), kPlayerType)) EXPECT_EQ(p->getAngularVelocity(), 0);
}

TEST_F(TheTestLevel, InjectedKeysPressAndReleaseControlsAtTheirSteps) {
    auto& h = game.harness;
    const std::int64_t at = h.steps();
    h.injectKey(SDLK_w, at + 5, at + 15);
    h.injectKey(SDLK_RIGHT, at + 10, at + 12);
    std::map<std::int64_t, std::pair<bool, bool>> seen;  // step -> (gravityUp, right)
    for (int i = 0; i < 20; ++i) {
        h.runSteps(1);
        seen[h.steps() - 1 - at] = {quarvel::Input::check("gravityUp"), quarvel::Input::check("right")};
    }
    for (const auto& [step, held] : seen) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(held.first, step >= 5 && step < 15);
        EXPECT_EQ(held.second, step >= 10 && step < 12);
    }
}

// The comic pages, the empty scene and the calibration scene: no player,
// nothing missing.
class PageScene : public GameFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(PageScene, LoadsWithNothingMissing) {
    testsupport::TraceCapture trace;
    if (!start(GetParam())) return;
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, GetParam());
    run(1500);
    EXPECT_EQ(missingLines(trace), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Pages, PageScene, ::testing::Values(64, 65, 66, 71));

// Every scene the data lists, as the pages above.
namespace {

std::vector<std::int32_t> scenesTheDataLists() {
    std::vector<std::int32_t> ids;
    const std::filesystem::path root = testsupport::EngineHarness::gameData();
    pugi::xml_document doc;
    if (root.empty() || !doc.load_file((root / "assets" / "data" / "scenes.xml").c_str())) return ids;
    for (pugi::xml_node s : doc.child("scenes").children("scene")) ids.push_back(s.attribute("id").as_int());
    return ids;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Listed, PageScene, ::testing::ValuesIn(scenesTheDataLists()),
                         [](const ::testing::TestParamInfo<std::int32_t>& p) { return "scene" + std::to_string(p.param); });
