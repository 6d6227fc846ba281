/*
 * Reaches the engine, the resource database and the layers for Script's statics, and turns a
 * failed lookup into null so that callers need just one test. Resource lookups go through data()
 * and then check the class; layer lookups go through engine(). A missing resource stays silent,
 * but a wrong kind or an unknown layer is traced with the caller's name.
 */
#include "engine/script/ScriptSupport.h"

#include "engine/script/Script.h"
#include "engine/layers/RegularLayer.h"
#include "runtime/Error.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel::scriptsupport {

using runtime::Ref;

Ref<Engine> engine() { return Script::engine ? Script::engine : Engine::engine; }

Data* data() {
    // Data::get is tried just while no instance exists, so after a failure the next call tries
    // again.
    if (Data::instance) return Data::instance.get();
    try {
        return Data::get();
    } catch (const runtime::ScriptError& e) {
        QTRACE(e.text());
        return nullptr;
    }
}

Ref<Resource> resourceOfKind(std::int32_t id, const runtime::ClassInfo& kind, const char* caller) {
    Data* d = data();
    Ref<Resource> r = d ? d->resource(id) : nullptr;
    if (!r) return nullptr;
    if (!r->classInfo().isSubclassOf(kind)) {
        QTRACE(std::string(caller) + ": resource " + runtime::numberToString(id) + " is not a " + kind.name());
        return nullptr;
    }
    return r;
}

std::string describeLayerRef(std::int32_t refType, const std::string& ref) {
    return refType == 0 ? "layer id " + ref : "layer \"" + ref + "\"";
}

Ref<RegularLayer> layerOrTrace(std::int32_t refType, const std::string& ref, const char* caller) {
    Ref<Engine> e = engine();
    Ref<RegularLayer> layer = e ? e->layers().getLayer(refType, ref) : nullptr;
    if (!layer) QTRACE(std::string(caller) + ": no " + describeLayerRef(refType, ref));
    return layer;
}

}  // namespace quarvel::scriptsupport
