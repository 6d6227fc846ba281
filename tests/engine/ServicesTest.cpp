// Timed tasks, the end of a sound on a channel, and the scene's behaviours as
// the engine reaches them.
#include <gtest/gtest.h>

#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/data/DataHooks.h"
#include "engine/world/TimedTask.h"
#include "engine/event/ListenerMap.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "platform/media/Sound.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WavBytes.h"

using namespace quarvel;
using coretest::EngineFixture;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Calls the engine's services directly on a booted engine: timed tasks, the end of a sound on a
// channel, and behaviours addressed by name. Task tests add tasks, advance frames through steps
// and read the order of execution from the shared calls list. Sound tests put a playing sound on a
// channel and call soundFinished themselves, so they need not wait for playback to end. The
// behaviour tests capture the trace output, because whether a missing behaviour is reported
// matters as much as the null result.
class Services : public coretest::BootedEngine {
protected:
    Ref<TimedTask> task(const std::string& name, std::int32_t interval, bool repeats) {
        return make<TimedTask>(Dynamic(recorder(name)), interval, repeats, nullptr);
    }
    // Sets the step clock to the same starting value before every run, so the steps that fall into
    // n frames do not depend on what earlier frames left over.
    void steps(int n) {
        engine->stepClock.acc = 0.5;
        for (int i = 0; i < n; ++i) frame(10);
    }
};

}  // namespace

TEST_F(Services, TasksRunWhenDueAndLeaveWhenDone) {
    auto once = task("once", 20, false);
    auto every = task("every", 10, true);
    auto removed = task("removed", 10, true);
    engine->addTask(once);
    engine->addTask(every);
    engine->addTask(removed);
    engine->removeTask(removed);
    engine->removeTask(removed);  // no longer there: nothing happens
    steps(3);
    // With 10 per frame, the first frame makes only "every" due. The second reaches 20, so "once"
    // runs as well, and before "every" because it was added first. The third runs "every" alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"every", "once", "every", "every"}));
    // The task that does not repeat has left the list by itself after its single run.
    ASSERT_EQ(engine->tasks->length(), 1);
    EXPECT_EQ(engine->tasks->get(0).as<TimedTask>(), every);
}

TEST_F(Services, ATaskThatRemovesAnotherDoesNotMakeOneBeSkipped) {
    auto second = task("second", 10, true);
    auto third = task("third", 10, true);
    auto first = make<TimedTask>(Dynamic(runtime::fn([&](runtime::Args) {
                                     calls.push_back("first");
                                     // Removes the next task while the engine is in the middle of
                                     // running the list. Third moves up into the place of second,
                                     // so a plain walk by index over the live list would step past
                                     // it.
                                     engine->removeTask(second);
                                     return Dynamic();
                                 })),
                                 10, false, nullptr);
    engine->addTask(first);
    engine->addTask(second);
    engine->addTask(third);
    steps(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    // First is gone too, since it does not repeat, which leaves third alone.
    ASSERT_EQ(engine->tasks->length(), 1);
    EXPECT_EQ(engine->tasks->get(0).as<TimedTask>(), third);
}

TEST_F(Services, AnEndedSoundCallsTheChannelsListenersThenTheSoundsAndFreesTheChannel) {
    auto clip = make<Sound>();
    auto channel = engine->channels->get(3).as<SoundChannel>();
    auto playing = platform::Sound::fromBytes(testsupport::silentWav(50));
    // A real, silent sound is needed here, as the channel must hold a playing sound for the
    // release at the end to mean anything.
    ASSERT_TRUE(playing);
    channel->currentSound = playing->play();
    ASSERT_TRUE(channel->currentSound);
    channel->currentClip = clip;
    std::vector<std::string> order;
    // One listener map serves both kinds of key: the channel's number here and the clip object
    // below.
    engine->soundListeners->listFor(Dynamic(3))->push(Dynamic(runtime::fn([&](runtime::Args a) {
        order.push_back("channel with " + std::to_string(a.size()) + " value");
        return Dynamic();
    })));
    engine->soundListeners->listFor(Dynamic(clip))->push(Dynamic(runtime::fn([&](runtime::Args a) {
        order.push_back("sound with " + std::to_string(a.size()) + " value");
        return Dynamic();
    })));
    // The expected order is fixed: listeners of the channel number first, then those of the clip,
    // each with one argument.
    engine->soundFinished(3);
    EXPECT_EQ(order, (std::vector<std::string>{"channel with 1 value", "sound with 1 value"}));
    EXPECT_EQ(channel->currentSound, nullptr);
}

TEST_F(Services, ASoundStartedByASoundListenerKeepsItsChannel) {
    auto channel = engine->channels->get(2).as<SoundChannel>();
    auto first = platform::Sound::fromBytes(testsupport::silentWav(50));
    auto second = platform::Sound::fromBytes(testsupport::silentWav(50));
    channel->currentSound = first->play();
    Ref<platform::SoundChannel> next;
    engine->soundListeners->listFor(Dynamic(2))->push(Dynamic(runtime::fn([&](runtime::Args) {
        next = second->play();
        // The listener puts a new sound on the channel while soundFinished is still running.
        // Clearing the channel unconditionally after the listeners would drop this sound.
        channel->currentSound = next;
        return Dynamic();
    })));
    engine->soundFinished(2);
    // Makes sure the listener ran. Without it, a null next would compare equal to an emptied
    // channel and the test would pass for the wrong reason.
    ASSERT_TRUE(next);
    EXPECT_EQ(channel->currentSound, next);
}

TEST_F(Services, SceneBehavioursAnswerByNameAndUnknownOnesAreQuiet) {
    testsupport::TraceCapture trace;
    EXPECT_TRUE(engine->say("Nobody", "hello", make<Array>()).isNull());
    // Has to come before getValue, which does write a warning into the same capture.
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_TRUE(engine->shout("hello", make<Array>()).isNull());
    EXPECT_TRUE(engine->getValue("Nobody", "speed").isNull());
    EXPECT_TRUE(trace.contains("Warning: Behavior does not exist - Nobody"));
}

TEST_F(Services, UnknownBehavioursOfASceneAreReportedAndLeftOut) {
    auto values = make<runtime::Map>();
    auto missing = make<BehaviorInstance>(404, make<runtime::Map>());
    auto disabled = make<BehaviorInstance>(405, make<runtime::Map>());
    // A disabled instance is passed over without a message, so only 404 may show up in the trace.
    disabled->enabled = false;
    values->set("404", Dynamic(missing));
    values->set("405", Dynamic(disabled));
    scenes[5]->behaviorValues = values;
    // Finds no definition for any ID. The lambda captures nothing, so it stays valid after the
    // test's locals are gone.
    DataHooks::behaviorDefinition = [](std::int32_t) { return Ref<Behavior>(); };
    testsupport::TraceCapture trace;
    engine->switchScene(5, nullptr, nullptr);
    frame(10);
    ASSERT_EQ(engine->scene, scenes[5]);
    EXPECT_TRUE(trace.contains("Non-Existent Behavior ID (Init): 404"));
    EXPECT_FALSE(trace.contains("405"));
    // Neither instance ends up in the scene's behaviour list, and the scene still loads.
    EXPECT_EQ(engine->behaviors->behaviors->length(), 0);
}
