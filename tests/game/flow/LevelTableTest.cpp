// The level table: the fifty levels by id and scene name, the default
// records, the queries for names outside the table, the prefix of the records.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Input.h"
#include "game/MyAssets.h"
#include "game/flow/LevelFactory.h"
#include "runtime/IntMap.h"
#include "runtime/ClassInfo.h"
#include "tests/game/support/ServicesFixture.h"

using runtime::Dynamic;
using runtime::Ref;
using scripts::LevelFactory;
using scripts::LevelParams;

namespace {

// Adds nothing to the fixture; the alias exists so that these tests get their own suite name. The
// helpers used below, traced() and restart(), are inherited.
class LevelTable : public gametest::ServicesFixture {};

struct LevelRow {
    std::int32_t id;
    const char* name;
};

}  // namespace

// A sample of rows is pinned to literal names in both directions, and the loop then covers all
// fifty ids.
TEST_F(LevelTable, EveryIdHasItsSceneAndTheHub) {
    const LevelRow rows[] = {{0, "first tutorial"}, {5, "third tutorial"}, {15, "tetris"},
                             {30, "pan"},           {31, "easy hardcore"}, {40, "open air hardcore"},
                             {49, "fast and furious hardcore"}};
    Ref<LevelFactory> f = LevelFactory::getFactory();
    EXPECT_EQ(f->levelMap->size(), 50);
    EXPECT_EQ(f->levelParamsMap->size(), 50);
    for (const LevelRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f->getNameByID(r.id), r.name);
        EXPECT_EQ(f->getID(r.name), r.id);
        EXPECT_EQ(f->getBackScene(r.name), Dynamic("MainIos"));
    }
    // The round trip also proves the names unique: if two ids shared a name, getID could return
    // only one of them and the other id would fail here.
    for (std::int32_t id = 0; id < 50; ++id) EXPECT_EQ(f->getID(f->getNameByID(id)), id);
    // One step past either end of 0 to 49 gives an empty name instead of an error.
    EXPECT_EQ(f->getNameByID(50), "");
    EXPECT_EQ(f->getNameByID(-1), "");
}

// Both names come from the table, so renaming a base level without its hardcore twin fails here.
// For example, id 31 must be the name of id 2 plus " hardcore", which is "easy hardcore".
TEST_F(LevelTable, HardcoreLevelsAreNamedAfterTheirBase) {
    // Pairs of hardcore id and base id. The base ids have gaps (5, 7 and 11 are absent, among
    // others), so the base can't be computed from the hardcore id by a fixed offset.
    const std::pair<std::int32_t, std::int32_t> bases[] = {{31, 2},  {32, 3},  {33, 4},  {34, 6},  {35, 8},
                                                           {36, 9},  {37, 10}, {38, 12}, {39, 13}, {40, 14},
                                                           {41, 16}, {42, 18}, {43, 19}, {44, 20}, {45, 22},
                                                           {46, 23}, {47, 24}, {48, 25}, {49, 26}};
    Ref<LevelFactory> f = LevelFactory::getFactory();
    for (auto [id, base] : bases) EXPECT_EQ(f->getNameByID(id), f->getNameByID(base) + " hardcore") << id;
}

TEST_F(LevelTable, RecordsStartAtTheirDefaults) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    Ref<LevelParams> p = f->getParams("tetris");
    EXPECT_EQ(p->name, Dynamic("tetris"));
    EXPECT_EQ(p->stars, 0);
    EXPECT_FALSE(p->completed);
    EXPECT_EQ(p->tm, 120);
    EXPECT_FALSE(p->withoutHands);
    // Id 77 is outside the table. The getters by id answer with 0 or false there, so callers need
    // no range check first.
    EXPECT_EQ(f->getStarsByID(77), 0);
    EXPECT_FALSE(f->getCompletedByID(77));
    EXPECT_FALSE(f->getHandsByID(77));
}

// A lookup that misses still returns a usable record, never null, but the table doesn't keep it.
// Whatever is written to such a record is lost to the next caller.
TEST_F(LevelTable, ANameOutsideTheTableGetsAFreshRecordEachTime) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    Ref<LevelParams> a = f->getParams("nowhere");
    EXPECT_TRUE(a->name.isNull());
    a->stars = 3;
    Ref<LevelParams> b = f->getParams("nowhere");
    // Both references are still held at this point, so the two addresses can differ only because
    // two records exist.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->stars, 0);
    EXPECT_FALSE(f->levelParamsMap->exists("nowhere"));
}

