// The floor-buttons room played with keys, counted in engine steps (10 ms).
// A button switches on at the player's first contact with its pressing zone
// ("switch_on", "push_button", "on" 15 steps later) and off after its timer,
// later while he stands on its holding zone; the receivers of its channel
// answer after their delays. Delays that start inside a task pass (the
// retried switch-off, the off signal, a receiver's own off) are counted down
// once in that pass already, as the pass walks the tasks added to it: they
// come one step earlier than their milliseconds.
#include <gtest/gtest.h>

#include "engine/script/Script.h"
#include "engine/collision/Collision.h"
#include "game/level/BreakingPlatform.h"
#include "game/level/Level.h"
#include "game/level/Reciever.h"
#include "game/level/Trigger.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"
#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kFloorRoom = 12, kFloorButtonType = 355, kGateType = 357, kLampType = 359, kBreakingType = 361;
constexpr std::int32_t kPushSound = 110, kReleaseSound = 111;

class FloorButtons : public LevelPlay {
protected:
    FloorButtons() : LevelPlay(kFloorRoom) {}
    void SetUp() override {
        LevelPlay::SetUp();
        primeSteps();
        ASSERT_TRUE(stepUntil(100, [&] { return onGround(); }));
    }

    Ref<Actor> button(int channel) { return byChannel(kFloorButtonType, "Trigger", channel); }
    Ref<Actor> lamp(int channel, bool inversed = false) {
        for (const Ref<Actor>& a : actorsOfType(kLampType))
            if (a->getValue("Reciever", "buttonID").toInt() == channel &&
                a->getValue("Reciever", "inversed") == Dynamic(inversed))
                return a;
        ADD_FAILURE() << "no lamp on channel " << channel;
        return {};
    }
    Ref<Actor> byChannel(std::int32_t type, const char* behavior, int channel) {
        for (const Ref<Actor>& a : actorsOfType(type))
            if (a->getValue(behavior, "buttonID").toInt() == channel) return a;
        ADD_FAILURE() << "no actor of type " << type << " on channel " << channel;
        return {};
    }
    static bool on(const Ref<Actor>& button) { return button->getValue("Trigger", "isOn") == Dynamic(true); }
    // Walks right until the button switches on, and on for `walkOn` steps
    // more (off its holding zone); the steps from the switch-on are counted
    // by `since`.
    void press(const Ref<Actor>& b, std::int64_t walkOn = 0, SDL_Keycode key = SDLK_RIGHT) {
        ASSERT_TRUE(walkUntil(key, 800, [&] { return on(b); }));
        pressedAt_ = game.harness.steps();
        if (walkOn > 0) game.harness.injectKey(key, pressedAt_, pressedAt_ + walkOn);
    }
    std::int64_t since() const { return game.harness.steps() - pressedAt_; }
    // Steps to `n` steps after the press.
    void stepTo(std::int64_t n) { step(n - since()); }
    std::int64_t lampTraces(const Ref<Actor>& l, const char* what) {
        return traced(std::string("TEST ") + what + " event from " + l->toString());
    }
    double playerLeft() { return player()->getX(false) + 8; }

    std::int64_t pressedAt_ = 0;
};

TEST_F(FloorButtons, APlayerStandingOnAButtonHoldsItOnUntilHeLeaves) {
    Ref<Actor> b = button(1);
    press(b);
    // He stops on it: one switch-on, one sound, "on" 15 steps later.
    EXPECT_EQ(traced("button ON"), 1);
    EXPECT_EQ(channelsHolding(kPushSound), 1);
    EXPECT_EQ(b->getAnimation(), "switch_on");
    stepTo(14);
    EXPECT_EQ(b->getAnimation(), "switch_on");
    stepTo(15);
    EXPECT_EQ(b->getAnimation(), "on");
    // offTimer 2: the tries at 2.0 s and then every 0.5 s (each started in a
    // task pass, so 49 steps on) find him on the holding zone.
    stepTo(285);
    EXPECT_TRUE(on(b));
    EXPECT_EQ(traced("button ON"), 1);
    // He walks off it between the try at 2.98 s and the one at 3.47 s.
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 60, [&] { return playerLeft() >= b->getX() + 32; }));
    ASSERT_GT(since(), 298);
    ASSERT_LT(since(), 346);
    stepTo(346);
    EXPECT_TRUE(on(b));
    EXPECT_EQ(traced("button OFF"), 0);
    stepTo(347);
    EXPECT_FALSE(on(b));
    EXPECT_EQ(traced("button OFF"), 1);
    EXPECT_EQ(channelsHolding(kReleaseSound), 1);
    EXPECT_EQ(b->getAnimation(), "switch_off");
    stepTo(347 + 13);
    EXPECT_EQ(b->getAnimation(), "switch_off");
    stepTo(347 + 14);
    EXPECT_EQ(b->getAnimation(), "off");
    EXPECT_EQ(traced("button ON"), 1);
}

TEST_F(FloorButtons, OffTimersBelowHalfASecondBecomeHalfASecond) {
    for (auto [channel, offAt] : {std::pair{2, 50}, {3, 70}}) {
        SCOPED_TRACE(channel);
        Ref<Actor> b = button(channel);
        press(b);
        // He walks on, off the holding zone.
        walkUntil(SDLK_RIGHT, offAt - 1 - since(), [] { return false; });
        EXPECT_TRUE(on(b));
        stepTo(offAt);
        EXPECT_FALSE(on(b));
    }
}

TEST_F(FloorButtons, ReceiversAnswerAfterTheirDelaysInversedAndByThemselves) {
    Ref<Actor> delayed = lamp(2), inversed = lamp(2, true), selfOff = lamp(3);
    press(button(2), 40);
    // The inversed lamp is sent the off message on the on signal at the next
    // task pass; the delayed one its on message 0.3 s later.
    stepTo(1);
    EXPECT_EQ(lampTraces(inversed, "Off"), 1);
    EXPECT_EQ(lampTraces(inversed, "On"), 0);
    stepTo(29);
    EXPECT_EQ(lampTraces(delayed, "On"), 0);
    stepTo(30);
    EXPECT_EQ(lampTraces(delayed, "On"), 1);
    // The button goes off at 0.5 s: the inversed lamp gets its on message in
    // that pass, the delayed one its off message 0.2 s on.
    stepTo(50);
    EXPECT_EQ(lampTraces(inversed, "On"), 1);
    stepTo(68);
    EXPECT_EQ(lampTraces(delayed, "Off"), 0);
    stepTo(69);
    EXPECT_EQ(lampTraces(delayed, "Off"), 1);

    // autoOff: the channel's off at 0.7 s is not for it; it goes off by
    // itself 1 s after its on action.
    press(button(3), 40);
    stepTo(1);
    EXPECT_EQ(lampTraces(selfOff, "On"), 1);
    stepTo(99);
    EXPECT_FALSE(on(button(3)));
    EXPECT_EQ(lampTraces(selfOff, "Off"), 0);
    stepTo(100);
    EXPECT_EQ(lampTraces(selfOff, "Off"), 1);
    EXPECT_EQ(traced("TEST On event from [Actor "), 3);
}

TEST_F(FloorButtons, AOneTimeButtonStaysOnAndItsOneTimeReceiverGoes) {
    Ref<Actor> b = button(4), once = lamp(4);
    const std::size_t registered = scripts::Reciever::registered().size();
    press(b);
    stepTo(1);
    EXPECT_EQ(once->getAnimation(), "switch_off");
    stepTo(29);
    EXPECT_TRUE(once->isAlive());
    stepTo(30);
    EXPECT_FALSE(once->isAlive());
    EXPECT_EQ(scripts::Reciever::registered().size(), registered - 1);
    stepTo(600);
    EXPECT_TRUE(on(b));
    EXPECT_EQ(b->getAnimation(), "switch_on");
}

TEST_F(FloorButtons, AButtonThatReinitialisesItsChannelIsAnsweredAgain) {
    Ref<Actor> b = button(5), l = lamp(5);
    press(b, 40);
    stepTo(1);
    EXPECT_EQ(lampTraces(l, "On"), 1);
    EXPECT_EQ(l->getAnimation(), "on");  // its init message
    // It has no off message, so it stays on; off at 0.5 s, then pressed again
    // on the way back.
    stepTo(60);
    ASSERT_FALSE(on(b));
    EXPECT_EQ(l->getValue("Reciever", "isOn"), Dynamic(true));
    ASSERT_TRUE(walkUntil(SDLK_LEFT, 400, [&] { return on(b); }));
    step();
    EXPECT_EQ(lampTraces(l, "On"), 2);
}

TEST_F(FloorButtons, TheGateOpensWithItsButtonAndClosesOnlyWhenNothingIsInIt) {
    Ref<Actor> b = button(1), gate = byChannel(kGateType, "Reciever", 1);
    EXPECT_EQ(gate->getAnimation(), "on");
    press(b);
    // Into the open gate, and he waits in it.
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 200, [&] { return playerLeft() >= gate->getX() + 4; }));
    EXPECT_EQ(gate->getAnimation(), "off");
    stepTo(199);
    ASSERT_TRUE(on(b));
    stepTo(260);
    EXPECT_FALSE(on(b));
    EXPECT_EQ(gate->getAnimation(), "off");
    // Out of it: it closes at its next try.
    ASSERT_TRUE(walkUntil(SDLK_RIGHT, 200, [&] { return playerLeft() >= gate->getX() + 36; }));
    ASSERT_TRUE(stepUntil(60, [&] { return gate->getAnimation() == "switch_on"; }));
    ASSERT_TRUE(stepUntil(40, [&] { return gate->getAnimation() == "on"; }));
}

