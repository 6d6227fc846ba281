// The level maps of the level table's first part and of its hardcore levels:
// each scene loads with nothing missing, its player, three stars and one
// exit, and the player stands the first seconds of it without dying.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Scene.h"
#include "runtime/Dynamic.h"
#include "tests/e2e/GameFixture.h"
#include "tests/support/TraceCapture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Ref;

namespace {

constexpr std::int32_t kMapPlayerType = 2, kMapStarType = 14, kMapExitType = 26;

std::vector<Ref<Actor>> livingOfType(quarvel::Engine& engine, std::int32_t type) {
    std::vector<Ref<Actor>> out;
    engine.allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == type && !a->dead) out.push_back(a);
    });
    return out;
}

std::vector<std::string> faultLines(const testsupport::TraceCapture& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace.lines())
        for (const char* mark : {"missing", "Could not", "Warning"})
            if (line.find(mark) != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

class LevelMap : public GameFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(LevelMap, LoadsWithPlayerThreeStarsAndExitAndThePlayerStands) {
    testsupport::TraceCapture trace;
    if (!start(GetParam())) return;
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, GetParam());
    const auto players = livingOfType(engine(), kMapPlayerType);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(livingOfType(engine(), kMapStarType).size(), 3u);
    EXPECT_EQ(livingOfType(engine(), kMapExitType).size(), 1u);
    run(2000);
    EXPECT_NE(players.front()->getValue("Walking", "_isDied"), runtime::Dynamic(true));
    EXPECT_EQ(faultLines(trace), std::vector<std::string>{});
}

// Levels 1-15 and 31-40 by scene id.
INSTANTIATE_TEST_SUITE_P(Levels, LevelMap,
                         ::testing::Values(30, 7, 11, 15, 31, 21, 19, 10, 16, 26, 24, 8, 23, 13, 18, 42, 43, 44, 45,
                                           46, 47, 48, 49, 50, 51));
