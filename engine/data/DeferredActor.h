#pragma once
// An actor to create once the next scene has loaded.

#include <cstdint>

#include "engine/data/ActorType.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class DeferredActor : public runtime::Object {
    RUNTIME_CLASS()
public:
    DeferredActor(runtime::Ref<ActorType> type, double x, double y, std::int32_t layer)
        : type(std::move(type)), x(x), y(y), layer(layer) {}

    runtime::Ref<ActorType> type;
    double x = 0;  // scene pixels
    double y = 0;
    // The layer choice, handed on to actor creation unchanged.
    std::int32_t layer = 0;
};

}  // namespace quarvel
