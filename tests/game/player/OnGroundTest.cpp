// "OnGround" in rooms made for it: the floor under the player is the ground,
// a wall he walks into is sensed on its side, a platform he stands on is
// known as his platform until he leaves it, and a moving platform that
// squeezes him (into the ceiling, down onto the floor, sideways into a wall)
// kills him once; plain walls do not, and each group of contacts has its own
// ground threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/collision/Collision.h"
#include "engine/collision/CollisionPoint.h"
#include "game/player/OnGround.h"
#include "game/services/Achieve.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kLiftType = 343;

// A floor between two walls five cells apart.
const char* const kWallsRoom = R"(scene: 6
gravity: down
music: none
map:
SSSSSSS
S.....S
S..P..S
S#####S
SSSSSSS
)";

// A platform that rises three cells under the player, into the ceiling.
const char* const kLiftRoom = R"(scene: 6
gravity: down
music: none
object: p = -; Platform.CoordinatesTiles = 0,-3; Platform.StartPause = 1
map:
SSSSSSSSS
S.......S
S...P...S
S.......S
S...p...S
S.......S
S#######S
SSSSSSSSS
)";

// The player against the left wall, a platform coming at him from the right.
const char* const kPusherRoom = R"(scene: 6
gravity: down
music: none
object: p = -; Platform.CoordinatesTiles = -6,0; Platform.StartPause = 1
map:
SSSSSSSSSS
S........S
S........S
SP.....p.S
S########S
SSSSSSSSSS
)";

// A platform that comes down on the player standing on the floor.
const char* const kPressRoom = R"(scene: 6
gravity: down
music: none
object: p = -; Platform.CoordinatesTiles = 0,3; Platform.StartPause = 1
map:
SSSSSSSSS
S...p...S
S.......S
S.......S
S...P...S
S#######S
SSSSSSSSS
)";

// A platform that stays where it is, the player on it; the floor below.
// Beside them a door (group 8) and a second platform (group 13) for the
// contacts made up by the tests.
const char* const kLedgeRoom = R"(scene: 6
gravity: down
music: none
object: p = -; Platform.CoordinatesTiles = 0,0; Platform.StartPause = 1000
object: q = -; Platform.CoordinatesTiles = 0,0; Platform.StartPause = 1000
map:
SSSSSSSSSSSS
S..........S
S.P......D.S
S.p......D.S
S..........S
S.......q..S
S##########S
SSSSSSSSSSSS
)";

// Under gravity up: the player stands on the ceiling against the left wall,
// a platform comes at him from the right.
const char* const kPusherUpRoom = R"(scene: 6
gravity: up
music: none
object: p = -; Platform.CoordinatesTiles = -6,0; Platform.StartPause = 1
map:
SSSSSSSSSS
S########S
SP.....p.S
S........S
S........S
SSSSSSSSSS
)";

// Under gravity up: a platform rises onto the player standing on the ceiling.
const char* const kPressUpRoom = R"(scene: 6
gravity: up
music: none
object: p = -; Platform.CoordinatesTiles = 0,-3; Platform.StartPause = 1
map:
SSSSSSSSS
S#######S
S...P...S
S.......S
S.......S
S...p...S
SSSSSSSSS
)";

// Under gravity right: a platform comes from the left onto the player
// standing on the right wall.
const char* const kPressRightRoom = R"(scene: 6
gravity: right
music: none
object: p = -; Platform.CoordinatesTiles = 5,0; Platform.StartPause = 1
map:
SSSSSSSS
S......S
S......S
Sp....P#
S......S
S......S
SSSSSSSS
)";

constexpr std::int32_t kDoorType = 351;

}  // namespace

class WallsRoom : public LevelPlay {
protected:
    WallsRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kWallsRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        ASSERT_TRUE(runUntil(300, [&] { return onGround(); }));
        runSteps(5);
    }
    bool sensed(const char* field) { return playerValue("OnGround", field) == Dynamic(true); }
};

