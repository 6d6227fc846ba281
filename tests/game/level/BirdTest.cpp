// "Bird" in a room made for it: a raven frightened by the player's touch leaps,
// hops twice and settles on its perch again; the first fright is stored as
// the first raven achievement; only a player's touch frightens it.
#include <gtest/gtest.h>

#include "tests/e2e/DecorRoom.h"

namespace e2e {

namespace {

// The raven stands seven cells right of the player.
const std::string kRavenMap = R"(SSSSSSSSSSSS
S..........S
S..........S
S..........S
S..........S
SP......V..S
S##########S
SSSSSSSSSSSS
)";

}  // namespace

class RavenRoom : public DecorRoom {
protected:
    RavenRoom() : DecorRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room("", kRavenMap));
        return l;
    }
    void SetUp() override {
        // A fresh store and counters: no record left open by an earlier test.
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStoreService::switchOn(7);
        DecorRoom::SetUp();
    }
    void TearDown() override {
        DecorRoom::TearDown();
        platform::LocalStoreService::switchOff();
    }
    Ref<Actor> raven() { return ofType(kRavenType); }
    double ravenValue(const char* field) { return raven()->getValue(names::kBird, field).toFloat(); }
    bool flying() { return raven()->getValue(names::kBird, "isFlying") == Dynamic(true); }
    // Walks the player right until the raven takes fright, and on for `more`
    // steps from then (while the caller runs them); the steps walked.
    std::optional<std::int64_t> walkIntoRaven(std::int64_t more = 1) {
        const std::int64_t at = game.harness.steps();
        game.harness.injectKey(SDLK_RIGHT, at, at + 400);
        std::optional<std::int64_t> n = stepsUntilTraced("start flying", 400);
        game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + more);
        return n;
    }
};

TEST_F(RavenRoom, AFrightLeapsHopsTwiceAndSettlesOnItsPerch) {
    // The perch: cell (8, 5), standing on the bottom of its cell.
    EXPECT_TRUE(trace->contains("init bird on 256 , 160"));
    const double perchX = 256, perchY = 160;
    EXPECT_EQ(ravenValue("x"), perchX);
    EXPECT_EQ(ravenValue("y"), perchY);
    ASSERT_TRUE(walkIntoRaven()) << "the player never frightens the raven";
    EXPECT_TRUE(trace->contains("1 raven acchive"));
    ASSERT_TRUE(flying());
    const double leap = ravenValue("xDirection");
    // He steps back out of its reach; the player's touches during the flight
    // come as records, one every step.
    hold(SDLK_LEFT, 30);
    const std::int64_t walkedBack = 31;
    Ref<Actor> r = raven();
    const auto stepTouched = [&] {
        hand(r, touchBy(r, player()));
        runSteps(1);
    };

    // The leap: 50 to 100 px up within the second; the first hop at 1 s.
    double lowestY = perchY;
    std::optional<std::int64_t> hop1;
    for (std::int64_t i = 1 + walkedBack; i <= 103 && !hop1; ++i) {
        stepTouched();
        lowestY = std::min(lowestY, raven()->getY(true));
        if (!withPrefix(newMessages(), "fly time ").empty()) hop1 = i;
    }
    ASSERT_TRUE(hop1);
    EXPECT_NEAR(*hop1, 100, 2);
    EXPECT_GE(perchY - lowestY, 50 - 1);
    EXPECT_LE(perchY - lowestY, 100 + 1);
    std::vector<std::string> hops = withPrefix(trace->messages(), "fly time ");
    ASSERT_EQ(hops.size(), 1u);
    const double r1 = std::stod(hops[0].substr(9));
    EXPECT_GE(r1, 0.3);
    EXPECT_LT(r1, 1.3);
    const double first = ravenValue("xDirection");
    EXPECT_EQ(sign(first), leap > 0 ? -1 : 1) << "the first hop goes the other way from the leap";

    // The second hop (r1 + 0.2) s later, the other way again.
    std::int64_t hop2 = 0;
    while (withPrefix(trace->messages(), "fly time ").size() < 2 && hop2 < 200) stepTouched(), ++hop2;
    EXPECT_NEAR(hop2, (r1 + 0.2) * 100, 2);
    hops = withPrefix(trace->messages(), "fly time ");
    ASSERT_EQ(hops.size(), 2u);
    const double r2 = std::stod(hops[1].substr(9));
    const double second = ravenValue("xDirection");
    EXPECT_EQ(sign(second), -sign(first));

    // The landing starts (r2 + 0.2) s later and lasts 2 s.
    const auto landing = static_cast<std::int64_t>((r2 + 0.2) * 100);
    for (std::int64_t i = 0; i < landing + 2; ++i) stepTouched();
    EXPECT_EQ(ravenValue("xDirection"), -second) << "it faces back the way it came";
    for (std::int64_t i = 0; i < 200 - 6; ++i) stepTouched();
    EXPECT_TRUE(flying());
    ASSERT_TRUE(runUntil(10, [&] { return !flying(); }));
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 1u) << "touches in flight count nothing";
    runSteps(2);
    EXPECT_EQ(raven()->getY(true), perchY);
    EXPECT_LE(std::abs(raven()->getX(true) - perchX), 6);
    EXPECT_EQ(raven()->getAnimation(), -second > 0 ? "idle_right" : "idle_left");

    // The next touch frightens it again.
    ASSERT_TRUE(walkIntoRaven()) << "not frightened again once settled";
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 2u);
    EXPECT_EQ(withPrefix(trace->messages(), "1 raven acchive").size(), 1u);
}

