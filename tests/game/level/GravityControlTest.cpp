// "GravityControl" in a closed box, keys as the machine sends them: each of
// the four gravity keys turns the world's gravity to its side with the switch
// sound, and the player falls to that wall and stands on it in the state of
// that direction; the key of the current direction does nothing; the start
// direction comes from the data (one out of range leaves the scene's own
// gravity); the death reset turns gravity down without a sound, and after the
// player's death the keys turn nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/script/Script.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using runtime::Dynamic;

namespace {

constexpr std::int32_t kSwitchSound = 97;

// A box of 7 x 8 free cells (x 32..256, y 32..288), the player in its middle.
const char* const kBox = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSS
S.......S
S.......S
S.......S
S...P...S
S.......S
S.......S
S.......S
S.......S
S#######S
SSSSSSSSS
)";

// The player drops onto spikes.
const char* const kSpikePit = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSS
S.......S
S...P...S
S.......S
S...^...S
S#######S
SSSSSSSSS
)";

}  // namespace

class GravityBox : public LevelPlay {
protected:
    GravityBox() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kBox);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
};

TEST_F(GravityBox, EachKeyTurnsGravityToItsWallAndThePlayerStandsOnIt) {
    ASSERT_TRUE(runUntil(300, [&] { return onGround(); }));
    struct Turn {
        const char* what;
        SDL_Keycode key;
        double direction, gx, gy;
        double wallX, wallY;  // the wall's side: -1, 0 or +1 on each axis
    };
    // Each wall reached from the one before.
    const Turn turns[] = {
        {"up", SDLK_w, 1, 0, -85, 0, -1},
        {"left", SDLK_a, 2, -85, 0, -1, 0},
        {"right", SDLK_d, 3, 85, 0, +1, 0},
        {"down", SDLK_s, 0, 0, 85, 0, +1},
    };
    const double midX = 32 + 7 * 32 / 2.0, midY = 32 + 8 * 32 / 2.0;
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        ASSERT_TRUE(turn(t.key));
        EXPECT_EQ(gravityDirection(), t.direction);
        EXPECT_FLOAT_EQ(gravity().x, t.gx);
        EXPECT_FLOAT_EQ(gravity().y, t.gy);
        const double x = player()->getXCenter(), y = player()->getYCenter();
        // Within a cell of the wall the gravity points at, anywhere along it.
        if (t.wallX != 0) {
            EXPECT_GT((x - midX) * t.wallX, 7 * 32 / 2.0 - 32) << x;
        }
        if (t.wallY != 0) {
            EXPECT_GT((y - midY) * t.wallY, 8 * 32 / 2.0 - 32) << y;
        }
        runSteps(30);
        EXPECT_EQ(animation(), "idle_" + std::to_string(static_cast<int>(t.direction)));
    }
}

TEST_F(GravityBox, TheSwitchSoundPlaysOncePerTurn) {
    runSteps(20);
    EXPECT_EQ(channelsHolding(kSwitchSound), 0);
    tap(SDLK_w, 5);
    EXPECT_EQ(channelsHolding(kSwitchSound), 1);
    EXPECT_EQ(gravityDirection(), 1);
}

TEST_F(GravityBox, TheKeyOfTheCurrentDirectionDoesNothing) {
    runSteps(20);
    tap(SDLK_s, 5);
    EXPECT_EQ(channelsHolding(kSwitchSound), 0);
    EXPECT_EQ(gravityDirection(), 0);
    EXPECT_FLOAT_EQ(gravity().y, 85);
    ASSERT_TRUE(turn(SDLK_a));
    const std::int32_t sounding = channelsHolding(kSwitchSound);
    tap(SDLK_a, 5);
    EXPECT_EQ(channelsHolding(kSwitchSound), sounding);
    EXPECT_EQ(gravityDirection(), 2);
}

TEST_F(GravityBox, TheDeathResetTurnsGravityDownWithoutASoundAndLocksTheKeys) {
    ASSERT_TRUE(turn(SDLK_w));
    ASSERT_EQ(playerValue("AnimationPlayer", "_animIdle"), Dynamic("idle_1"));
    const std::int32_t sounding = channelsHolding(kSwitchSound);
    quarvel::Script::sayToScene("GravityControl", "_customBlock_GravityDown", nullptr);
    EXPECT_EQ(gravityDirection(), 0);
    EXPECT_FLOAT_EQ(gravity().x, 0);
    EXPECT_FLOAT_EQ(gravity().y, 85);
    EXPECT_EQ(sceneValue("GravityControl", "_isDead"), Dynamic(true));
    EXPECT_EQ(channelsHolding(kSwitchSound), sounding);
    // The change was told to the player's animation.
    EXPECT_EQ(playerValue("AnimationPlayer", "_animIdle"), Dynamic("idle_0"));
    tap(SDLK_w, 5);
    EXPECT_EQ(gravityDirection(), 0);
    EXPECT_FLOAT_EQ(gravity().y, 85);
}

// A box whose scene gravity and start direction the case gives.
struct StartCase {
    const char* sceneGravity;
    const char* direction;
    double gx, gy;
};

std::string startRoom(const StartCase& c) {
    return std::string("scene: 6\ngravity: ") + c.sceneGravity +
           "\nmusic: none\nattribute: GravityControl.gravityDirection = " + c.direction +
           "\nmap:\nSSSSSSS\nS.....S\nS..P..S\nS.....S\nSSSSSSS\n";
}

// The room is made before the play that opens it.
struct StartRoom {
    explicit StartRoom(const StartCase& c) : room(startRoom(c)) {}
    TestLevel room;
};

class StartDirection : public ::testing::WithParamInterface<StartCase>, private StartRoom, public LevelPlay {
protected:
    StartDirection() : StartRoom(GetParam()), LevelPlay(room.scene(), room.folder()) {}
    void SetUp() override {
        ASSERT_EQ(room.error(), "");
        LevelPlay::SetUp();
    }
};

TEST_P(StartDirection, TheDataGivesTheStartDirectionAndItsGravity) {
    const StartCase& c = GetParam();
    runSteps(2);
    EXPECT_EQ(gravityDirection(), std::stod(c.direction));
    EXPECT_FLOAT_EQ(gravity().x, c.gx);
    EXPECT_FLOAT_EQ(gravity().y, c.gy);
    EXPECT_EQ(channelsHolding(kSwitchSound), 0);
}

// Directions 2 and 3 set their gravity over a scene's own; one outside 0..3
// leaves the scene's gravity as it is.
INSTANTIATE_TEST_SUITE_P(GravityControl, StartDirection,
                         ::testing::Values(StartCase{"down", "2", -85, 0}, StartCase{"down", "3", 85, 0},
                                           StartCase{"up", "7", 0, -85}, StartCase{"left", "-1", -85, 0},
                                           StartCase{"right", "2.5", 85, 0}));

class GravityOverSpikes : public LevelPlay {
protected:
    GravityOverSpikes() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kSpikePit);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
};

TEST_F(GravityOverSpikes, AfterTheDeathNoKeyTurnsGravity) {
    ASSERT_TRUE(runUntil(300, [&] { return playerValue("DiePlayer", "_hasDead") == Dynamic(true); }));
    EXPECT_EQ(sceneValue("GravityControl", "_isDead"), Dynamic(true));
    for (SDL_Keycode key : {SDLK_w, SDLK_a, SDLK_d}) {
        tap(key, 5);
        EXPECT_EQ(gravityDirection(), 0) << key;
        EXPECT_FLOAT_EQ(gravity().y, 85);
        EXPECT_EQ(channelsHolding(kSwitchSound), 0);
    }
}

}  // namespace e2e
