// The buttons-and-doors room played with keys: the player presses a button
// once however long he stays on it; the doors of its id in groups 8 and 4
// open 50 steps (0.5 s) after the press with their sound and are gone 1 s
// after that, so he walks through (the removal is scheduled inside the task
// pass that opens them, and the pass walks the tasks added to it: 99 steps); the key plays its own sound and
// opens a door that stays. Crafted collision records (no other actor, the
// terrain's, a group missing from the engine's table) change nothing.
#include <gtest/gtest.h>

#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "game/level/ButtonEvent.h"
#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kDoorsRoom = 35, kPressButtonType = 347, kKeyType = 349, kDoorType = 351, kLaserDoorType = 353;
constexpr std::int32_t kButtonSound = 100, kKeySound = 99, kDoorSound = 101;

class ButtonsAndDoors : public LevelPlay {
protected:
    ButtonsAndDoors() : LevelPlay(kDoorsRoom) {}
    void SetUp() override {
        LevelPlay::SetUp();
        primeSteps();
        ASSERT_TRUE(stepUntil(100, [&] { return onGround(); }));
    }
    static double doorId(const Ref<Actor>& door) { return door->getValue("doorEvent", "_buttonId").toFloat(); }
    Ref<Actor> door(std::int32_t type, double id) {
        for (const Ref<Actor>& d : actorsOfType(type))
            if (doorId(d) == id) return d;
        return {};
    }
    static bool gone(const Ref<Actor>& a) { return !a->isAlive(); }
};

TEST_F(ButtonsAndDoors, AButtonOpensTheDoorsOfItsIdAndThePlayerWalksThrough) {
    Ref<Actor> button = actorsOfType(kPressButtonType).at(0);
    Ref<Actor> door8 = door(kDoorType, 1), door4 = door(kLaserDoorType, 1), other = door(kDoorType, 2);
    ASSERT_TRUE(door8 && door4 && other);
    ASSERT_EQ(door8->getGroupID(), 8);
    ASSERT_EQ(door4->getGroupID(), 4);

    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 300, [&] { return button->getAnimation() == "down"; }));
    EXPECT_EQ(channelsHolding(kButtonSound), 1);
    // He stands on it for two seconds: the press stays the only one.
    for (int n = 1; n <= 200; ++n) {
        step();
        if (n == 49) {
            EXPECT_EQ(door8->getAnimation(), "closed");
            EXPECT_EQ(door4->getAnimation(), "closed");
        }
        if (n == 50) {
            EXPECT_EQ(door8->getAnimation(), "opening");
            EXPECT_EQ(door4->getAnimation(), "opening");
            EXPECT_TRUE(soundPlaying(kDoorSound));
        }
        if (n == 148) {
            EXPECT_FALSE(gone(door8) || gone(door4));
        }
        if (n == 149) {
            EXPECT_TRUE(gone(door8) && gone(door4));
        }
    }
    EXPECT_EQ(channelsHolding(kButtonSound), 1);
    EXPECT_EQ(channelsHolding(kDoorSound), 2);  // one a door
    EXPECT_EQ(button->getAnimation(), "down");
    EXPECT_EQ(button->getValue("buttonEvent", "_isTouched"), Dynamic(true));
    // Door 2 stays shut.
    EXPECT_EQ(other->getAnimation(), "closed");
    EXPECT_TRUE(other->isAlive());

    // Both doorways are free: he walks past the laser's cell alive.
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 300, [&] { return player() && player()->getX(false) > 9 * 32; }));
    EXPECT_EQ(playerValue("Walking", "_isDied"), Dynamic(false));
}

TEST_F(ButtonsAndDoors, AKeyPlaysItsSoundAndADoorThatStaysKeepsShowingItsOpening) {
    Ref<Actor> key = actorsOfType(kKeyType).at(0), kept = door(kDoorType, 3);
    ASSERT_TRUE(kept);
    // Through the first doors, once they are gone, to the key.
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 200, [&] { return actorsOfType(kPressButtonType).at(0)->getAnimation() == "down"; }));
    step(160);
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 600, [&] { return key->getAnimation() == "down"; }));
    EXPECT_EQ(channelsHolding(kKeySound), 1);
    step(50);
    EXPECT_EQ(kept->getAnimation(), "opening");
    step(300);
    EXPECT_TRUE(kept->isAlive());
    EXPECT_EQ(kept->getAnimation(), "opening");
}

TEST_F(ButtonsAndDoors, ContactsWithoutAPlayerAndAMissingDoorGroupChangeNothing) {
    Ref<Actor> button = actorsOfType(kPressButtonType).at(0);
    auto* press = scriptOf<scripts::Design_12_12_buttonEvent>(button, "buttonEvent");
    ASSERT_TRUE(press);
    auto record = runtime::make<quarvel::Collision>();
    record->thisActor = button.get();
    // No other actor at all, then the terrain's invisible actor.
    press->collide(record);
    Ref<quarvel::Group> terrain = runtime::cast<quarvel::Group>(engine().actors().getGroup(1));
    ASSERT_TRUE(terrain && terrain->list && terrain->list->length() > 0);
    Ref<Actor> ground = terrain->list->get(0).as<Actor>();
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->typeID, -1);
    record->otherActor = ground.get();
    press->collide(record);
    press->collide(nullptr);
    EXPECT_EQ(button->getAnimation(), "idle");
    EXPECT_EQ(button->getValue("buttonEvent", "_isTouched"), Dynamic(false));

    // Without group 4 in the engine's table the press opens group 8's door.
    engine().groups.erase(4);
    Ref<Actor> door8 = door(kDoorType, 1);
    record->otherActor = player().get();
    press->collide(record);
    EXPECT_EQ(button->getAnimation(), "down");
    step(51);
    EXPECT_EQ(door8->getAnimation(), "opening");
    EXPECT_EQ(door(kLaserDoorType, 1)->getAnimation(), "closed");
}

}  // namespace
