// Scene changes: requests during a transition, the leave and enter
// transitions, and the clean-up that leaves nothing of the old scene behind.
#include <gtest/gtest.h>

#include "platform/core/FatalError.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "engine/world/Group.h"
#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/Sprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using coretest::EngineFixture;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// A transition that is active from its start and completes after its
// duration of step time; it counts what the engine asks of it.
class StepTransition : public Transition {
public:
    explicit StepTransition(double seconds) : Transition(seconds) {}
    void start() override {
        ++starts;
        active = true;
        left = duration * 1000;
    }
    void reset() override {
        ++resets;
        Transition::reset();
    }
    void cleanup() override { ++cleanups; }
    void update(double elapsed) override {
        left -= elapsed;
        if (left <= 0) complete = true;
    }
    int starts = 0, resets = 0, cleanups = 0;
    double left = 0;
};

class SceneSwitch : public coretest::BootedEngine {
protected:
    // Frames of 10 ms from an empty accumulator until `done` or 200 frames.
    int framesUntil(const std::function<bool()>& done) {
        int n = 0;
        engine->stepClock.acc = 0.5;
        while (!done() && n < 200) {
            frame(10);
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(SceneSwitch, WithoutTransitionsTheNextFrameEntersTheScene) {
    testsupport::TraceCapture trace;
    bool asked = false;
    engine->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        if (!asked) engine->switchScene(5, nullptr, nullptr);
        asked = true;
        return Dynamic();
    })));
    engine->stepClock.acc = 0;
    frame(11);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Switching to scene 5"}));
    EXPECT_FALSE(engine->isTransitioning());
    EXPECT_EQ(engine->scene, scenes[63]);  // the old scene runs until the next frame
    frame(10);
    EXPECT_EQ(engine->scene, scenes[5]);
    EXPECT_EQ(scenes[63]->unloads, 1);
    EXPECT_EQ(scenes[5]->loads, 1);
    EXPECT_FALSE(engine->isTransitioning());
    EXPECT_EQ(engine->leave, nullptr);
}

TEST_F(SceneSwitch, ARequestDuringTheLeaveTransitionIsDropped) {
    auto out = make<FadeOutTransition>(0.5);
    int oldSteps = 0;
    engine->whenUpdatedListeners->push(counter(oldSteps));
    testsupport::TraceCapture trace;
    engine->switchScene(5, out, nullptr);
    engine->switchScene(7, nullptr, nullptr);
    EXPECT_EQ(trace.lines().size(), 1u);
    EXPECT_TRUE(engine->isTransitioningOut());
    int frames = framesUntil([&] { return engine->scene == scenes[5]; });
    EXPECT_EQ(engine->scene, scenes[5]);
    EXPECT_EQ(scenes[7]->loads, 0);
    // The old scene went on running while it faded out, about 0.5 s of steps.
    EXPECT_GE(oldSteps, 45);
    EXPECT_LE(frames, 60);
}

TEST_F(SceneSwitch, TransitionsAreStartedResetAndCleanedUpAsTheyPlay) {
    auto out = make<StepTransition>(0.05);
    auto in = make<StepTransition>(0.05);
    engine->switchScene(5, out, in);
    EXPECT_EQ(out->starts, 1);
    EXPECT_TRUE(engine->isTransitioningOut());
    framesUntil([&] { return engine->scene == scenes[5]; });
    // Entering: the enter transition starts and the leave one is cleaned up.
    EXPECT_EQ(in->starts, 1);
    EXPECT_EQ(out->cleanups, 1);
    EXPECT_TRUE(engine->isTransitioning());
    EXPECT_FALSE(engine->isTransitioningOut());
    engine->switchScene(7, nullptr, nullptr);  // still entering: dropped
    framesUntil([&] { return engine->enter == nullptr; });
    EXPECT_EQ(in->cleanups, 1);
    EXPECT_FALSE(engine->isTransitioning());

    // Both passed again: the completed leave transition is reset and plays
    // again; the completed enter transition is neither restarted nor does
    // the leave transition get cleaned up.
    engine->switchScene(7, out, in);
    EXPECT_EQ(out->resets, 1);
    EXPECT_EQ(out->starts, 2);
    framesUntil([&] { return engine->scene == scenes[7]; });
    EXPECT_EQ(in->starts, 1);
    EXPECT_EQ(out->cleanups, 1);
}

