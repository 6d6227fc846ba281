// Every level of the table played by a player with a person's timing: each
// planned move played in closed loop, each key press and release on its own
// 60 ms early to 100 ms late (five fixed seeds a level), planned again from
// what the engine shows. Every seed finishes the level with three stars, with
// no death on the way; the worst seed's time is printed with the least room
// of any key of the person's route, and a hardcore level's worst time is
// longer than its base's. One test a level, so that ctest's shards spread them.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/flow/LevelFactory.h"
#include "tests/e2e/routes/HardcoreRule.h"
#include "tests/e2e/routes/LevelRoutes.h"

using namespace e2e;

class PersonTiming : public LevelRoutes, public ::testing::WithParamInterface<int> {
protected:
    // The worst time of the five seeds, s (-1 when none finished); each failure is one.
    double worstOf(const TableLevel& level) {
        double worst = -1;
        std::uint32_t worstSeed = 0;
        std::string times;
        for (std::uint32_t seed : personSeeds(level.id)) {
            const RouteResult r = route(level, seed);
            EXPECT_EQ(r.failure, "") << "level " << level.id << " \"" << level.name << "\", seed " << seed;
            if (!r.failure.empty()) {
                times += " [seed " + std::to_string(seed) + ": " + r.failure + "]";
                continue;
            }
            const double seconds = r.exitStep / 100.0;
            char t[32];
            std::snprintf(t, sizeof t, " %.2f", seconds);
            times += t;
            if (seconds > worst) worst = seconds, worstSeed = seed;
        }
        const LeastMargin margin = personMargin(*level.world);
        std::printf("level %2d %-26s person timing: worst %6.2f s (seed %u); least margin %2d steps, %s; all:%s\n",
                    level.id, level.name.c_str(), worst, worstSeed, margin.steps, margin.key.c_str(), times.c_str());
        return worst;
    }
};

TEST_P(PersonTiming, FinishesTheLevelWithThreeStarsUnderEverySeed) {
    const std::vector<TableLevel> levels = tableLevels();
    const TableLevel& level = levels.at(static_cast<std::size_t>(GetParam()));
    if (!level.world) GTEST_SKIP() << "level " << level.id << " has no map";
    const double worst = worstOf(level);
    if (!isHardcore(level)) return;
    const TableLevel* base = baseOf(levels, level);
    HardcoreMeasure m;
    m.baseFound = base != nullptr;
    if (base) {
        // the base played again here, so that each shard stands alone
        const double baseWorst = worstOf(*base);
        if (worst < 0 || baseWorst < 0) return;  // the failed seeds are reported above
        m.worst = worst;
        m.baseWorst = baseWorst;
    }
    for (const std::string& fault : hardcoreFaults(m)) ADD_FAILURE() << "\"" << level.name << "\" " << fault;
}

INSTANTIATE_TEST_SUITE_P(Table, PersonTiming, ::testing::Range(0, scripts::LevelFactory::kLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });
