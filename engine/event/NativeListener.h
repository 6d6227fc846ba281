#pragma once
// A script's interest in one kind of native-service event: the family
// (EventMaster::TYPE_ADS, TYPE_GAMECENTER or TYPE_KEYBOARD), the event type and
// the closure to call. Registered ones wait in Engine::nativeListeners.

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class EventMaster;

class NativeListener : public runtime::Object {
    RUNTIME_CLASS()
public:
    NativeListener(std::int32_t metaType, std::int32_t type, runtime::Dynamic fn)
        : metaType(metaType), type(type), fn(std::move(fn)) {}

    std::int32_t metaType;
    std::int32_t type;
    runtime::Dynamic fn;

    // Calls fn for each queued event of this family and type, in queue order:
    // without arguments for ads, with the event's data1 otherwise. What fn
    // throws is traced and the next event goes on.
    virtual void checkEvents(const runtime::Ref<EventMaster>& events);
};

}  // namespace quarvel