// The records are replaced, not reset in place. A reference taken before initLevelParams() keeps
// its old values and no longer reaches the table, so callers must fetch the record again. Holding
// the old one here also keeps its address from being reused.
TEST_F(LevelTable, InitLevelParamsReplacesTheRecords) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    Ref<LevelParams> before = f->getParams("easy");
    before->stars = 2;
    f->initLevelParams();
    EXPECT_NE(f->getParams("easy").get(), before.get());
    EXPECT_EQ(f->getParams("easy")->stars, 0);
}

TEST_F(LevelTable, ClearLevelDataForgetsTheRunOnly) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    f->getParams("easy")->stars = 2;
    f->currentLevelNumber = 4;
    f->currentLevelName = "just go";
    // Any nonzero value would do; it makes sure that a field clearLevelData() forgets to reset
    // shows up in the loop below.
    f->prevPoints = f->prevTime = f->prevStars = f->deltaPoints = f->deltaTime = f->deltaStars = 7;
    f->clearLevelData();
    // With no level running, the number is -1, because 0 is a real level id.
    EXPECT_EQ(f->currentLevelNumber, -1);
    EXPECT_EQ(f->currentLevelName, "");
    for (double v : {f->prevPoints, f->prevTime, f->prevStars, f->deltaPoints, f->deltaTime, f->deltaStars})
        EXPECT_EQ(v, 0);
    // Earned results live in the records, which must survive the clearing of the run's own fields.
    EXPECT_EQ(f->getParams("easy")->stars, 2);
}

// The factory is shared, and its prefix is set when it is first created. A later call with another
// prefix returns the same object and ignores the argument, so the caller that needs a particular
// prefix has to come first.
TEST_F(LevelTable, TheFirstAccessorFixesThePrefix) {
    Ref<LevelFactory> first = LevelFactory::getFactoryPrefix("42");
    EXPECT_EQ(first->userPrefix, "42");
    EXPECT_TRUE(traced("prefix user = 42"));
    EXPECT_EQ(LevelFactory::getFactoryPrefix("7").get(), first.get());
    EXPECT_EQ(first->userPrefix, "42");
    // After the restart the order is reversed: the plain accessor creates the factory, so the "42"
    // that follows comes too late.
    restart();
    EXPECT_EQ(LevelFactory::getFactory()->userPrefix, LevelFactory::kDefaultPrefix);
    EXPECT_EQ(LevelFactory::getFactoryPrefix("42")->userPrefix, LevelFactory::kDefaultPrefix);
}

TEST_F(LevelTable, RecordsAreReachableByName) {
    Ref<runtime::Object> p = runtime::ClassRegistry::create("scripts.LevelParams", {});
    ASSERT_TRUE(p);
    // Values set by name are converted to the field's type: 2.9 is cut to 2 stars, 1 and 0 become
    // true and false, and null becomes a time of 0.
    runtime::reflect::setField(p, "stars", Dynamic(2.9));
    runtime::reflect::setField(p, "completed", Dynamic(1));
    runtime::reflect::setField(p, "tm", Dynamic());
    runtime::reflect::setField(p, "withoutHands", Dynamic(0));
    runtime::reflect::setField(p, "name", Dynamic("easy"));
    // The order of the names is part of the check. It isn't the order of the assignments above,
    // where "name" comes last.
    EXPECT_EQ(runtime::reflect::fields(p), (std::vector<std::string>{"name", "stars", "completed", "tm", "withoutHands"}));
    EXPECT_EQ(runtime::reflect::getField(p, "stars"), Dynamic(2));
    EXPECT_EQ(runtime::reflect::getField(p, "completed"), Dynamic(true));
    EXPECT_EQ(runtime::reflect::getField(p, "tm"), Dynamic(0.0));
    EXPECT_EQ(runtime::reflect::getField(p, "withoutHands"), Dynamic(false));

    Ref<runtime::Object> f(LevelFactory::getFactory());
    EXPECT_EQ(runtime::reflect::callMethod(f, "getNameByID", std::vector<Dynamic>{Dynamic(30)}), Dynamic("pan"));
    EXPECT_TRUE(runtime::reflect::callMethod(f, "calcScore", std::vector<Dynamic>{Dynamic("")}).isNull());
}

TEST_F(LevelTable, EveryLevelIsASceneOfTheGame) {
    auto scenes = runtime::make<runtime::IntMap>();
    runtime::make<scripts::MyAssets>()->loadScenes(scenes);
    quarvel::Input::disable();
    std::set<std::string> names;
    // Only the scene names are kept; the ids of the scene map play no part in matching levels to
    // scenes.
    for (const auto& [id, name] : scenes->entries) names.insert(name.toString());
    EXPECT_TRUE(names.count(LevelFactory::kHubScene));
    Ref<LevelFactory> f = LevelFactory::getFactory();
    for (std::int32_t id = 0; id < 50; ++id) EXPECT_TRUE(names.count(f->getNameByID(id))) << f->getNameByID(id);
}