TEST_F(FloorButtons, AReceiverBreaksItsPlatformOnce) {
    Ref<Actor> plank = actorsOfType(kBreakingType).at(0);
    press(button(6));
    stepTo(1);
    EXPECT_EQ(plank->getAnimation(), "stay");
    // A second order, even an immediate one, changes nothing.
    scripts::BreakingPlatform::BreakPlatform(plank, true);
    EXPECT_EQ(plank->getValue("BreakingPlatform", "breakingTime"), Dynamic(1.5));
    stepTo(149);
    EXPECT_EQ(plank->getAnimation(), "stay");
    stepTo(150);
    EXPECT_EQ(plank->getAnimation(), "break");
}

TEST_F(FloorButtons, AnImmediateOrderBreaksAtTheNextTaskPass) {
    Ref<Actor> plank = actorsOfType(kBreakingType).at(0);
    // Null and an actor without the behaviour: nothing.
    scripts::BreakingPlatform::BreakPlatform(nullptr, true);
    scripts::BreakingPlatform::BreakPlatform(lamp(2), true);
    EXPECT_EQ(lamp(2)->getAnimation(), "off");
    scripts::BreakingPlatform::BreakPlatform(plank, true);
    EXPECT_EQ(plank->getAnimation(), "stay");
    EXPECT_EQ(plank->getValue("BreakingPlatform", "breakingTime"), Dynamic(0.0));
    step();
    EXPECT_EQ(plank->getAnimation(), "break");
}

TEST_F(FloorButtons, ContactsWithoutShapesAreIgnored) {
    Ref<Actor> b = button(1), gate = byChannel(kGateType, "Reciever", 1);
    auto* trigger = scriptOf<scripts::Trigger>(b, "Trigger");
    auto* reciever = scriptOf<scripts::Reciever>(gate, "Reciever");
    ASSERT_TRUE(trigger && reciever);
    // The player's contact as a simple-physics record gives it: no shapes.
    auto record = runtime::make<quarvel::Collision>();
    record->thisActor = b.get();
    record->otherActor = player().get();
    trigger->collide(record);
    record->thisActor = gate.get();
    reciever->collide(record);
    // No other actor, no record.
    record->otherActor = nullptr;
    trigger->collide(record);
    trigger->collide(nullptr);
    reciever->collide(nullptr);
    EXPECT_FALSE(on(b));
    EXPECT_EQ(traced("button ON"), 0);
    EXPECT_EQ(gate->getValue("Reciever", "hitButton"), Dynamic(false));
}

class FloorButtonsRoom : public LevelPlay {
protected:
    FloorButtonsRoom() : LevelPlay(kFloorRoom) {}
};

TEST_F(FloorButtonsRoom, TheRegistryKeepsTheScenesReceiversInOrderAndGoesWithTheScene) {
    ASSERT_TRUE(runUntil(300, [&] { return !engine().isTransitioning(); }));
    const std::vector<scripts::Reciever*> now = scripts::Reciever::registered();
    ASSERT_EQ(now.size(), 7u);
    // In the order the room made them: by their actors' ids.
    for (std::size_t i = 1; i < now.size(); ++i) EXPECT_LT(now[i - 1]->actor->ID, now[i]->actor->ID);
    // To the hub, a scene without "Level": only the clean-up of this scene
    // can have emptied the registry there.
    scripts::Design_48_48_Level::enterSceneNamed("MainIos");
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == 28; }));
    EXPECT_TRUE(scripts::Reciever::registered().empty());
}

TEST_F(FloorButtonsRoom, TheRegistryReadByNameGivesEachActorsReceiver) {
    ASSERT_TRUE(runUntil(300, [&] { return !engine().isTransitioning(); }));
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("scripts.Reciever");
    ASSERT_NE(cls, nullptr);
    Ref<runtime::IntMap> byActor = runtime::reflect::getStatic(*cls, "recievers").as<runtime::IntMap>();
    ASSERT_TRUE(byActor);
    const std::vector<scripts::Reciever*> now = scripts::Reciever::registered();
    EXPECT_EQ(byActor->keys()->length(), static_cast<std::int32_t>(now.size()));
    for (scripts::Reciever* r : now) EXPECT_EQ(byActor->get(r->actor->ID).as<scripts::Reciever>().get(), r);
    // A view, not the registry: it is not written by name.
    EXPECT_THROW(runtime::reflect::setStatic(*cls, "recievers", Dynamic()), runtime::ScriptError);
    EXPECT_EQ(scripts::Reciever::registered().size(), now.size());
}

}  // namespace
