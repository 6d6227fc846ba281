// The frame callback and the fixed step: how many steps a frame runs, the
// order of work inside a step, mouse and key polling, the actor passes, focus,
// screen shake, and a loop without a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/layers/Layer.h"
#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "tests/engine/EngineFixture.h"

using namespace quarvel;
using coretest::EngineFixture;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Boots the engine for each test and counts fixed steps through an engine update listener, so a
// test can ask how many steps one frame() ran.
class FrameLoop : public EngineFixture {
protected:
    // The order matters: boot() comes after the base set-up, and the listener goes on the engine
    // afterwards. It captures this, so it writes straight into the fixture's counter.
    void SetUp() override {
        EngineFixture::SetUp();
        boot();
        engine->whenUpdatedListeners->push(Dynamic(runtime::fn([this](runtime::Args) {
            ++steps;
            return Dynamic();
        })));
    }
    void key(const char* type, std::int32_t code) {
        platform::KeyboardEvent e(type, true, false, code, code);
        app->stage()->dispatchEvent(e);
    }
    // The mouse at a stage position, as the input state reads it.
    void mouseTo(double x, double y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // SDL carries whole pixels, so the cast drops the fraction: 21.9 goes in as 21.
        e.motion.x = static_cast<Sint32>(x);
        e.motion.y = static_cast<Sint32>(y);
        injectSdlEvent(*app, e);
        Input::update();
        // Written after Input::update(), so that the fractional position is what Input holds when
        // the helper returns. The truncation test needs values such as 21.9, which the event could
        // not carry.
        Input::mouseX = x;
        Input::mouseY = y;
    }
    // Grows by one per step and is not cleared by a frame. A test that wants one frame's count
    // sets it to 0 first.
    int steps = 0;
};

}  // namespace

// A step runs while the accumulator is above 10, and takes 10 from it. For the frames 25, 5, 1: 25
// goes to 15 and then 5 (two steps), 5 + 5 = 10 runs none, and 10 + 1 = 11 runs one and leaves 1.
TEST_F(FrameLoop, StepsRunWholeTenMillisecondStepsAndCarryTheRest) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        // The stall case starts at 0.5 for a reason: from 0 the clamped 200 would stop at 10 after
        // 19 steps, because a remainder of exactly 10 waits.
        double startAcc;
        std::vector<int> steps;
        double accAfter;
    };
    const Case cases[] = {
        // Exactly one step's worth waits: the accumulator must exceed a step.
        {"exactly ten", {10}, 0, {0}, 10},
        {"ten then one", {10, 1}, 0, {0, 1}, 1},
        {"remainder carried", {25, 5, 1}, 0, {2, 0, 1}, 1},
        // A stall is clamped to 200 ms: 200.5 runs 20 steps and keeps 0.5.
        {"one second stall", {1000}, 0.5, {20}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> ran;
        // Overwrites what the case before left over, so the rows do not depend on their order.
        engine->stepClock.acc = c.startAcc;
        for (double ms : c.frames) {
            steps = 0;
            frame(ms);
            ran.push_back(steps);
        }
        EXPECT_EQ(ran, c.steps);
        EXPECT_DOUBLE_EQ(engine->stepClock.acc, c.accAfter);
    }
    // The listed cases do not look at the elapsed time itself. Here it reads 200 although 1000 ms
    // went by, and the last time is now: the other 800 ms are dropped, not owed to later frames.
    frame(1000);
    EXPECT_DOUBLE_EQ(Engine::elapsedTime, 200);
    EXPECT_DOUBLE_EQ(engine->stepClock.lastTime, now());
}