TEST_F(WallsRoom, TheFloorIsTheGroundAndAWallIsSensedOnItsSide) {
    EXPECT_TRUE(sensed("_onGround"));
    for (const char* side : {"_OnHead", "_OnLeft", "_OnRight", "_OnPlatform"}) EXPECT_FALSE(sensed(side)) << side;
    struct Case {
        SDL_Keycode key;
        const char* side;
        const char* other;
    };
    const Case cases[] = {{SDLK_LEFT, "_OnLeft", "_OnRight"}, {SDLK_RIGHT, "_OnRight", "_OnLeft"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        game.harness.injectKeyDown(c.key);
        const bool met = runUntil(300, [&] { return sensed(c.side); });
        game.harness.injectKeyUp(c.key);
        ASSERT_TRUE(met);
        EXPECT_FALSE(sensed(c.other));
        EXPECT_TRUE(sensed("_onGround"));
        // Walked away from it, it is no longer sensed.
        runSteps(5);
        game.harness.injectKeyDown(c.key == SDLK_LEFT ? SDLK_RIGHT : SDLK_LEFT);
        runSteps(10);
        game.harness.injectKeyUp(c.key == SDLK_LEFT ? SDLK_RIGHT : SDLK_LEFT);
        runSteps(2);
        EXPECT_FALSE(sensed(c.side));
    }
}

class LiftRoom : public LevelPlay {
protected:
    LiftRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kLiftRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
};

TEST_F(LiftRoom, APlatformUnderThePlayerIsHisAndOneThatPushesHimIntoTheCeilingKillsHim) {
    std::vector<Ref<Actor>> lifts = actorsOfType(kLiftType);
    ASSERT_EQ(lifts.size(), 1u);
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); })) << "down on the platform before it starts";
    runSteps(2);
    EXPECT_EQ(playerValue("OnGround", "_OnPlatform"), Dynamic(true));
    EXPECT_EQ(playerValue("OnGround", "_PlatformActor").as<Actor>().get(), lifts[0].get());
    EXPECT_EQ(playerValue("DiePlayer", "_hasDead"), Dynamic(false));
    const std::int32_t before = scripts::Achieve::getInstance()->deathCount;
    ASSERT_TRUE(runUntil(400, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }));
    EXPECT_GE(traced("kill Up Down"), 1);
    EXPECT_EQ(playerValue("DiePlayer", "_isBulk"), Dynamic(false));
    // Crushed for some steps more, he dies once.
    runSteps(30);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
}

// A room of this file with the player at rest in it.
template <const char* const* Map>
class CrushRoom : public LevelPlay {
protected:
    CrushRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(*Map);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
    bool dead() { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }
};

using PusherRoom = CrushRoom<&kPusherRoom>;
using PressRoom = CrushRoom<&kPressRoom>;
using LedgeRoom = CrushRoom<&kLedgeRoom>;

TEST_F(PusherRoom, APlatformPushingThePlayerIntoAWallKillsHimOnceFromTheSide) {
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); }));
    EXPECT_FALSE(dead());
    const std::int32_t before = scripts::Achieve::getInstance()->deathCount;
    ASSERT_TRUE(runUntil(500, [&] { return dead(); }));
    EXPECT_EQ(traced("kill Left Right"), 1);
    EXPECT_EQ(traced("kill Up Down"), 0);
    // Written as every trace line of the game: "<file>:<line>: " and the text.
    const auto& lines = trace->lines();
    const std::regex form(R"(OnGround:\d+: kill Left Right)");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, form); }), 1);
    runSteps(30);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
}

TEST_F(PressRoom, APlatformComingDownOnThePlayerKillsHimOnceFromAbove) {
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); }));
    EXPECT_FALSE(dead());
    const std::int32_t before = scripts::Achieve::getInstance()->deathCount;
    ASSERT_TRUE(runUntil(500, [&] { return dead(); }));
    EXPECT_EQ(traced("kill Up Down"), 1);
    EXPECT_EQ(traced("kill Left Right"), 0);
    runSteps(30);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
}

// Under turned gravity the sides are the player's own: a platform pushing
// him across gravity into a wall kills him "Left Right", one coming along
// gravity onto him "Up Down", once.
struct TurnedCrush {
    const char* what;
    const char* const* map;
    const char* kill;
    const char* other;
};

class TurnedGravityRoom : public LevelPlay, public ::testing::WithParamInterface<TurnedCrush> {
protected:
    TurnedGravityRoom() : LevelPlay(room().scene(), room().folder()) {}
    // Static: the base is built from it, before this object is.
    static const TestLevel& room() {
        static std::map<const char* const*, std::unique_ptr<TestLevel>> made;
        std::unique_ptr<TestLevel>& level = made[GetParam().map];
        if (!level) level = std::make_unique<TestLevel>(*GetParam().map);
        return *level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
    bool dead() { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }
};

TEST_P(TurnedGravityRoom, APlatformKillsThePlayerOnceFromTheSideOrFromAbove) {
    const TurnedCrush& c = GetParam();
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); })) << "down on his floor before it starts";
    EXPECT_FALSE(dead());
    const std::int32_t before = scripts::Achieve::getInstance()->deathCount;
    ASSERT_TRUE(runUntil(500, [&] { return dead(); }));
    // What killed him is the squeeze of his own sides; whatever the platform
    // does to the body afterwards kills no one again.
    EXPECT_EQ(traced(c.kill), 1);
    EXPECT_EQ(traced(c.other), 0);
    runSteps(30);
    EXPECT_EQ(scripts::Achieve::getInstance()->deathCount, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Crush, TurnedGravityRoom,
                         ::testing::Values(TurnedCrush{"UpPushedIntoTheWall", &kPusherUpRoom, "kill Left Right", "kill Up Down"},
                                           TurnedCrush{"UpPressedOntoTheCeiling", &kPressUpRoom, "kill Up Down", "kill Left Right"},
                                           TurnedCrush{"RightPressedOntoTheWall", &kPressRightRoom, "kill Up Down", "kill Left Right"}),
                         [](const ::testing::TestParamInfo<TurnedCrush>& info) { return std::string(info.param.what); });