TEST_F(RavenRoom, TheFirstFrightIsStoredAsTheFirstRavenAchievement) {
    ASSERT_TRUE(walkIntoRaven());
    EXPECT_TRUE(trace->contains("1 raven acchive"));
    runSteps(2);
    // What a new run reads back.
    platform::LocalStorage::forgetOpenRecords();
    Ref<runtime::Map> store = storedRecord(platform::LocalStoreService::kRecordName);
    ASSERT_TRUE(store);
    Ref<runtime::Map> achievements = store->get("achievements").asMap();
    ASSERT_TRUE(achievements);
    EXPECT_TRUE(achievements->exists("ACH_RAVEN_1"));
    Ref<runtime::Map> params = storedRecord("params" + std::string(scripts::LevelFactory::kDefaultPrefix));
    ASSERT_TRUE(params);
    EXPECT_EQ(params->get("test_par1"), Dynamic(1));
}

TEST_F(RavenRoom, OnlyATouchOfAPlayerFrightensIt) {
    Ref<Actor> r = raven();
    ASSERT_TRUE(r);
    // The raven sees the crafted records of what is not a player: no other
    // actor, the terrain's actor, itself (group 12); no shapes in any.
    const Ref<Actor> others[] = {nullptr, terrainActor(engine()), r};
    ASSERT_TRUE(others[1]);
    for (const Ref<Actor>& other : others) {
        hand(r, touchBy(r, other));
        runSteps(1);
    }
    EXPECT_FALSE(flying());
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 0u);
    // A record without shapes takes the other actor's group: the player's counts.
    hand(r, touchBy(r, player()));
    EXPECT_TRUE(flying());
}

TEST_F(RavenRoom, ALeftFacingIdleWithoutAnOffsetAndAFirstHopRightWithoutOne) {
    Ref<Actor> r = raven();
    ASSERT_TRUE(r);
    r->setValue(names::kBird, "xDirection", Dynamic(0));
    ASSERT_EQ(ravenValue("xDirection"), 0);
    runSteps(3);
    EXPECT_EQ(r->getAnimation(), "idle_left");
    r->say(names::kBird, "flyUp", scripts::argList({Dynamic(1)}));
    EXPECT_GT(ravenValue("xDirection"), 0);
    for (int i = 0; i < 400; ++i) {
        runSteps(1);
        ASSERT_TRUE(std::isfinite(r->getX(true)) && std::isfinite(r->getY(true)));
    }
}

}  // namespace e2e