TEST_F(SceneSwitch, ALeaveTransitionOfNoLengthIsReplaced) {
    auto out = make<StepTransition>(0);
    engine->switchScene(5, out, nullptr);
    EXPECT_NE(engine->leave, out);
    EXPECT_TRUE(engine->leave->isComplete());
    EXPECT_EQ(out->starts, 0);
    EXPECT_DOUBLE_EQ(engine->enter->duration, 1);
    EXPECT_FALSE(engine->enter->isActive());
}

TEST_F(SceneSwitch, CleanUpLeavesNothingOfTheOldScene) {
    // Actors in play, pooled, on the HUD and with bodies joined by a joint.
    auto a = addActor(1);
    auto b = addActor(2);
    auto pooled = addActor(3);
    auto hud = addActor(4);
    engine->actors().addHUDActor(hud);
    hud->isHUD = true;
    engine->actors().recycleActor(pooled);
    engine->master->addChild(a);
    auto region = make<Actor>();
    region->ID = 0;
    engine->state().regions.set(0, region);
    for (auto& x : {a, b}) {
        x->physicsMode = 0;
        BodyDef def;
        def.type = b2_dynamicBody;
        def.owner = x.get();
        x->body = engine->world->createBody(def);
    }
    b2DistanceJointDef jd;
    jd.bodyA = a->body;
    jd.bodyB = b->body;
    engine->world->createJoint(jd);
    // The scene's camera has a body of its own.
    const Ref<Actor> camera = engine->state().camera;
    ASSERT_TRUE(camera && camera->body);
    ASSERT_EQ(engine->world->world().GetBodyCount(), 3);
    ASSERT_EQ(engine->world->world().GetJointCount(), 1);
    // A listener a behaviour of actor `a` registered with the engine, a task.
    Dynamic listener(runtime::fn([](runtime::Args) { return Dynamic(); }));
    engine->whenUpdatedListeners->push(listener);
    a->registerListener(engine->whenUpdatedListeners, listener);
    engine->addTask(make<TimedTask>(listener, 1000, false, a));
    Script::lastCreatedActor = b;
    Ref<BehaviorManager> oldBehaviors = engine->behaviors;
    Ref<Array> channels = engine->channels;
    engine->setGameAttribute("Coins", Dynamic(12));

    engine->switchScene(5, nullptr, nullptr);
    frame(10);
    ASSERT_EQ(engine->scene, scenes[5]);

    for (auto& x : {a, b, pooled, hud, region, camera}) {
        SCOPED_TRACE(x->ID);
        EXPECT_TRUE(x->destroyed);
        EXPECT_EQ(x->body, nullptr);
        EXPECT_EQ(x->parent(), nullptr);
        EXPECT_EQ(x->refCount(), 2);  // this test's two references, nothing of the engine
    }
    // The new scene's world holds only its own camera.
    ASSERT_TRUE(engine->state().camera);
    EXPECT_NE(engine->state().camera, camera);
    EXPECT_EQ(engine->world->world().GetBodyCount(), 1);
    EXPECT_EQ(engine->world->world().GetJointCount(), 0);
    EXPECT_EQ(engine->allActors.size(), 0u);
    EXPECT_EQ(engine->hudActors.size(), 0u);
    EXPECT_EQ(engine->state().regions.size(), 0u);
    EXPECT_EQ(engine->whenUpdatedListeners->indexOf(listener), -1);
    EXPECT_EQ(engine->tasks->length(), 0);
    EXPECT_EQ(Script::lastCreatedActor, nullptr);
    EXPECT_EQ(oldBehaviors->behaviors, nullptr);  // the old scene's behaviours ended
    EXPECT_NE(engine->behaviors, oldBehaviors);
    EXPECT_EQ(engine->master->numChildren(), 1);  // only the new scene's default layer
    // What lasts for the run stays.
    EXPECT_EQ(engine->channels, channels);
    EXPECT_EQ(engine->getGameAttribute("Coins").toInt(), 12);
    EXPECT_EQ(app->root()->numChildren(), 6);
}

