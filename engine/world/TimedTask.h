#pragma once
// A closure run once after a delay or again at an interval, counted in the
// engine's fixed steps; tied to an actor, it pauses with it and ends with it.

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Actor;

class TimedTask : public runtime::Object {
    RUNTIME_CLASS()
public:
    TimedTask(runtime::Dynamic toExecute, std::int32_t interval, bool repeats, runtime::Ref<Actor> actor);
    ~TimedTask() override;

    runtime::Dynamic toExecute;
    std::int32_t interval = 0;
    bool repeats = false;
    runtime::Ref<Actor> actor;
    std::int32_t timer = 0;
    bool done = false;
    double actorCreateTime = 0;

    // One step. A closure that fails is traced and ends the task.
    virtual void update(std::int32_t elapsed);
};

}  // namespace quarvel
