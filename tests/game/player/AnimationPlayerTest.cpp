// "AnimationPlayer" in a box, its states requested as the other behaviours
// request them: a landing plays to its end and holds off ordinary states,
// "die" replaces it at once, a state it does not know is taken but shows
// nothing new, and the names follow the gravity direction.
#include <gtest/gtest.h>

#include <string>

#include "game/player/AnimationPlayer.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

const char* const kAnimationBox = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSS
S.......S
S.......S
S...P...S
S.......S
S#######S
SSSSSSSSS
)";

}  // namespace

class AnimationBox : public LevelPlay {
protected:
    AnimationBox() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kAnimationBox);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        LevelPlay::SetUp();
        // Down, the landing over and the walk standing.
        ASSERT_TRUE(runUntil(300, [&] { return onGround(); }));
        runSteps(100);
        animator = scriptOf<scripts::Design_27_27_AnimationPlayer>(player(), "AnimationPlayer");
        ASSERT_TRUE(animator);
        ASSERT_EQ(state(), "idle");
        ASSERT_EQ(playerValue("AnimationPlayer", "_waitingForEnd"), Dynamic(false));
    }
    // A request as the other behaviours make it: by name, through the actor.
    void request(const char* s) {
        player()->setValue("AnimationPlayer", "_newAnimation", Dynamic(s));
        player()->say("AnimationPlayer", "_customEvent_ChangeAnimationEvent", nullptr);
    }
    std::string state() { return playerValue("AnimationPlayer", "_currentAnimation").toString(); }
    bool waiting() { return playerValue("AnimationPlayer", "_waitingForEnd") == Dynamic(true); }

    scripts::Design_27_27_AnimationPlayer* animator = nullptr;
};

TEST_F(AnimationBox, ALandingHoldsOffIdleUntilItEndsAndDieReplacesItAtOnce) {
    request("land");
    EXPECT_EQ(animation(), "land_0");
    ASSERT_TRUE(waiting());
    ASSERT_TRUE(player()->isAnimationPlaying());
    // Refused while the landing plays: nothing changes.
    request("idle");
    EXPECT_EQ(state(), "land");
    EXPECT_EQ(animation(), "land_0");
    EXPECT_TRUE(waiting());
    // "die" is shown at once and leaves the wait as it was.
    request("die");
    EXPECT_EQ(state(), "die");
    EXPECT_EQ(animation(), "die_0");
    EXPECT_TRUE(waiting());
    request("walk_left");
    EXPECT_EQ(animation(), "die_0");
}

TEST_F(AnimationBox, AStateItDoesNotKnowIsTakenButShowsNothingNew) {
    request("dance");
    EXPECT_EQ(state(), "dance");
    EXPECT_EQ(animation(), "idle_0");
    EXPECT_EQ(playerValue("AnimationPlayer", "_realAnimationName"), Dynamic("idle_0"));
    // The next known state differs from it and is applied.
    request("walk_left");
    EXPECT_EQ(state(), "walk_left");
    EXPECT_EQ(animation(), "walk_left_0");
}

TEST_F(AnimationBox, TheNamesFollowTheGravityDirection) {
    ASSERT_TRUE(turn(SDLK_w));
    runSteps(100);
    request("die");
    EXPECT_EQ(animation(), "die_1");
    EXPECT_EQ(playerValue("AnimationPlayer", "_animDie"), Dynamic("die_1"));
    EXPECT_EQ(playerValue("AnimationPlayer", "_animExit"), Dynamic("exit"));
}

}  // namespace e2e