// Bad clock values must not stall the loop. A comparison with NaN is false, so a NaN accumulator
// would stop the steps for good, and one of -1e9 would take a billion milliseconds to work off.
TEST_F(FrameLoop, AGapBackInTimeOrNotANumberGivesNoTimeAndTheStepsGoOn) {
    struct Case {
        const char* what;
        double lastTimeFromNow;  // added to the timer's value
        double acc;
    };
    const Case cases[] = {
        {"a last time in the future", 1e9, 0.5},
        {"a last time not a number", std::nan(""), 0.5},
        {"an infinite last time", INFINITY, 0.5},
        {"an accumulator not a number", 0, std::nan("")},
        {"a negative accumulator", 0, -1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->stepClock.lastTime = now() + c.lastTimeFromNow;
        engine->stepClock.acc = c.acc;
        steps = 0;
        // Advances the timer by nothing, so what the engine makes of the gap comes from the
        // planted last time alone.
        frame(0);
        EXPECT_EQ(Engine::elapsedTime, 0);
        EXPECT_GE(engine->stepClock.acc, 0);
        EXPECT_LE(engine->stepClock.acc, 10);
        // The next frames step as ever.
        frame(25);
        // The accumulator is between 0 and 10 here, so 25 ms more gives 25 to 35: two steps from
        // the low end (25, 15, 5), three from the high end.
        EXPECT_GE(steps, 2);
        EXPECT_EQ(engine->stepClock.lastTime, now());
    }
}

// Scripts see the two clock values as fields of the engine, though they live in stepClock. Writes
// by name must reach the same storage the loop uses, and reads must show what the loop left there.
TEST_F(FrameLoop, TheClockIsReachedByNameAsTheEnginesLastTimeAndAcc) {
    Ref<runtime::Object> self(engine);
    runtime::reflect::setField(self, "acc", Dynamic(25));
    runtime::reflect::setField(self, "lastTime", Dynamic(now() - 3));
    EXPECT_DOUBLE_EQ(engine->stepClock.acc, 25);
    EXPECT_DOUBLE_EQ(engine->stepClock.lastTime, now() - 3);
    steps = 0;
    frame(0);  // 3 ms since the last time set above: 28 owed
    EXPECT_EQ(steps, 2);
    // 28 owed less two steps of 10. The field was set from an integer and reads back as a double.
    EXPECT_EQ(runtime::reflect::getField(self, "acc"), Dynamic(8.0));
    EXPECT_EQ(runtime::reflect::getField(self, "lastTime"), Dynamic(now()));
}

// ITERATIONS is readable by name only: the step's iterations are fixed at 3.
TEST_F(FrameLoop, ThePhysicsStepKeepsItsFixedIterationsWhateverITERATIONSHolds) {
    EXPECT_EQ(Engine::ITERATIONS, 3);
    // Two boxes half a unit into each other, no gravity: every position
    // iteration pushes them apart by a bounded amount.
    engine->world->world().SetGravity({0, 0});
    // Builds the same overlapping pair, runs one step under the given ITERATIONS and returns how
    // far apart the centres end up. If the setting reached the solver, the results for 1, 3 and 8
    // would differ.
    const auto apartAfterOneStep = [&](std::int32_t iterations) {
        Engine::ITERATIONS = iterations;
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        std::vector<b2Body*> bodies;
        // Boxes one unit wide with centres 0.5 apart overlap by half their width, more than one
        // step's position iterations can undo. That leaves room for the iteration count to show.
        for (float x : {10.0f, 10.5f}) {
            BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(x, 10);
            b2Body* b = engine->world->createBody(def);
            FixtureDef fd;
            fd.shape = &box;
            fd.density = 1;
            fd.groupID = CollisionGroups::REGION_ID;  // collides with anything
            engine->world->createFixture(*b, fd);
            bodies.push_back(b);
        }
        // From 0, 11 ms is one step and no more; whatever an earlier run left over could add a
        // second.
        engine->stepClock.acc = 0;
        frame(11);
        const float apart = bodies[1]->GetPosition().x - bodies[0]->GetPosition().x;
        // Leaves the world empty for the next call, which puts its boxes in the same place.
        for (b2Body* b : bodies) engine->world->destroyBody(b);
        return apart;
    };
    const float three = apartAfterOneStep(3), one = apartAfterOneStep(1), eight = apartAfterOneStep(8);
    // ITERATIONS is static, so a changed value would be carried into later tests.
    Engine::ITERATIONS = 3;
    // Guards the two equalities below: boxes that had not moved at all would also give three equal
    // results.
    EXPECT_GT(three, 0.5f);
    EXPECT_FLOAT_EQ(one, three);
    EXPECT_FLOAT_EQ(eight, three);
}

TEST_F(FrameLoop, OneStepDoesTasksKeysUpdateListenersPhysicsAndActorsInThatOrder) {
    Input::define("jump", make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(65)}));
    // Due after 10 ms and not repeating, so the one step of this test is enough to fire it and
    // take it off the list.
    auto task = make<TimedTask>(Dynamic(recorder("task")), 10, false, nullptr);
    engine->addTask(task);
    auto keyList = make<runtime::Array>();
    keyList->push(Dynamic(recorder("key")));
    engine->whenKeyPressedListeners->set("jump", Dynamic(keyList));
    // Set by hand, because the listener list was put straight into the table.
    engine->hasKeyPressedListeners = true;

    // A body moving down; the engine listener sees it before the world step,
    // the actor's listener after it.
    auto actor = addActor(1);
    actor->physicsMode = 0;
    BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(2, 2);
    def.linearVelocity.Set(0, 10);
    // A plain pointer to the actor; the local Ref keeps the actor alive for the length of the
    // test.
    def.owner = actor.get();
    actor->body = engine->world->createBody(def);
    ASSERT_NE(actor->body, nullptr);
    // Neither listener can see a negative height here, so -1 left over would mean that it was not
    // called.
    float seenByEngine = -1, seenByActor = -1;
    engine->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        calls.push_back("updated");
        seenByEngine = actor->body->GetPosition().y;
        return Dynamic();
    })));
    actor->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        calls.push_back("actor");
        seenByActor = actor->body->GetPosition().y;
        return Dynamic();
    })));

    key("keyDown", 65);
    engine->stepClock.acc = 0;
    frame(11);
    EXPECT_EQ(calls, (std::vector<std::string>{"task", "key", "updated", "actor"}));
    // The engine listener still reads the starting height of 2. At 10 units a second a 10 ms step
    // moves the body about 0.1, which the actor's listener then sees.
    EXPECT_FLOAT_EQ(seenByEngine, 2.0f);
    EXPECT_GT(seenByActor, seenByEngine);
    EXPECT_EQ(engine->tasks->length(), 0);  // the one-shot task is done and gone
    EXPECT_FALSE(engine->keyPollOccurred);   // only true inside the step
}

