// Achievements from finished runs, deaths, ravens and star totals: which rule
// fires when, and that the counters are stored as they change.
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/LevelFactory.h"
#include "game/services/Achieve.h"
#include "tests/game/support/ServicesFixture.h"

using runtime::Dynamic;
using runtime::Ref;
using scripts::Achieve;
using scripts::LevelFactory;

namespace {

// Drives the achievement rules through level runs, direct calls and edited record files, then
// reads the outcome back from trace messages. finish() takes a level through start, completion and
// end, so the rules fire as they do in play. set() filters the trace for the calls to the store
// service, in the order they were made. It reports everything since the last clear, so tests clear
// the trace wherever an earlier step would blur the result. Tests of stored values edit the file
// before the Achieve object is created, or call restart() so that it is built anew from disk.
class Achievements : public gametest::ServicesFixture {
protected:
    // The achievements passed to the store service since the last clear.
    std::vector<std::string> set() const {
        std::vector<std::string> out;
        const std::string head = "STEAM Achieve: ";
        // rfind with position 0 can match only at the start of the message, so this is a prefix
        // test: "STEAM Achieve: ACH_RAVEN_1" gives "ACH_RAVEN_1".
        for (const std::string& m : messages())
            if (m.rfind(head, 0) == 0) out.push_back(m.substr(head.size()));
        return out;
    }
    // The rules fire during these calls, so callers read set() afterwards. A true `hands` counts
    // as a run without walking: finish(5, 0, true) raises ACH_NORMAL_GRAVITY_ONLY_1.
    void finish(std::int32_t id, std::int32_t stars = 0, bool hands = false) {
        Ref<LevelFactory> f = LevelFactory::getFactory();
        std::string name = f->getNameByID(id);
        f->startLevel(name);
        f->levelComplete(name, 60, stars, hands);
        f->endLevel(name);
    }
    using Names = std::vector<std::string>;
};

}  // namespace

TEST_F(Achievements, TheStarRuleFiresOnTheFirstCrossingOnly) {
    struct Case {
        std::int32_t prev, now;
        Names expected;
    };
    // A step fires when the total was below it and is now at or above it: 49 to 50 reaches 50,
    // while 10 to 12 starts on the step and gives nothing. A jump over several steps reports just
    // the lowest, so 5 to 120 gives ACH_STARS_10 alone.
    const Case cases[] = {{9, 12, {"ACH_STARS_10"}},   {49, 50, {"ACH_STARS_50"}}, {98, 101, {"ACH_STARS_100"}},
                          {10, 12, {}},                 {5, 120, {"ACH_STARS_10"}}, {50, 99, {}}};
    Ref<Achieve> a = Achieve::getInstance();
    for (const Case& c : cases) {
        trace->clear();
        // The return value must agree with the trace: true exactly when the row expects an
        // achievement.
        EXPECT_EQ(a->OnStarsIncreased(c.prev, c.now), !c.expected.empty()) << c.prev << " " << c.now;
        EXPECT_EQ(set(), c.expected) << c.prev << " " << c.now;
    }
}

TEST_F(Achievements, DeathsAndRavensCountFromTheStoredCountersAndAreStored) {
    // Both counters are put one short of a step: test_par1 holds the ravens (249, step at 250) and
    // test_par2 the deaths (9, step at 10). The edit comes before the first getInstance(), so
    // counting starts from these values.
    editRecordFile("params" + std::string(LevelFactory::kDefaultPrefix), [](nlohmann::ordered_json& j) {
        j["test_par1"] = 249;
        j["test_par2"] = 9;
    });
    Ref<Achieve> a = Achieve::getInstance();
    a->AddDeathCount();
    EXPECT_EQ(set(), Names{"ACH_DEATH_10"});
    // Each count is stored with its own event.
    Ref<runtime::Map> afterDeath = storedRecord("params" + std::string(LevelFactory::kDefaultPrefix));
    // ASSERT rather than EXPECT, because the next line dereferences the record.
    ASSERT_TRUE(afterDeath);
    EXPECT_EQ(afterDeath->get("test_par2"), Dynamic(10));
    a->AddRavenCount();
    // The trace was not cleared in between, so the death achievement is still listed, ahead of the
    // raven one.
    EXPECT_EQ(set(), (Names{"ACH_DEATH_10", "ACH_RAVEN_250"}));
    Ref<runtime::Map> stored = storedRecord("params" + std::string(LevelFactory::kDefaultPrefix));
    ASSERT_TRUE(stored);
    // Storing the raven count must not put back the older death count of 9.
    EXPECT_EQ(stored->get("test_par2"), Dynamic(10));
    EXPECT_EQ(stored->get("test_par1"), Dynamic(250));

    // A new instance has to go on from the stored 10. The next death makes 11, which is no step,
    // and the empty set() also relies on restart() leaving no earlier messages in the trace.
    restart();
    Achieve::getInstance()->AddDeathCount();
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(Achieve::getInstance()->deathCount, 11);
}

