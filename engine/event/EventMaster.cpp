/*
 * Collects events in four lists, one per kind, kept in a table that is also open to access by
 * name. The add methods append to the list of their kind, and clear() empties the lists without
 * replacing them, so whoever holds a list sees it emptied. Since the table can be swapped from
 * outside, both paths check what they find in it before use.
 */
#include "engine/event/EventMaster.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

// These are the keys of eventTable and must differ, or two kinds would share a list. They can be
// changed by name, and the code reads their current values.
std::int32_t EventMaster::TYPE_ADS = 1;
std::int32_t EventMaster::TYPE_PURCHASES = 2;
std::int32_t EventMaster::TYPE_GAMECENTER = 3;
std::int32_t EventMaster::TYPE_KEYBOARD = 4;

EventMaster::EventMaster() : eventTable(runtime::make<runtime::IntMap>()) {
    for (std::int32_t kind : {TYPE_ADS, TYPE_PURCHASES, TYPE_GAMECENTER, TYPE_KEYBOARD})
        eventTable->set(kind, Dynamic(runtime::make<Array>()));
}

void EventMaster::add(std::int32_t kind, const Dynamic& e) {
    // The table can be replaced by name: a kind without a list gets one.
    Ref<Array> list = eventTable ? eventTable->get(kind).asArray() : nullptr;
    // Also true when the entry is something other than an array; the new list then takes its
    // place.
    if (!list) {
        if (!eventTable) eventTable = runtime::make<runtime::IntMap>();
        list = runtime::make<Array>();
        eventTable->set(kind, Dynamic(list));
    }
    list->push(e);
}

void EventMaster::addAdEvent(const Dynamic& e) { add(TYPE_ADS, e); }
void EventMaster::addPurchaseEvent(const Dynamic& e) { add(TYPE_PURCHASES, e); }
void EventMaster::addGameCenterEvent(const Dynamic& e) { add(TYPE_GAMECENTER, e); }
void EventMaster::addKeyboardEvent(const Dynamic& e) { add(TYPE_KEYBOARD, e); }

void EventMaster::clear() {
    // The field can be set to null by name; there is nothing to empty then.
    if (!eventTable) return;
    for (std::int32_t kind : {TYPE_ADS, TYPE_PURCHASES, TYPE_GAMECENTER, TYPE_KEYBOARD}) {
        Dynamic list = eventTable->get(kind);
        if (!list.isObject()) continue;  // a kind the replaced table lacks
        // By name, so that any list object works and stays in the table.
        Dynamic length = runtime::reflect::getField(list.objectValue(), "length");
        // Removes length entries from index 0: a list of three events gets splice(0, 3).
        std::vector<Dynamic> args{Dynamic(0), length};
        // Caught inside the loop, so a list whose splice raises a script error is traced and the
        // remaining kinds are still emptied.
        try {
            runtime::reflect::callMethod(list.objectValue(), "splice", args);
        } catch (const runtime::ScriptError& err) {
            QTRACE("EventMaster.clear: " + err.text());
        }
    }
}

const runtime::ClassInfo& EventMaster::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<EventMaster>(
        "com.quarvel.event.EventMaster", &runtime::Object::staticClass(), [](runtime::ClassBuilder<EventMaster>& b) {
            b.constructor<>()
                .field("eventTable", &EventMaster::eventTable)
                .method("addAdEvent", &EventMaster::addAdEvent)
                .method("addPurchaseEvent", &EventMaster::addPurchaseEvent)
                .method("addGameCenterEvent", &EventMaster::addGameCenterEvent)
                .method("addKeyboardEvent", &EventMaster::addKeyboardEvent)
                .method("clear", &EventMaster::clear)
                .staticVar("TYPE_ADS", &EventMaster::TYPE_ADS)
                .staticVar("TYPE_PURCHASES", &EventMaster::TYPE_PURCHASES)
                .staticVar("TYPE_GAMECENTER", &EventMaster::TYPE_GAMECENTER)
                .staticVar("TYPE_KEYBOARD", &EventMaster::TYPE_KEYBOARD);
        });
    return info;
}

}  // namespace quarvel