// The listener gets two flags, pressed and released. A key that is merely held gives neither, so
// the listener is not called for it.
TEST_F(FrameLoop, KeyListenersRunOnlyInStepsWherePressedOrReleased) {
    Input::define("jump", make<runtime::Array>(std::initializer_list<Dynamic>{Dynamic(65)}));
    std::vector<std::pair<bool, bool>> seen;
    auto keyList = make<runtime::Array>();
    keyList->push(Dynamic(runtime::fn([&](runtime::Args a) {
        seen.emplace_back(runtime::arg(a, 0).toBool(), runtime::arg(a, 1).toBool());
        return Dynamic();
    })));
    engine->whenKeyPressedListeners->set("jump", Dynamic(keyList));
    engine->hasKeyPressedListeners = true;
    engine->stepClock.acc = 0;
    key("keyDown", 65);
    // From 0, 31 runs down through 21 and 11 to 1. The remaining 1 ms is why the 10 ms frame after
    // the release runs one step.
    frame(31);  // three steps: pressed only in the first
    key("keyUp", 65);
    frame(10);  // one step: released
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

// Positions are divided by SCALE and then truncated, and the listener runs when that whole-number
// result changes. With a scale of 2, 21 gives 10.5 and 21.9 gives 10.95, both 10, while 22.1 gives
// 11.05 and so 11.
TEST_F(FrameLoop, MouseMovedFollowsTheTruncatedUnscaledPosition) {
    int moved = 0, pressed = 0;
    engine->whenMouseMovedListeners->push(counter(moved));
    engine->whenMousePressedListeners->push(counter(pressed));
    Engine::SCALE = 2;
    engine->stepClock.acc = 0;
    mouseTo(21, 8);  // 10, 4 unscaled
    frame(11);
    EXPECT_EQ(moved, 1);
    mouseTo(21.9, 8.5);  // the same after truncation
    frame(10);
    EXPECT_EQ(moved, 1);
    mouseTo(22.1, 8);  // 11, 4
    Input::mousePressed = true;
    frame(10);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(pressed, 1);
    EXPECT_DOUBLE_EQ(Script::mpx, 11);
    EXPECT_DOUBLE_EQ(Script::mpy, 4);
    // SCALE is static and outlives the fixture, so it is put back for the tests that follow.
    Engine::SCALE = 1;
}

// Dying and removal are apart: a dying actor gets no more updates in the steps left, but stays in
// the table until the frame has run its steps. Code inside a step can therefore still look it up.
TEST_F(FrameLoop, AnActorThatDiesInItsUpdateIsRemovedAfterTheSteps) {
    auto actor = addActor(4);
    int updates = 0;
    bool inTableAfterSteps = false;
    actor->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        ++updates;
        actor->dying = true;
        return Dynamic();
    })));
    // The last step of the frame still finds it in the table.
    engine->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        // Overwritten in each of the three steps, so the value kept is that of the third, two
        // steps after the actor began to die.
        inTableAfterSteps = engine->actors().getActor(4) != nullptr;
        return Dynamic();
    })));
    engine->stepClock.acc = 0;
    frame(31);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(inTableAfterSteps);
    EXPECT_EQ(engine->actors().getActor(4), nullptr);
    EXPECT_TRUE(actor->destroyed);
}

