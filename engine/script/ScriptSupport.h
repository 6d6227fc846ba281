#pragma once
// What the files of Script's statics share: the engine and the resource
// database as the statics reach them, resources checked for their kind, and
// layer references resolved with one trace line when they name no layer.

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Layer;

namespace scriptsupport {

// The engine of the run, or null.
runtime::Ref<Engine> engine();
// The resource database, or null (traced) when the game data cannot be read.
Data* data();
// The resource of that id when it is of the kind; null when there is none,
// and null with the trace line "<caller>: resource <id> is not a <kind>" when
// it is of another kind.
runtime::Ref<Resource> resourceOfKind(std::int32_t id, const runtime::ClassInfo& kind, const char* caller);
template <class T>
runtime::Ref<T> resourceAs(std::int32_t id, const char* caller) {
    return runtime::cast<T>(resourceOfKind(id, T::staticClass(), caller));
}
// The layer of a reference, or null with the trace line "<caller>: no layer <ref>".
runtime::Ref<RegularLayer> layerOrTrace(std::int32_t refType, const std::string& ref, const char* caller);
// "layer id 3" / "layer \"Front\"", for trace lines.
std::string describeLayerRef(std::int32_t refType, const std::string& ref);

}  // namespace scriptsupport
}  // namespace quarvel
