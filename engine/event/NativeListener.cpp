/*
 * Delivers queued native-service events to one script closure. A pass takes the list of its family
 * from the event table, keeps the records of its type and calls the closure for each. It removes
 * nothing from the queue, so a record is delivered again on the next pass unless the table was
 * cleared in between.
 */
#include "engine/event/NativeListener.h"

#include <exception>

#include "engine/event/EventMaster.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

void NativeListener::checkEvents(const Ref<EventMaster>& events) {
    if (!events || !events->eventTable) return;
    Ref<runtime::Array> list = events->eventTable->get(metaType).asArray();
    if (!list) return;
    // A copy: a listener that queues or clears events does not disturb this pass.
    const std::vector<Dynamic> queued = list->items;
    for (const Dynamic& e : queued) {
        // Records are read by field name, so an object of another class with a matching `type` is
        // delivered too.
        if (!e.isObject()) continue;
        if (runtime::reflect::getField(e.objectValue(), "type").toInt() != type) continue;
        try {
            if (metaType == EventMaster::TYPE_ADS) fn({});
            else fn({runtime::reflect::getField(e.objectValue(), "data1")});
        } catch (const runtime::ScriptError& err) {
            QTRACE(err.text());
        } catch (const std::exception& err) {
            QTRACE(err.what());
        }
    }
}

const runtime::ClassInfo& NativeListener::staticClass() {
    using B = runtime::ClassBuilder<NativeListener>;
    // The local static makes the registration run once, on the first call.
    static const runtime::ClassInfo& info = runtime::define<NativeListener>(
        "com.quarvel.event.NativeListener", &runtime::Object::staticClass(), [](B& b) {
            b.constructor<std::int32_t, std::int32_t, Dynamic>()
                .field("metaType", &NativeListener::metaType)
                .field("type", &NativeListener::type)
                .field("fn", &NativeListener::fn)
                .method("checkEvents", &NativeListener::checkEvents, {}, runtime::CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
