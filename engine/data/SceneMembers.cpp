// Scene by name: its description's fields, the placement tables as integer
// maps and lists, the working shape list as shape views, load and unload; the
// readers, which take parsed XML elements (and the tile file's bytes), and the
// layer table are answered by the scene's reader.
#include <map>
#include <string>
#include <vector>

#include "engine/data/Scene.h"
#include "engine/data/ShapeViews.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Dynamic.h"
#include "runtime/ContainerValues.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// A reading member answered by the reader.
std::function<Dynamic(Scene&, runtime::Args)> viaReader(const char* member) {
    // The reader is looked up when the member is called, not when it is registered, so the class
    // can be registered before a reader is installed, and a reader installed later is used from
    // then on. The lambda keeps the bare `member` pointer without copying the text, so callers
    // must pass a string that lives as long as the registration; the string literals used below
    // do.
    return [member](Scene& s, runtime::Args a) {
        if (!Scene::reading.byName) throw runtime::ScriptError("Scene." + std::string(member) + ": no reader is installed");
        return Scene::reading.byName(s, member, a);
    };
}

}  // namespace

// Members follow one of three routes. Values that already suit access by name, including
// `behaviorValues`, which is a runtime map, are bound straight to the C++ member. The standard
// containers are converted by a getter each time they are asked for and are given no setter here,
// so a table cannot be assigned as a whole by name. The reading members go through viaReader(),
// which passes on the name it was given; a name registered here must therefore be one that the
// reader's byName function answers.
const runtime::ClassInfo& Scene::staticClass() {
    using B = runtime::ClassBuilder<Scene>;
    using S = Scene;
    // The static reference is initialised on the first call, so define() runs once and later calls
    // return the same class record.
    static const runtime::ClassInfo& info =
        runtime::define<Scene>("com.quarvel.models.Scene", &Object::staticClass(), [](B& b) {
            // A scene cannot be made by name without its id and name, because the class has no
            // default constructor. Since load() and unload() are virtual, calling them through
            // these member pointers still reaches an override in a derived class.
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
                               [](S& s) { return Scene::reading.layerTable ? Scene::reading.layerTable(s) : Dynamic(); })
                .computedField("actors", [](S& s) { return Dynamic(runtime::intMapOf(s.actors)); })
                .field("behaviorValues", &S::behaviorValues)
                .computedField("atlases", [](S& s) { return Dynamic(runtime::arrayOf(s.atlases)); })
                .field("retainsAtlases", &S::retainsAtlases)
                .computedField("wireframes", [](S& s) { return Dynamic(runtime::arrayOf(s.wireframes)); })
                .computedField("joints", [](S& s) { return Dynamic(runtime::intMapOf(s.joints)); })
                .computedField("regions", [](S& s) { return Dynamic(runtime::intMapOf(s.regions)); })
                .computedField("terrainRegions", [](S& s) { return Dynamic(runtime::intMapOf(s.terrainRegions)); })
                .computedField("animatedTiles", [](S& s) { return Dynamic(runtime::arrayOf(s.animatedTiles)); })
                .computedField("shapeList",
                               [](S& s) {
                                   // The getter's `s` is a reference that ends with this call,
                                   // while the views keep the lambda and run it later, so the
                                   // lambda captures a Ref. Each use reads shapeList afresh: a
                                   // view made for index 2 finds nothing once the list has shrunk
                                   // to two shapes, and finds the new third shape after it has
                                   // been refilled.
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
                .method("readRegions", 1, viaReader("readRegions"))
                .method("readRegion", 1, viaReader("readRegion"))
                .method("addPolygonRegion", 1, viaReader("addPolygonRegion"))
                .method("addPolygonTerrain", 1, viaReader("addPolygonTerrain"))
                .method("readTerrainRegions", 1, viaReader("readTerrainRegions"))
                .method("readTerrainRegion", 1, viaReader("readTerrainRegion"))
                .method("readJoints", 1, viaReader("readJoints"))
                .method("readJoint", 1, viaReader("readJoint"))
                // The tile layers are an integer map of TileLayer (null: none).
                .method("readAllLayers", 2, viaReader("readAllLayers"))
                .method("readRawLayers", 2, viaReader("readRawLayers"))
                .method("readRawLayer", 2, viaReader("readRawLayer"))
                .method("readAtlases", 1, viaReader("readAtlases"))
                .method("readWireframes", 1, viaReader("readWireframes"))
                .method("readActors", 1, viaReader("readActors"))
                .method("readActorInstance", 1, viaReader("readActorInstance"));
        });
    return info;
}

}  // namespace quarvel
