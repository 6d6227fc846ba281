// "Walking" in a room of one floor, keys as the machine sends them: a walk
// key held on the floor moves the player at its speed with its walk state and
// the walking sound, both keys or none keep it standing, a key held in the
// air moves nothing, and a fall is capped at the fall limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kWalkSound = 95;

// The player starts high over a wide floor.
const char* const kFloorRoom = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSSSSSSSSSSS
S................S
S.......P........S
S................S
S................S
S................S
S................S
S................S
S................S
S................S
S................S
S################S
SSSSSSSSSSSSSSSSSS
)";

}  // namespace

class WalkingRoom : public LevelPlay {
protected:
    WalkingRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kFloorRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
    }
    // Down on the floor and standing still.
    bool landed() {
        return runUntil(400, [&] {
            return player() && onGround() && playerValue("Walking", "_prevOnGround") == Dynamic(true) &&
                   std::fabs(player()->getYVelocity()) < 1e-6;
        });
    }
    double speed() { return playerValue("Walking", "_playerSpeed").toFloat(); }
    // Channels sounding the walk now (a stopped channel keeps its last clip).
    std::int32_t walkSounding() {
        Ref<runtime::Array> channels = engine().channels;
        std::int32_t n = 0;
        for (std::int32_t i = 0; channels && i < channels->length(); ++i) {
            Ref<quarvel::SoundChannel> c = channels->get(i).as<quarvel::SoundChannel>();
            if (c && c->currentClip && c->currentClip->ID == kWalkSound && c->currentSound) ++n;
        }
        return n;
    }
};

TEST_F(WalkingRoom, AWalkKeyHeldOnTheFloorWalksThatWayAtTheWalkingSpeed) {
    ASSERT_TRUE(landed());
    ASSERT_GT(speed(), 0);
    struct Case {
        SDL_Keycode key;
        double sense;
        const char* state;
    };
    const Case cases[] = {{SDLK_RIGHT, +1, "walk_right_0"}, {SDLK_LEFT, -1, "walk_left_0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        runSteps(10);
        const double x0 = player()->getX(false), y0 = player()->getY(false);
        game.harness.injectKeyDown(c.key);
        std::vector<std::string> seen = animationsWhile(50);
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.state), seen.end()) << ::testing::PrintToString(seen);
        EXPECT_DOUBLE_EQ(player()->getXVelocity(), c.sense * speed());
        EXPECT_GT((player()->getX(false) - x0) * c.sense, 30);
        EXPECT_NEAR(player()->getY(false), y0, 0.5) << "along the floor";
        EXPECT_EQ(walkSounding(), 1) << "one walking sound however long the walk";
        game.harness.injectKeyUp(c.key);
        runSteps(5);
        EXPECT_EQ(player()->getXVelocity(), 0);
        EXPECT_EQ(animation(), "idle_0");
        EXPECT_EQ(walkSounding(), 0);
    }
}

TEST_F(WalkingRoom, BothWalkKeysTogetherKeepThePlayerStanding) {
    ASSERT_TRUE(landed());
    runSteps(10);
    const double x0 = player()->getX(false);
    game.harness.injectKeyDown(SDLK_RIGHT);
    game.harness.injectKeyDown(SDLK_LEFT);
    const std::vector<std::string> seen = animationsWhile(40);
    game.harness.injectKeyUp(SDLK_RIGHT);
    game.harness.injectKeyUp(SDLK_LEFT);
    EXPECT_EQ(seen, (std::vector<std::string>{"idle_0"}));
    EXPECT_NEAR(player()->getX(false), x0, 1e-6);
    EXPECT_EQ(walkSounding(), 0);
    EXPECT_EQ(sceneValue("Level", "_withoutHands"), Dynamic(true)) << "no walk was made";
}

TEST_F(WalkingRoom, AWalkKeyHeldInTheAirMovesNothingAndTheFallIsCapped) {
    ASSERT_TRUE(player());
    ASSERT_FALSE(onGround());
    const double x0 = player()->getX(false);
    const double limit = playerValue("Walking", "_FallLimitSpeed").toFloat();
    ASSERT_GT(limit, 0);
    game.harness.injectKeyDown(SDLK_RIGHT);
    double fastest = 0;
    bool fell = false;
    runWatching(400, [&] {
        if (fell || onGround()) {
            fell = true;
            return;
        }
        fastest = std::max(fastest, std::fabs(player()->getYVelocity()));
        EXPECT_NEAR(player()->getX(false), x0, 1e-6);
    });
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_TRUE(fell);
    EXPECT_GT(fastest, limit / 2) << "a fall of eight cells gathers speed";
    EXPECT_LE(fastest, limit + 1e-6);
}

}  // namespace e2e
