// Scene by name: its description's fields, the placement tables as integer
// maps and lists, the working shape list as shape views, load and unload,
// and the readers, which take parsed XML elements (and the tile file's bytes).
#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include "engine/data/Scene.h"
#include "engine/data/ShapeViews.h"
#include "engine/io/XmlElement.h"
#include "engine/layers/RegularLayer.h"
#include "engine/layers/TileLayer.h"
#include "platform/geom/Point.h"
#include "platform/system/ByteArray.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Copies the table into a new integer map, so a script that adds or removes keys in the result
// leaves the scene's own table as it was.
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

// Null becomes an empty map, so callers can pass the pointer of a table untested. A key that is
// already copied is skipped, so one listed twice by keys() is set once. Since the keys come from
// the table itself, the pointer from get is used without a test.
template <class V>
Ref<runtime::IntMap> tableOf(const runtime::IntHashTable<V>* t) {
    auto out = make<runtime::IntMap>();
    if (t)
        for (std::int32_t k : t->keys())
            if (out->entries.count(k) == 0) out->set(k, Dynamic(*t->get(k)));
    return out;
}

// A piece of points by name (objects with x and y).
std::vector<PolyPoint> pointsArg(const Dynamic& v) {
    std::vector<PolyPoint> out;
    // An argument that is not a list gives no points, and an entry that is not a Point is skipped,
    // so the result can be shorter than the list.
    if (const Ref<runtime::Array> list = v.asArray())
        for (const Dynamic& p : list->items)
            if (const Ref<platform::Point> point = p.as<platform::Point>()) out.push_back({point->x, point->y});
    return out;
}

// The bytes of a byte array argument, at most `length` of them when given.
std::span<const std::uint8_t> bytesArg(const Dynamic& v, const Dynamic& length) {
    // The span returned points into this array and owns nothing. The local reference ends with the
    // function, so the caller's argument has to keep the array alive while the bytes are read.
    const Ref<platform::ByteArray> bytes = v.as<platform::ByteArray>();
    if (!bytes) return {};
    std::span<const std::uint8_t> all(bytes->bytes);
    // No length, or a negative one, means the whole array; the sign is tested before the cast
    // below, which would turn -1 into a huge size. A length of 100 on a 40 byte array gives 40
    // bytes, and 0 gives none.
    if (length.isNull() || length.toInt() < 0) return all;
    return all.first(std::min(all.size(), static_cast<std::size_t>(length.toInt())));
}

// A reader of one element, by name: null without a live element.
template <class R>
std::function<Dynamic(Scene&, runtime::Args)> oneReader(R (Scene::*read)(xml::Node)) {
    // Captures just the member pointer; the scene comes in with the call, so one wrapper serves
    // any scene.
    return [read](Scene& s, runtime::Args a) -> Dynamic {
        xml::Node e = elementArg(runtime::arg(a, 0));
        return e ? Dynamic((s.*read)(e)) : Dynamic();
    };
}

template <class V>
std::function<Dynamic(Scene&, runtime::Args)> mapReader(
    std::map<std::int32_t, V> (Scene::*read)(const std::vector<xml::Node>&)) {
    // Chains three steps: argument to element list, list to the reader's ordered map, and that map
    // to an integer map with the same keys.
    return [read](Scene& s, runtime::Args a) {
        return Dynamic(intMapOf((s.*read)(elementListArg(runtime::arg(a, 0)))));
    };
}

}  // namespace