// Stored counters at or near the top of their range stop there: no wrap to a
// negative count, and the stored value stays the maximum.
TEST_F(Achievements, CountersStopAtTheirMaximum) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // From the maximum neither call may change the count. From one below it, the first call
    // reaches the maximum and the second must stay there.
    for (const std::int32_t start : {kMax, kMax - 1}) {
        editRecordFile("params" + std::string(LevelFactory::kDefaultPrefix), [&](nlohmann::ordered_json& j) {
            j["test_par1"] = start;
            j["test_par2"] = start;
        });
        // Without this the second round would go on with the instance of the first and not see the
        // edited file.
        restart();
        Ref<Achieve> a = Achieve::getInstance();
        a->AddDeathCount();
        a->AddDeathCount();
        a->AddRavenCount();
        a->AddRavenCount();
        EXPECT_EQ(a->deathCount, kMax) << start;
        EXPECT_EQ(a->ravensCount, kMax) << start;
        Ref<runtime::Map> stored = storedRecord("params" + std::string(LevelFactory::kDefaultPrefix));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->get("test_par2"), Dynamic(kMax));
        EXPECT_EQ(stored->get("test_par1"), Dynamic(kMax));
    }
}

TEST_F(Achievements, FirstDeathAndFirstRaven) {
    Achieve::getInstance()->AddDeathCount();
    Achieve::getInstance()->AddRavenCount();
    EXPECT_EQ(set(), (Names{"ACH_FIRST_BLOOD", "ACH_RAVEN_1"}));
    EXPECT_TRUE(traced("1 raven acchive"));
}

// The ids fix the totals: 0 to 30 are the 31 normal levels, 31 to 49 the 19 hardcore ones. At
// three stars each that makes 93 and 57.
TEST_F(Achievements, LevelsAndZones) {
    Ref<Achieve> a = Achieve::getInstance();
    EXPECT_TRUE(a->isNormal(0));
    EXPECT_TRUE(a->isNormal(30));
    EXPECT_FALSE(a->isNormal(31));
    EXPECT_TRUE(a->isHardcore(49));
    EXPECT_FALSE(a->isHardcore(50));
    // 36 and 41 lie just outside zone 3, which covers 37 to 40: four levels, twelve stars. A
    // normal level (5) and an id beyond both ranges (77) belong to no zone and give an empty name.
    const std::pair<std::int32_t, const char*> zones[] = {{31, "ACH_HZONE_1"}, {36, "ACH_HZONE_2"}, {40, "ACH_HZONE_3"},
                                                          {41, "ACH_HZONE_4"}, {49, "ACH_HZONE_5"}, {5, ""},
                                                          {77, ""}};
    for (auto [id, zone] : zones) EXPECT_EQ(a->getHardcoreZone(id), zone) << id;
    EXPECT_EQ(a->maxHardcoreZoneStars("ACH_HZONE_3"), 12);
    EXPECT_EQ(a->maxHardcoreZoneCompleted("ACH_HZONE_3"), 4);
    EXPECT_EQ(a->maxNormalStars(), 93);
    EXPECT_EQ(a->maxHardcoreStars(), 57);
}

