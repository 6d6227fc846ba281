// "DiePlayer" in rooms made for each way to die: spikes give the normal death
// (its state, its sound, one count however long the contact lasts, gravity
// down, the walking and the camera stopped, the room again a second later),
// the crusher the "bulk" death that holds the player where it died, and a fall
// out of the scene's area a death as well.
#include <gtest/gtest.h>

#include <cmath>

#include "game/services/Achieve.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kDeathSound = 103, kBulkSound = 98;

std::string room(const std::string& map) { return "scene: 6\ngravity: down\nmusic: none\nmap:\n" + map; }

// The player drops onto spikes.
const std::string kSpikes = R"(SSSSSSSSS
S.......S
S...P...S
S.......S
S...^...S
S#######S
SSSSSSSSS
)";

// The player drops onto the crusher.
const std::string kCrusher = R"(SSSSSSSSS
S.......S
S...P...S
S.......S
S...X...S
S#######S
SSSSSSSSS
)";

// The player drops through a gap in the floor and out of the room.
const std::string kGap = R"(SSSSSSSSS
S.......S
S...P...S
S.......S
S.......S
S##...##S
SSS...SSS
)";

}  // namespace

class DeathRoom : public LevelPlay {
protected:
    explicit DeathRoom(const TestLevel& level) : LevelPlay(level.scene(), level.folder()), level_(level) {}
    void SetUp() override {
        ASSERT_EQ(level_.error(), "");
        LevelPlay::SetUp();
    }
    static bool dead(const Ref<Actor>& p) { return p && p->getValue("DiePlayer", "_hasDead") == Dynamic(true); }
    // Runs until the first player dies; that player, or null.
    Ref<Actor> untilDead(std::int64_t limit = 400) {
        Ref<Actor> p = player();
        if (!p || !runUntil(limit, [&] { return dead(p); })) return nullptr;
        return p;
    }

private:
    const TestLevel& level_;
};

class SpikeRoom : public DeathRoom {
protected:
    SpikeRoom() : DeathRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room(kSpikes));
        return l;
    }
};

TEST_F(SpikeRoom, SpikesKillOnceWithTheDeathStateAndTheRoomStartsAgainASecondLater) {
    const std::int32_t before = scripts::Achieve::getInstance()->deathCount;
    const Ref<Actor> first = untilDead();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getValue("DiePlayer", "_isBulk"), Dynamic(false));
    EXPECT_EQ(first->getAnimation(), "die_0");
    EXPECT_EQ(channelsHolding(kDeathSound), 1);
    EXPECT_EQ(first->getValue("Walking", "_isDied"), Dynamic(true));
    EXPECT_EQ(first->getValue("Camera Follow", "_isDied"), Dynamic(true));
    EXPECT_EQ(gravityDirection(), 0);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
    // Whatever it touches meanwhile, the death is not played again.
    runSteps(80);
    EXPECT_EQ(player().get(), first.get());
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
    EXPECT_LE(channelsHolding(kDeathSound), 1);
    // Then the room again, with a live player.
    ASSERT_TRUE(runUntil(200, [&] { return player() && player().get() != first.get(); }));
    runSteps(5);
    EXPECT_FALSE(dead(player()));
    EXPECT_EQ(sceneValue("GravityControl", "_isDead"), Dynamic(false));
}

class CrusherRoom : public DeathRoom {
protected:
    CrusherRoom() : DeathRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room(kCrusher));
        return l;
    }
};

TEST_F(CrusherRoom, TheCrusherGivesTheBulkDeathAndHoldsThePlayerThere) {
    const Ref<Actor> p = untilDead();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getValue("DiePlayer", "_isBulk"), Dynamic(true));
    EXPECT_EQ(p->getAnimation(), "bulk");
    EXPECT_EQ(channelsHolding(kBulkSound), 1);
    EXPECT_EQ(channelsHolding(kDeathSound), 0);
    const double x = p->getX(false), y = p->getY(false);
    runSteps(30);
    EXPECT_NEAR(p->getX(false), x, 0.5);
    EXPECT_NEAR(p->getY(false), y, 0.5);
}

class GapRoom : public DeathRoom {
protected:
    GapRoom() : DeathRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room(kGap));
        return l;
    }
};

TEST_F(GapRoom, FallingOutOfTheRoomIsADeath) {
    const Ref<Actor> p = untilDead();
    ASSERT_TRUE(p);
    EXPECT_GT(p->getY(true), quarvel::Script::getSceneHeight() - 40);
    EXPECT_EQ(p->getValue("DiePlayer", "_isBulk"), Dynamic(false));
    EXPECT_EQ(p->getAnimation(), "die_0");
    // And the room starts again.
    ASSERT_TRUE(runUntil(200, [&] { return player() && player().get() != p.get(); }));
}

}  // namespace e2e
