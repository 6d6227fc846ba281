// Scene by name: its description's fields, the placement tables as integer
// maps and lists, load and unload.
#include <map>
#include <vector>

#include "engine/data/Scene.h"
#include "engine/layers/RegularLayer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

template <class V>
Ref<runtime::IntMap> intMapOf(const std::map<std::int32_t, V>& m) {
    auto out = make<runtime::IntMap>();
    for (const auto& [k, v] : m) out->set(k, Dynamic(v));
    return out;
}

template <class V>
Ref<runtime::Array> arrayOf(const std::vector<V>& list) {
    auto out = make<runtime::Array>();
    for (const auto& v : list) out->push(Dynamic(v));
    return out;
}

}  // namespace

const runtime::ClassInfo& Scene::staticClass() {
    using B = runtime::ClassBuilder<Scene>;
    using S = Scene;
    static const runtime::ClassInfo& info =
        runtime::define<Scene>("com.quarvel.models.Scene", &Object::staticClass(), [](B& b) {
            b.constructor<std::int32_t, std::string>()
                .field("ID", &S::ID)
                .field("name", &S::name)
                .field("sceneWidth", &S::sceneWidth)
                .field("sceneHeight", &S::sceneHeight)
                .field("tileWidth", &S::tileWidth)
                .field("tileHeight", &S::tileHeight)
                .field("gravityX", &S::gravityX)
                .field("gravityY", &S::gravityY)
                .field("eventID", &S::eventID)
                .field("colorBackground", &S::colorBackground)
                .computedField("layers",
                               [](S& s) -> Dynamic {
                                   if (!s.layers) return {};
                                   auto out = make<runtime::IntMap>();
                                   for (std::int32_t k : s.layers->keys())
                                       if (out->entries.count(k) == 0) out->set(k, Dynamic(*s.layers->get(k)));
                                   return Dynamic(out);
                               })
                .computedField("actors", [](S& s) { return Dynamic(intMapOf(s.actors)); })
                .field("behaviorValues", &S::behaviorValues)
                .computedField("atlases", [](S& s) { return Dynamic(arrayOf(s.atlases)); })
                .field("retainsAtlases", &S::retainsAtlases)
                .computedField("wireframes", [](S& s) { return Dynamic(arrayOf(s.wireframes)); })
                .computedField("joints", [](S& s) { return Dynamic(intMapOf(s.joints)); })
                .computedField("regions", [](S& s) { return Dynamic(intMapOf(s.regions)); })
                .computedField("terrainRegions", [](S& s) { return Dynamic(intMapOf(s.terrainRegions)); })
                .computedField("animatedTiles", [](S& s) { return Dynamic(arrayOf(s.animatedTiles)); })
                .field("currX", &S::currX)
                .field("currY", &S::currY)
                .field("currW", &S::currW)
                .field("currH", &S::currH)
                .staticValue("MAX_VERTICES", [] { return Dynamic(MAX_VERTICES); })
                .method("load", &S::load)
                .method("unload", &S::unload)
                .method("getID", &S::getID);
        });
    return info;
}

}  // namespace quarvel