// Leaving the screen has three outcomes: an actor with killLeaveScreen is recycled and dropped
// from the table, an ordinary one stays but is not updated, and a HUD actor is updated as before.
TEST_F(FrameLoop, OffScreenActorsAreRecycledOrLeftAlone) {
    auto leaving = addActor(1);
    leaving->killLeaveScreen = true;
    auto idle = addActor(2);
    auto hud = addActor(3);
    hud->isHUD = true;
    int idleUpdates = 0, hudUpdates = 0;
    idle->whenUpdatedListeners->push(counter(idleUpdates));
    hud->whenUpdatedListeners->push(counter(hudUpdates));
    // The same far-off position for the three, so that their flags alone make the difference.
    for (auto& a : {leaving, idle, hud}) a->colX = 5000;
    engine->stepClock.acc = 0;
    // 21 ms from 0 is two steps, which the HUD actor's count confirms; 1 ms stays for the 10 ms
    // frame below.
    frame(21);
    EXPECT_TRUE(leaving->recycled);
    EXPECT_EQ(engine->actors().getActor(1), nullptr);
    EXPECT_FALSE(idle->isOnScreenCache);
    EXPECT_EQ(idleUpdates, 0);
    EXPECT_EQ(engine->actors().getActor(2), idle);
    EXPECT_EQ(hudUpdates, 2);

    // Within the padding it counts as on screen again.
    Engine::paddingRight = 5000;
    frame(10);
    EXPECT_TRUE(idle->isOnScreenCache);
    EXPECT_EQ(idleUpdates, 1);
    Engine::paddingRight = 0;
}

// The counters are added after cleanup(). With a scene, 30 ms would run at least two steps; here
// none runs, while the drawing listeners are still called once for the frame.
TEST_F(FrameLoop, WithoutASceneStepsDoNothingButDrawingGoesOn) {
    engine->cleanup();
    int updates = 0, draws = 0;
    engine->whenUpdatedListeners->push(counter(updates));
    engine->whenDrawingListeners->push(counter(draws));
    frame(30);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(draws, 1);
}

// The listener's argument is true when focus is lost and false when it returns. Losing focus does
// not pause the engine, so steps go on afterwards.
TEST_F(FrameLoop, FocusChangesOnlyCallTheFocusListeners) {
    std::vector<bool> seen;
    engine->whenFocusChangedListeners->push(Dynamic(runtime::fn([&](runtime::Args a) {
        seen.push_back(runtime::arg(a, 0).toBool());
        return Dynamic();
    })));
    platform::Event lost("deactivate");
    app->stage()->dispatchEvent(lost);
    platform::Event back("activate");
    app->stage()->dispatchEvent(back);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Engine::paused);
    steps = 0;
    frame(20);
    EXPECT_GT(steps, 0);
}

// The duration goes in as seconds and is kept in milliseconds: 0.5 becomes 500. The intensity
// bounds the offset, and 32 and 24 are 0.05 of 640 and 480.
TEST_F(FrameLoop, ScreenShakeMovesTheSceneLayersUntilItsTimeIsUp) {
    engine->shakeScreen(0.05, 0.5);
    EXPECT_EQ(engine->shakeTimer, 500);
    int displaced = 0;
    engine->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        if (engine->master->x() != 0 || engine->master->y() != 0) ++displaced;
        EXPECT_LE(std::abs(engine->master->x()), 32);
        EXPECT_LE(std::abs(engine->master->y()), 24);
        return Dynamic();
    })));
    // With 0.5 in hand each 10 ms frame makes 10.5 and runs exactly one step, so 50 frames are 50
    // steps, or 500 ms. From 0 the first frame would run none and the shake would end a frame
    // late.
    engine->stepClock.acc = 0.5;
    for (int i = 0; i < 50; ++i) frame(10);
    // Displaced by each of the first 49 steps (seen in the step after), back at rest after the 50th.
    EXPECT_EQ(displaced, 49);
    EXPECT_FALSE(engine->isShaking);
    EXPECT_EQ(engine->master->x(), 0);
    EXPECT_EQ(engine->master->y(), 0);
}