const runtime::ClassInfo& Scene::staticClass() {
    using B = runtime::ClassBuilder<Scene>;
    using S = Scene;
    static const runtime::ClassInfo& info =
        runtime::define<Scene>("com.quarvel.models.Scene", &Object::staticClass(), [](B& b) {
            // Computed fields below convert their table anew whenever the getter runs, so entries
            // a script adds to such a container do not reach the scene. shapeList differs: it
            // gives views onto the scene's own list.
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
                                   // Null here tells a scene without a layer table from one whose
                                   // table is empty; tableOf would give an empty map for both.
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
                .computedField("shapeList",
                               [](S& s) {
                                   // The closure holds a reference, which keeps the scene alive
                                   // for as long as the closure exists, and it returns the list's
                                   // address rather than a copy, so the views can follow later
                                   // changes to the list.
                                   Ref<S> self(&s);
                                   return Dynamic(shapeViews([self] { return &self->shapeList; }));
                               })
                .field("currX", &S::currX)
                .field("currY", &S::currY)
                .field("currW", &S::currW)
                .field("currH", &S::currH)
                .staticValue("MAX_VERTICES", [] { return Dynamic(MAX_VERTICES); })
                .method("load", &S::load)
                .method("unload", &S::unload)
                .method("getID", &S::getID)
                .method("readRegions", 1, mapReader(&S::readRegions))
                .method("readRegion", 1, oneReader(&S::readRegion))
                .method("addPolygonRegion", 1,
                        [](S& s, runtime::Args a) {
                            s.addPolygonRegion(pointsArg(runtime::arg(a, 0)));
                            return Dynamic();
                        })
                .method("addPolygonTerrain", 1,
                        [](S& s, runtime::Args a) {
                            s.addPolygonTerrain(pointsArg(runtime::arg(a, 0)));
                            return Dynamic();
                        })
                .method("readTerrainRegions", 1, mapReader(&S::readTerrainRegions))
                .method("readTerrainRegion", 1, oneReader(&S::readTerrainRegion))
                .method("readJoints", 1, mapReader(&S::readJoints))
                .method("readJoint", 1, oneReader(&S::readJoint))
                // The tile layers are an integer map of TileLayer (null: none).
                .method("readAllLayers", 2,
                        [](S& s, runtime::Args a) {
                            // The keys have to be layer IDs, as the reader looks up a layer's
                            // cells by the id of its element. Values that are not tile layers are
                            // dropped, and a null argument leaves the table empty.
                            TileLayerTable tileLayers;
                            if (const Ref<runtime::IntMap> given = runtime::arg(a, 1).as<runtime::IntMap>())
                                for (const auto& [k, v] : given->entries)
                                    if (Ref<TileLayer> layer = v.as<TileLayer>()) tileLayers.set(k, layer);
                            // The table returned is a temporary that lasts to the end of this
                            // statement, so tableOf copies it before it is freed.
                            return Dynamic(tableOf(s.readAllLayers(elementListArg(runtime::arg(a, 0)), tileLayers).get()));
                        })
                .method("readRawLayers", 2,
                        [](S& s, runtime::Args a) {
                            // The null length asks for all the bytes: here the second argument is
                            // the layer count, while readRawLayer below takes a byte length in
                            // that place.
                            return Dynamic(tableOf(
                                s.readRawLayers(bytesArg(runtime::arg(a, 0), Dynamic()), runtime::arg(a, 1).toInt()).get()));
                        })
                .method("readRawLayer", 2,
                        [](S& s, runtime::Args a) {
                            return Dynamic(s.readRawLayer(bytesArg(runtime::arg(a, 0), runtime::arg(a, 1))));
                        })
                .method("readAtlases", 1,
                        [](S& s, runtime::Args a) -> Dynamic {
                            xml::Node e = elementArg(runtime::arg(a, 0));
                            return e ? Dynamic(arrayOf(s.readAtlases(e))) : Dynamic();
                        })
                .method("readWireframes", 1,
                        [](S& s, runtime::Args a) {
                            return Dynamic(arrayOf(s.readWireframes(elementListArg(runtime::arg(a, 0)))));
                        })
                .method("readActors", 1, mapReader(&S::readActors))
                .method("readActorInstance", 1, oneReader(&S::readActorInstance));
        });
    return info;
}

}  // namespace quarvel
