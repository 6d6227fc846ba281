// The level holding every decoration: it loads with all of them and nothing
// missing, the start hint showing.
#include <gtest/gtest.h>

#include "tests/e2e/DecorRoom.h"

namespace e2e {

class DecorLevel : public GameFixture {
protected:
    static constexpr std::int32_t kScene = 41;
};

TEST_F(DecorLevel, LoadsWithEveryObjectAndNothingMissing) {
    testsupport::TraceCapture trace;
    if (!start(kScene, false, testsupport::EngineHarness::gameData())) GTEST_SKIP();
    run(500);
    for (const std::string& line : trace.lines())
        for (const char* mark : {"missing", "Could not", "Warning"})
            EXPECT_EQ(line.find(mark), std::string::npos) << line;
    std::map<std::int32_t, int> counts;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && !a->dead) ++counts[a->typeID];
    });
    const std::map<std::int32_t, int> expected = {{kRavenType, 2}, {kCreatureType, 2}, {kHintType, 2},
                                                  {kArrowType, 2}, {kPlateType, 2},    {kSignType, 2}};
    for (const auto& [type, n] : expected) EXPECT_EQ(counts[type], n) << "actor type " << type;
    // The start hint shows: the player starts in its region.
    bool shown = false;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == kHintType && a->getValue(names::kShowHint, "isShowing") == Dynamic(true)) shown = true;
    });
    EXPECT_TRUE(shown);
}

}  // namespace e2e
