// Timed tasks counted in fixed 10 ms steps, as the engine's step runs them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/FatalError.h"

#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Time here is a count of calls: steps() makes one updateTasks() call per step, and a recorder()
// closure writes the current step number into runs. The counter goes on when a test clears runs,
// so later expectations continue the numbering.
class TimedTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
        // The pause flag is static and outlives the engine object, so it is cleared both before
        // and after each test.
        Engine::paused = false;
    }
    void TearDown() override {
        cleanUp(engine);
        Engine::paused = false;
    }

    // A closure recording the step in which it runs.
    Dynamic recorder() {
        return Dynamic(runtime::fn([this](runtime::Args) {
            runs.push_back(step);
            return Dynamic();
        }));
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Raised before the update, so the first step is number 1.
            ++step;
            engine->updateTasks();
        }
    }

    Ref<Engine> engine;
    int step = 0;
    std::vector<int> runs;
};

}  // namespace

TEST_F(TimedTaskTest, RunLaterRunsOnceInTheThirdStep) {
    Ref<TimedTask> t = Script::runLater(25, recorder());
    EXPECT_EQ(t->interval, 25);
    EXPECT_FALSE(t->repeats);
    // After 10 and 20 ms the task is not yet due; the third step reaches 30 ms, past 25. The three
    // further steps show that it does not run again.
    steps(6);
    EXPECT_EQ(runs, std::vector<int>{3});
    EXPECT_EQ(engine->tasks->length(), 0);
}

TEST_F(TimedTaskTest, RunPeriodicallyCarriesTheOvershoot) {
    Script::runPeriodically(25, recorder());
    // Step 3 reaches 30 ms and carries 5 over, so step 5 lands exactly on 25. The pattern then
    // repeats with steps 8 and 10; without the carry the runs would be 3, 6 and 9.
    steps(10);
    EXPECT_EQ(runs, (std::vector<int>{3, 5, 8, 10}));
}

TEST_F(TimedTaskTest, DelaysAreTruncatedAndShortOnesRunInTheFirstStep) {
    // This task also records, but 99 ms are not up after one step, so the two runs below belong to
    // the delays of 0 and -5.
    EXPECT_EQ(Script::runLater(99.9, recorder())->interval, 99);
    Script::runLater(0, recorder());
    Script::runLater(-5, recorder());
    steps(1);
    EXPECT_EQ(runs, (std::vector<int>{1, 1}));
    EXPECT_EQ(Script::getStepSize(), 10);
}

TEST_F(TimedTaskTest, TasksPauseWithTheirActorAndEndWithIt) {
    auto a = newActor();
    Script::runPeriodically(10, recorder(), a);
    Script::runPeriodically(10, recorder());  // no actor: pauses with the engine
    steps(1);
    EXPECT_EQ(runs, (std::vector<int>{1, 1}));
    runs.clear();
    // Each pause stops a different task: the engine's stops the one without an actor, the actor's
    // own stops the one tied to it.
    Engine::paused = true;
    steps(1);
    EXPECT_EQ(runs, std::vector<int>{2});  // the actor's task keeps counting
    runs.clear();
    Engine::paused = false;
    a->paused = true;
    steps(1);
    EXPECT_EQ(runs, std::vector<int>{3});
    runs.clear();
    a->paused = false;
    a->dying = true;
    steps(1);
    EXPECT_EQ(runs, std::vector<int>{4});
    EXPECT_EQ(engine->tasks->length(), 1);  // the actor's task was dropped
}

TEST_F(TimedTaskTest, ARecycledActorsTaskNeverRuns) {
    auto a = newActor();
    Script::runLater(50, recorder(), a);
    steps(2);
    // 20 of the 50 ms have passed. The five further steps would go beyond the delay, yet the task
    // is removed without running.
    a->recycled = true;
    steps(5);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(engine->tasks->length(), 0);
}

TEST_F(TimedTaskTest, StoppingRepeatsInsideTheClosureEndsAPeriodicTask) {
    int count = 0;
    // The closure gets its own task as the first argument. Setting done in the first run does not
    // end the task, but clearing repeats in the second does, so five steps give two runs.
    Script::runPeriodically(10, Dynamic(runtime::fn([&](runtime::Args args) {
                                if (++count == 2) args[0].as<TimedTask>()->repeats = false;
                                args[0].as<TimedTask>()->done = true;  // overwritten after the run
                                return Dynamic();
                            })));
    steps(5);
    EXPECT_EQ(count, 2);
}

TEST_F(TimedTaskTest, AFailingTaskIsTracedAndDroppedAndTheOthersRun) {
    testsupport::TraceCapture trace;
    Script::runPeriodically(10, Dynamic(runtime::fn([](runtime::Args) -> Dynamic { throw runtime::ScriptError("bad task"); })));
    Script::runPeriodically(10, Dynamic(runtime::fn([](runtime::Args) -> Dynamic { throw std::runtime_error("worse"); })));
    Script::runPeriodically(10, recorder());
    // Two steps but only one trace per failing task: each was dropped after its first throw, and
    // the recorder behind them still ran both times.
    EXPECT_NO_THROW(steps(2));
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Error in timed task: bad task", "Error in timed task: worse"}));
    EXPECT_EQ(engine->tasks->length(), 1);
}

TEST_F(TimedTaskTest, WhateverATaskThrowsIsTracedAndTheStepGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        const char* line;
    };
    const Case cases[] = {
        {"an int", [] { throw 7; }, "Error in timed task: a value that is not an error was thrown"},
        {"a std::string", [] { throw std::string("lost the plot"); }, "Error in timed task: lost the plot"},
        {"a C string", [] { throw "no luck"; }, "Error in timed task: no luck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runs.clear();
        testsupport::TraceCapture trace;
        // The closure captures a copy of the thrower, so it does not depend on the loop's
        // reference.
        auto thrower = c.thrower;
        Script::runLater(10, Dynamic(runtime::fn([thrower](runtime::Args) -> Dynamic {
                             thrower();
                             return Dynamic();
                         })));
        Script::runLater(10, recorder());
        EXPECT_NO_THROW(steps(2));
        // The step number keeps rising from case to case, so the number of runs is compared and
        // not the step.
        EXPECT_EQ(runs.size(), 1u);
        EXPECT_EQ(trace.messages(), (std::vector<std::string>{c.line}));
        EXPECT_EQ(engine->tasks->length(), 0);
    }
    // An error that ends the run is not a task's to swallow.
    Script::runLater(10, Dynamic(runtime::fn([](runtime::Args) -> Dynamic { throw platform::FatalError("over"); })));
    // FatalError is let through by updateTasks(), unlike the throws above.
    EXPECT_THROW(steps(2), platform::FatalError);
}

TEST_F(TimedTaskTest, ATaskMarkedDoneFromOutsideLeavesBeforeItsNextUpdate) {
    Ref<TimedTask> t = Script::runLater(20, recorder());
    steps(1);
    // The task would have been due in step 2. Being done is looked at before time is counted, so
    // the closure does not run.
    t->done = true;
    steps(3);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(engine->tasks->length(), 0);
    Ref<TimedTask> u = Script::runLater(20, recorder());
    // Removal takes effect at once, with no step needed.
    engine->removeTask(u);
    EXPECT_EQ(engine->tasks->length(), 0);
}
