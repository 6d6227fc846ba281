/*
 * Counts a task's time down and calls its closure when the time is up. The task does not remove
 * itself from any list: it raises done, and whoever steps it has to act on that flag.
 */
#include "engine/world/TimedTask.h"

#include <exception>

#include "engine/run/RunValues.h"
#include "engine/world/Actor.h"
#include "platform/core/FatalError.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// The timer starts at the full interval, so a repeating task also waits one interval before its
// first run.
TimedTask::TimedTask(Dynamic toExecute, std::int32_t interval, bool repeats, Ref<Actor> actor)
    : toExecute(std::move(toExecute)), interval(interval), repeats(repeats), actor(std::move(actor)), timer(interval) {}

TimedTask::~TimedTask() = default;

void TimedTask::update(std::int32_t elapsed) {
    // Tested before the pauses, so a task whose actor has died ends even while the game is paused.
    if (actor && !actor->isAlive()) {
        done = true;
        return;
    }
    // The global pause holds back only tasks without an actor; a task with one follows that
    // actor's own pause. Time spent paused is not counted.
    if (!actor && RunValues::paused) return;
    if (actor && actor->isPaused()) return;
    timer -= elapsed;
    if (timer > 0) return;
    try {
        // The closure receives the task itself and so can read or change its fields.
        toExecute({Dynamic(Ref<TimedTask>(this))});
    } catch (const runtime::ScriptError& e) {
        QTRACE("Error in timed task: " + e.text());
        done = true;
        return;
    } catch (const platform::FatalError&) {
        // Passed on to the caller, whereas the other failures caught here are traced and end only
        // this task.
        throw;
    } catch (const std::exception& e) {
        QTRACE(std::string("Error in timed task: ") + e.what());
        done = true;
        return;
    } catch (const std::string& text) {
        QTRACE("Error in timed task: " + text);
        done = true;
        return;
    } catch (const char* text) {
        QTRACE(std::string("Error in timed task: ") + (text ? text : ""));
        done = true;
        return;
    } catch (...) {
        QTRACE("Error in timed task: a value that is not an error was thrown");
        done = true;
        return;
    }
    done = !repeats;
    // Adding the interval, not resetting to it, carries the overshoot over: with 4 left, a step of
    // 10 gives -6, and an interval of 100 then leaves 94. One call runs the closure at most once.
    if (repeats) timer += interval;
}

const runtime::ClassInfo& TimedTask::staticClass() {
    using B = runtime::ClassBuilder<TimedTask>;
    static const runtime::ClassInfo& info =
        runtime::define<TimedTask>("com.quarvel.behavior.TimedTask", &Object::staticClass(), [](B& b) {
            b.constructor<Dynamic, std::int32_t, bool, Ref<Actor>>()
                .field("toExecute", &TimedTask::toExecute)
                .field("interval", &TimedTask::interval)
                .field("repeats", &TimedTask::repeats)
                .field("actor", &TimedTask::actor)
                .field("timer", &TimedTask::timer)
                .field("done", &TimedTask::done)
                .field("actorCreateTime", &TimedTask::actorCreateTime)
                .method("update", &TimedTask::update);
        });
    return info;
}

}  // namespace quarvel