TEST_F(SceneSwitch, ListenersCanBeRegisteredBetweenCleanUpAndLoad) {
    engine->cleanup();
    EXPECT_EQ(engine->scene, nullptr);
    ASSERT_TRUE(engine->whenUpdatedListeners);
    ASSERT_TRUE(engine->whenKeyPressedListeners);
    EXPECT_EQ(engine->whenUpdatedListeners->length(), 0);
    engine->addTask(make<TimedTask>(Dynamic(), 10, false, nullptr));
    EXPECT_EQ(engine->tasks->length(), 1);
}

// Every scene starts from a new scene state: what was registered between the
// clean-up and the load is gone, and the tables are new, so a later scene
// walks its actors in the order they came, as the first scene does.
TEST_F(SceneSwitch, EachLoadStartsFromANewSceneState) {
    for (std::int32_t id : {1, 2, 3}) addActor(id);
    engine->cleanup();
    int stale = 0;
    engine->whenUpdatedListeners->push(counter(stale));
    engine->addTask(make<TimedTask>(Dynamic(), 10, false, nullptr));
    engine->loadScene(5);
    EXPECT_EQ(engine->whenUpdatedListeners->length(), 0);
    EXPECT_EQ(engine->tasks->length(), 0);
    frame(30);
    EXPECT_EQ(stale, 0);

    for (std::int32_t id : {4, 5, 6}) addActor(id);
    std::vector<std::int32_t> walked;
    engine->allActors.walk([&](std::int32_t id, const Ref<Actor>&) { walked.push_back(id); });
    EXPECT_EQ(walked, (std::vector<std::int32_t>{4, 5, 6}));
}

TEST_F(SceneSwitch, QueuedActorsWaitThroughCleanUps) {
    engine->createActorInNextScene(Dynamic(), 10, 20, 3);
    engine->cleanup();
    engine->cleanup();
    ASSERT_EQ(engine->actorsToCreateInNextScene->length(), 1);
    auto queued = engine->actorsToCreateInNextScene->get(0).asMap();
    ASSERT_TRUE(queued);
    EXPECT_DOUBLE_EQ(queued->get("x").toFloat(), 10);
    EXPECT_EQ(queued->get("layer").toInt(), 3);
}

TEST_F(SceneSwitch, WithoutPhysicsThereIsNoWorldToTakeDown) {
    engine->cleanup();
    engine = nullptr;
    Engine::engine = nullptr;
    Script::engine = nullptr;
    coretest::Settings::physicsMode = 1;
    boot();
    auto a = addActor(1);
    engine->switchScene(5, nullptr, nullptr);
    frame(10);
    EXPECT_EQ(engine->scene, scenes[5]);
    EXPECT_EQ(engine->world, nullptr);
    EXPECT_TRUE(a->destroyed);
}

TEST_F(SceneSwitch, AScenesGroupsAreTheGameModelsAndTheRegions) {
    GameModel::instance->groups = {make<GroupDef>(0, "Players"), make<GroupDef>(3, "Actors")};
    engine->switchScene(5, nullptr, nullptr);
    frame(10);
    ASSERT_EQ(engine->groups.size(), 3u);
    auto regions = runtime::cast<Group>(engine->actors().getGroup(-2));
    ASSERT_TRUE(regions);
    EXPECT_EQ(regions->name, "Regions");
    EXPECT_EQ(engine->reverseGroups->get("Actors").as<Group>(), engine->actors().getGroup(3));
    EXPECT_EQ(runtime::cast<Group>(engine->actors().getGroup(0))->name, "Players");
}

TEST_F(SceneSwitch, ASceneWhoseFilesCannotBeReadEndsTheRun) {
    // A scene of the scene list that reads its own files, which are not in the
    // (empty) asset folder: the error leaves the frame and names the scene.
    GameModel::instance->scenes[5] = make<Scene>(5, "Fifth");
    engine->switchScene(5, nullptr, nullptr);
    try {
        frame(10);
        ADD_FAILURE() << "the frames ran on";
    } catch (const platform::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("Could not load scene 5: "), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine->scene, nullptr);
    int steps = 0;
    engine->whenUpdatedListeners->push(counter(steps));
    app->advance(200);
    EXPECT_EQ(steps, 0);
}
