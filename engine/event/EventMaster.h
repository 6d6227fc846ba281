#pragma once
// The queue of events from native platform services: one list per kind
// (advertising, purchases, game-centre services, the on-screen keyboard).
// Producers append records; native listeners read the list of their kind.
// Nothing on this platform produces such events; scripts reach the queue by name
// through Engine.events.

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace quarvel {

class EventMaster : public runtime::Object {
    RUNTIME_CLASS()
public:
    static std::int32_t TYPE_ADS;
    static std::int32_t TYPE_PURCHASES;
    static std::int32_t TYPE_GAMECENTER;
    static std::int32_t TYPE_KEYBOARD;

    // Kind -> list of pending records, oldest first.
    runtime::Ref<runtime::IntMap> eventTable;

    // Four empty lists, made in the order ads, purchases, game centre, keyboard.
    EventMaster();

    virtual void addAdEvent(const runtime::Dynamic& e);
    virtual void addPurchaseEvent(const runtime::Dynamic& e);
    virtual void addGameCenterEvent(const runtime::Dynamic& e);
    virtual void addKeyboardEvent(const runtime::Dynamic& e);
    // Empties the four lists in place: the same list objects stay in the table.
    virtual void clear();

private:
    void add(std::int32_t kind, const runtime::Dynamic& e);
};

}  // namespace quarvel