namespace {

// An animation whose current frame must be redrawn once.
class StaleAnimation : public runtime::Object, public AbstractAnimation {
public:
    void update(double) override {}
    std::int32_t getCurrentFrame() override { return 0; }
    std::int32_t getNumFrames() override { return 1; }
    void setFrame(std::int32_t) override {}
    bool isFinished() override { return false; }
    void reset() override {}
    bool needsBitmapUpdate() override { return stale; }
    // Clears the flag that needsBitmapUpdate() reports, as a real redraw would. A second call in a
    // later frame would show up in the count.
    void updateBitmap() override {
        stale = false;
        ++redraws;
    }
    void draw(const Ref<runtime::Object>&, double, double, double, double) override {}
    const std::vector<std::int32_t>& getFrameDurations() override { return durations; }
    void setFrameDurations(std::int32_t) override {}
    void setFrameDuration(std::int32_t, std::int32_t) override {}
    // No picture, so whoever asks for the current image gets null.
    Ref<platform::BitmapData> getCurrentImage() override { return nullptr; }
    bool stale = true;
    int redraws = 0;
    std::vector<std::int32_t> durations;
};

}  // namespace

// The second frame matters: the first redraws and clears the stale flag, and the second must then
// leave the animation alone. The smooth actor's display position follows realX and realY.
TEST_F(FrameLoop, EachFrameRedrawsAStaleAnimationFrameAndMovesSmoothActors) {
    auto actor = addActor(1);
    auto anim = make<StaleAnimation>();
    actor->currAnimation = anim;
    actor->smoothMove = true;
    actor->realX = 12;
    actor->realY = 7;
    // Origin at the centre: the display position is the actor's own.
    actor->currOrigin = make<platform::Point>(actor->cacheWidth / 2, actor->cacheHeight / 2);
    frame(5);
    frame(5);
    EXPECT_EQ(anim->redraws, 1);
    EXPECT_DOUBLE_EQ(actor->drawX, 12);
    EXPECT_DOUBLE_EQ(actor->drawY, 7);
    EXPECT_DOUBLE_EQ(actor->x(), 12);
}

TEST_F(FrameLoop, DrawingClearsTheOverlaysAndCallsTheDrawingListenersOfActorsOnLayers) {
    auto layer = Layer::create(1, "Main", 0, 1, 1, 1, std::nullopt, nullptr);
    engine->state().layers.set(1, layer);
    // A fresh list, so that this layer is the one interactive layer.
    engine->interactiveLayers = make<runtime::Array>();
    engine->interactiveLayers->push(Dynamic(layer));
    // Starts out false, so finding it true afterwards shows that the frame set it. The rectangle
    // below does the same for the overlay, whose bounds would otherwise be empty from the start.
    layer->drawnOn = false;
    layer->overlay->graphics().beginFill(0xFF0000);
    layer->overlay->graphics().drawRect(0, 0, 5, 5);

    auto onLayer = addActor(1);
    onLayer->layerID = 1;
    auto nowhere = addActor(2);
    // No layer 9 is registered, so this actor's drawing listener must not be called.
    nowhere->layerID = 9;
    std::vector<std::size_t> argCounts;
    for (auto& a : {onLayer, nowhere}) {
        // The id is copied into the listener, because the loop variable is gone by the time the
        // frame calls it.
        a->whenDrawingListeners->push(Dynamic(runtime::fn([&argCounts, id = a->ID](runtime::Args args) {
            // Packs the actor and its argument count into one number: actor 1 with four arguments
            // gives 14, and a call for actor 2 would add a value in the twenties.
            argCounts.push_back(static_cast<std::size_t>(id) * 10 + args.size());
            return Dynamic();
        })));
    }
    std::size_t sceneArgs = 0;
    engine->whenDrawingListeners->push(Dynamic(runtime::fn([&](runtime::Args args) {
        sceneArgs = args.size();
        return Dynamic();
    })));
    frame(5);
    EXPECT_TRUE(layer->overlay->graphics().bounds().isEmpty());
    EXPECT_TRUE(layer->drawnOn);
    EXPECT_FALSE(layer->cameraMoved);
    EXPECT_EQ(argCounts, (std::vector<std::size_t>{14}));  // actor 1 with (g, x, y, list)
    EXPECT_EQ(sceneArgs, 4u);
}
