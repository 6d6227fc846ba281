// The by-name table of GameModel: its fields and statics, the shape and scene
// tables as live views; the factory, loadScenes and the readers, which take
// parsed XML elements, are answered by the game model's reader.
#include "engine/data/GameModel.h"

#include "engine/data/Scene.h"
#include "engine/data/ShapeViews.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/IntList.h"
#include "runtime/ContainerValues.h"
#include "runtime/IntMap.h"
#include "runtime/LiveTable.h"

namespace quarvel {

using runtime::Args;
using runtime::arg;
using runtime::ClassBuilder;
using runtime::Dynamic;
using runtime::intList;
using runtime::make;
using runtime::Ref;

namespace {

// Copies an id table into a new script map on each read. Ids become text keys, so 7 is found under
// "7", and changes to the returned map do not reach the model, though the objects in it are
// shared.
template <class T>
Dynamic modelMap(const std::map<std::int32_t, Ref<T>>& m) {
    auto out = make<runtime::Map>();
    for (const auto& [k, v] : m) out->set(std::to_string(k), Dynamic(v));
    return Dynamic(out);
}

// Shape id -> the pieces as view handles of the model's own.
Dynamic liveShapes(GameModel& m) {
    // The functions below capture this reference, so the model stays alive for as long as a script
    // holds the table, even after GameModel::reset.
    Ref<GameModel> self(&m);
    auto t = make<runtime::LiveTable>();
    t->get = [self](const Dynamic& key) -> Dynamic {
        const std::int32_t id = key.toInt();
        // Only number keys are accepted: the text "3" answers null here, unlike in the maps made
        // by modelMap, whose keys are text. An unknown id answers null as well.
        if (!key.isNumber() || !self->shapes.count(id)) return {};
        // The view holds the id and searches the table each time it is asked, instead of keeping a
        // pointer to the pieces. If the shape is removed after a script took the view, the search
        // yields null and not a dangling pointer.
        return Dynamic(shapeViews([self, id]() -> const std::vector<b2PolygonShape>* {
            auto it = self->shapes.find(id);
            return it == self->shapes.end() ? nullptr : &it->second;
        }));
    };
    // Keys are handed out as numbers, in the form the getter accepts, and in ascending order
    // because the table is a std::map.
    t->keys = [self] {
        std::vector<Dynamic> out;
        for (const auto& entry : self->shapes) out.emplace_back(entry.first);
        return out;
    };
    return Dynamic(t);
}

Dynamic liveScenes(GameModel& m) {
    Ref<GameModel> self(&m);
    using Scenes = std::map<std::int32_t, Ref<Scene>>;
    // The four functions give the live container, turn a script key into an id, wrap a scene for
    // scripts and turn a script value back into a scene. The first returns the address of the
    // model's own map, so no copy stands between script and model. The captured reference keeps
    // that address valid.
    return Dynamic(runtime::liveTable<Scenes>(
        [self] { return &self->scenes; }, [](const Dynamic& k) { return k.toInt(); },
        [](const Ref<Scene>& s) { return Dynamic(s); }, [](const Dynamic& v) { return v.as<Scene>(); }));
}

// A reading member answered by the reader (`model` null for the factory and the statics).
Dynamic viaReader(GameModel* model, std::string_view member, Args a) {
    // Without a reader the script gets an error that names the member, such as
    // "GameModel.readShapes: no reader is installed", instead of a call through a null pointer.
    if (!GameModel::reading.byName)
        throw runtime::ScriptError("GameModel." + std::string(member) + ": no reader is installed");
    return GameModel::reading.byName(model, member, a);
}

// Adapts one member name to the signature the method table expects. Only the pointer to the name
// is captured, not the text, so the name must outlive the table; string literals, as used below,
// do.
std::function<Dynamic(GameModel&, Args)> readerMethod(const char* member) {
    return [member](GameModel& m, Args a) { return viaReader(&m, member, a); };
}

}  // namespace

const runtime::ClassInfo& GameModel::staticClass() {
    // Single values are bound directly to the members, while containers are computed at each read.
    // Of those, shapes and scenes are live tables over the model, but atlases, autotileFormats and
    // groupsCollidesWith are rebuilt as new maps, so edits to those three maps are lost. Reading
    // the static instance gives null when no model has been read yet, whereas calling get reads
    // one.
    static const runtime::ClassInfo& info = runtime::define<GameModel>(
        "com.quarvel.models.GameModel", &Object::staticClass(), [](ClassBuilder<GameModel>& b) {
            // By name from the root element of game.xml.
            b.factory([](Args a) -> Ref<runtime::Object> { return viaReader(nullptr, "new", a).as<GameModel>(); })
                .field("name", &GameModel::name)
                .field("width", &GameModel::width)
                .field("height", &GameModel::height)
                .field("actualWidth", &GameModel::actualWidth)
                .field("actualHeight", &GameModel::actualHeight)
                .field("scale", &GameModel::scale)
                .field("defaultSceneID", &GameModel::defaultSceneID)
                .computedField("groups", [](GameModel& m) { return Dynamic(runtime::arrayOf(m.groups)); })
                .computedField("collisionGroups",
                               [](GameModel& m) { return Dynamic(runtime::arrayOf(m.collisionGroups)); })
                .computedField("groupsCollidesWith",
                               [](GameModel& m) {
                                   // Group ids become text keys here too, so the partners of the
                                   // regions, id -2, are found under "-2".
                                   auto out = make<runtime::Map>();
                                   for (const auto& [k, v] : m.groupsCollidesWith) out->set(std::to_string(k), intList(v));
                                   return Dynamic(out);
                               })
                .field("gameAttributes", &GameModel::gameAttributes)
                .computedField("shapes", liveShapes)
                .computedField("atlases", [](GameModel& m) { return modelMap(m.atlases); })
                .computedField("scenes", liveScenes)
                .computedField("autotileFormats", [](GameModel& m) { return modelMap(m.autotileFormats); })
                .method("loadScenes", 0, readerMethod("loadScenes"))
                .method("readScenes", 1, readerMethod("readScenes"))
                .method("readShapes", 1, readerMethod("readShapes"))
                .method("readAtlases", 1, readerMethod("readAtlases"))
                .method("readAutotileFormats", 1, readerMethod("readAutotileFormats"))
                .method("readGroups", 1, readerMethod("readGroups"))
                .method("readCollisionGroups", 1, readerMethod("readCollisionGroups"))
                .method("readPoint", 1, readerMethod("readPoint"))
                .staticFunction("readGameAttributes", 1,
                                [](Args a) { return viaReader(nullptr, "readGameAttributes", a); })
                .staticVar("INHERIT_ID", &GameModel::INHERIT_ID)
                .staticVar("REGION_ID", &GameModel::REGION_ID)
                .staticVar("PLAYER_ID", &GameModel::PLAYER_ID)
                .staticVar("TERRAIN_ID", &GameModel::TERRAIN_ID)
                .staticVar("DOODAD_ID", &GameModel::DOODAD_ID)
                .staticVar("ACTOR_ID", &GameModel::ACTOR_ID)
                .staticValue("instance", [] { return Dynamic(GameModel::instance); })
                .staticValue("collisionMap",
                             [] {
                                 // Builds a nested array from the static matrix, so writing to a
                                 // cell of it changes no collision. Rows and columns are group
                                 // ids: the cell at row 2, column 3 says whether groups 2 and 3
                                 // collide. Before buildCollisionMatrix has run the result has no
                                 // rows.
                                 auto rows = make<runtime::Array>();
                                 for (const auto& r : GameModel::collisionMap) {
                                     auto cells = make<runtime::Array>();
                                     for (bool cell : r) cells->push(cell);
                                     rows->push(Dynamic(cells));
                                 }
                                 return Dynamic(rows);
                             })
                .staticFunction("get", 0, [](Args) { return Dynamic(Ref<GameModel>(GameModel::get())); });
        });
    return info;
}

}  // namespace quarvel