TEST_F(LedgeRoom, ThePlatformUnderThePlayerIsClearedOnceHeHasLeftIt) {
    std::vector<Ref<Actor>> ledges = actorsOfType(kLiftType);
    ASSERT_EQ(ledges.size(), 2u);
    ASSERT_TRUE(runUntil(90, [&] { return playerValue("OnGround", "_OnPlatform") == Dynamic(true); }));
    const Ref<Actor> under = playerValue("OnGround", "_PlatformActor").as<Actor>();
    ASSERT_TRUE(under);
    EXPECT_EQ(player()->getActorValue("PlatformActor").as<Actor>().get(), under.get());
    // Off its edge and down onto the floor.
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 200, [&] { return playerValue("OnGround", "_OnPlatform") == Dynamic(false); }));
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    runSteps(2);
    EXPECT_TRUE(playerValue("OnGround", "_PlatformActor").isNull());
    EXPECT_TRUE(player()->getActorValue("PlatformActor").isNull());
    EXPECT_FALSE(dead());
}

TEST_F(LedgeRoom, TwoPlainWallsOrAPlainCeilingSqueezeWithoutKilling) {
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); }));
    // The sides as the contacts of one step report them; only a platform's
    // contact makes a squeeze deadly.
    struct Case {
        std::vector<const char*> hits;
        const char* kill;  // the trace of the kill, or null
    };
    const Case cases[] = {{{"_HitLeft", "_HitRight"}, nullptr},
                          {{"_HitGround", "_HitHead"}, nullptr},
                          {{"_HitLeft", "_HitRight", "_HitDangerous"}, "kill Left Right"},
                          {{"_HitGround", "_HitHead", "_HitDangerous"}, "kill Up Down"},
                          // squeezed from all four sides: the side kill alone
                          {{"_HitLeft", "_HitRight", "_HitGround", "_HitHead", "_HitDangerous"}, "kill Left Right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kill ? c.kill : "no kill");
        const std::int64_t lr = traced("kill Left Right"), ud = traced("kill Up Down");
        for (const char* hit : c.hits) player()->setValue("OnGround", hit, Dynamic(true));
        // The collecting flags hold until the step's own contacts have been
        // added and the step listener publishes them.
        auto* sensor = scriptOf<scripts::Design_45_45_OnGround>(player(), "OnGround");
        ASSERT_TRUE(sensor);
        sensor->step();
        const bool leftRight = c.kill && std::string(c.kill) == "kill Left Right";
        EXPECT_EQ(traced("kill Left Right"), lr + (leftRight ? 1 : 0));
        EXPECT_EQ(traced("kill Up Down"), ud + (c.kill && !leftRight ? 1 : 0));
        runSteps(1);
    }
}

TEST_F(LedgeRoom, EachGroupHasItsGroundThreshold) {
    ASSERT_TRUE(runUntil(90, [&] { return onGround(); }));
    std::vector<Ref<Actor>> doors = actorsOfType(kDoorType), ledges = actorsOfType(kLiftType);
    ASSERT_FALSE(doors.empty());
    ASSERT_EQ(ledges.size(), 2u);
    const Ref<Actor> door = doors[0];
    const Ref<Actor> platform = ledges[0]->getY() > ledges[1]->getY() ? ledges[0] : ledges[1];
    auto* sensor = scriptOf<scripts::Design_45_45_OnGround>(player(), "OnGround");
    ASSERT_TRUE(sensor);
    // A contact whose normal leans this far from the floor's (0, -1): the
    // component along gravity is scaled to pixels and rounded (0.5 gives 5).
    struct Case {
        const Ref<Actor>& other;
        std::int32_t group;
        double normalY;
        bool ground;
    };
    const Case cases[] = {{door, 8, -0.5, true},       {door, 8, -0.04, false},      {door, 8, -0.06, true},
                          {platform, 13, -0.5, false}, {platform, 13, -0.94, false}, {platform, 13, -0.96, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.normalY));
        player()->setValue("OnGround", "_HitGround", Dynamic(false));
        auto contact = runtime::make<quarvel::Collision>();
        contact->otherActor = c.other.get();
        contact->points = runtime::make<runtime::Array>(std::initializer_list<Dynamic>{
            Dynamic(runtime::make<quarvel::CollisionPoint>(0, 0, 0, c.normalY))});
        sensor->onCollision(contact, c.group);
        EXPECT_EQ(playerValue("OnGround", "_HitGround"), Dynamic(c.ground));
    }
}

}  // namespace e2e
