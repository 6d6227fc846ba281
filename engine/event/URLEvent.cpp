/*
 * Registers the URL completion event with the runtime, with read-only fields and no constructor
 * entry.
 */
#include "engine/event/URLEvent.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& URLEvent::staticClass() {
    using B = runtime::ClassBuilder<URLEvent>;
    static const runtime::ClassInfo& info = runtime::define<URLEvent>(
        "com.quarvel.event.URLEvent", &runtime::Object::staticClass(), [](B& b) {
            // `target` is computed from the event's own address on each read, so the event stores
            // no reference to itself.
            b.readOnlyField("type", &URLEvent::type)
                .readOnlyField("data", &URLEvent::data)
                .readOnlyField("status", &URLEvent::status)
                .computedField("target", [](URLEvent& e) { return runtime::Dynamic(&e); });
        });
    return info;
}

}  // namespace quarvel