TEST_F(Achievements, AZoneCompletedAndFullOfStars) {
    // Three of the zone's four levels are finished before the clear, so what follows comes from
    // the run that fills the zone.
    for (std::int32_t id : {37, 38, 39}) finish(id, 3);
    trace->clear();
    finish(40, 3);
    // Searched by name and not compared whole, since the same run can raise others: the star total
    // goes from 9 to 12 here and passes 10.
    Names got = set();
    EXPECT_NE(std::find(got.begin(), got.end(), "ACH_HZONE_3_STARS"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "ACH_HZONE_3_COMPLETE"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "ACH_HARDCORE_COMPLETE"), got.end());
    // A run of a completed level tests the stars again, not the completion.
    trace->clear();
    finish(40, 3);
    got = set();
    EXPECT_NE(std::find(got.begin(), got.end(), "ACH_HZONE_3_STARS"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "ACH_HZONE_3_COMPLETE"), got.end());
}

TEST_F(Achievements, AllNormalLevelsCompletedAndAllTheirStars) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    // Levels 0 to 29 are filled in directly, which fires no rule. The run of level 30 is then the
    // one that completes the set of 31.
    for (std::int32_t id = 0; id < 30; ++id) {
        f->getParams(f->getNameByID(id))->completed = true;
        f->getParams(f->getNameByID(id))->stars = 3;
    }
    finish(30, 3);
    Names got = set();
    EXPECT_NE(std::find(got.begin(), got.end(), "ACH_NORMAL_COMPLETE"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "ACH_NORMAL_STARS"), got.end());
}

TEST_F(Achievements, StoredStarsAboveThreeDoNotBlockTheFullSet) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    for (std::int32_t id = 0; id < 31; ++id) f->getParams(f->getNameByID(id))->stars = 3;
    // Writes the table to disk first, so that the edit below has a record with a "pan" entry to
    // change.
    f->saveLevels();
    editRecordFile("datax" + std::string(LevelFactory::kDefaultPrefix),
                   [](nlohmann::ordered_json& j) { j["pan"]["stars"] = 4; });
    restart();
    // The call raises the achievement itself. The stored stars add up to 30 * 3 + 4 = 94, so a
    // test for exactly 93 on the raw sum would miss the full set.
    Achieve::getInstance()->isNormalFullStars();
    EXPECT_EQ(set(), Names{"ACH_NORMAL_STARS"});
}

TEST_F(Achievements, WithoutWalkingCountsAreExactForHardcore) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    struct Case {
        std::int32_t normal, hardcore;
        Names normalSet, hardcoreSet;
    };
    // Normal levels have steps at 1, 10 and 20, and 21 still reports the 20 step. Hardcore levels
    // have steps at 1, 5 and 10 that need the exact count, so 11 and 19 give nothing.
    const Case cases[] = {{1, 1, {"ACH_NORMAL_GRAVITY_ONLY_1"}, {"ACH_HARDCORE_GRAVITY_ONLY_1"}},
                          {5, 5, {}, {"ACH_HARDCORE_GRAVITY_ONLY_5"}},
                          {10, 10, {"ACH_NORMAL_GRAVITY_ONLY_10"}, {"ACH_HARDCORE_GRAVITY_ONLY_10"}},
                          {20, 11, {"ACH_NORMAL_GRAVITY_ONLY_20"}, {}},
                          {21, 19, {"ACH_NORMAL_GRAVITY_ONLY_20"}, {}}};
    for (const Case& c : cases) {
        f->initLevelParams();
        for (std::int32_t i = 0; i < c.normal; ++i) f->getParams(f->getNameByID(i))->withoutHands = true;
        // Hardcore ids begin at 31, so the largest row, 19, ends at the last one, 49.
        for (std::int32_t i = 0; i < c.hardcore; ++i) f->getParams(f->getNameByID(31 + i))->withoutHands = true;
        trace->clear();
        Achieve::getInstance()->isNormalHands();
        EXPECT_EQ(set(), c.normalSet) << c.normal;
        trace->clear();
        Achieve::getInstance()->isHardcoreHands();
        EXPECT_EQ(set(), c.hardcoreSet) << c.hardcore;
    }
}

TEST_F(Achievements, ARunWithoutWalkingTestsOnlyItsOwnKind) {
    finish(5, 0, true);
    Names got = set();
    EXPECT_NE(std::find(got.begin(), got.end(), "ACH_NORMAL_GRAVITY_ONLY_1"), got.end());
    EXPECT_TRUE(traced("isNormalHands =  1"));
    // Had the hardcore rule run too, its count would have been 0, which is the text looked for
    // here.
    EXPECT_FALSE(traced("isHardcoreHands =  0"));
}
