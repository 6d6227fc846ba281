// The by-name table of GameModel: its fields and statics, the shape and scene
// tables as live views, and the readers, which take parsed XML elements.
#include "engine/data/GameModel.h"

#include "engine/data/Scene.h"
#include "engine/data/ShapeViews.h"
#include "engine/io/XmlElement.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"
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

// Builds a new array on each call: adding or removing entries in it does not reach the model, but
// the entries are the model's own objects.
template <class T>
Dynamic modelList(const std::vector<Ref<T>>& v) {
    auto a = make<runtime::Array>();
    for (const auto& r : v) a->push(Dynamic(r));
    return Dynamic(a);
}

// Keys become decimal text, so id 7 is found under "7". Used for the model's fields, while the
// results of the by-name readers keep integer keys through modelIntMap.
template <class T>
Dynamic modelMap(const std::map<std::int32_t, Ref<T>>& m) {
    auto out = make<runtime::Map>();
    for (const auto& [k, v] : m) out->set(std::to_string(k), Dynamic(v));
    return Dynamic(out);
}

// Counterpart of modelMap with integer keys; the map is new on every call and shares its values
// with the source.
template <class T>
Dynamic modelIntMap(const std::map<std::int32_t, Ref<T>>& m) {
    auto out = make<runtime::IntMap>();
    for (const auto& [k, v] : m) out->set(k, Dynamic(v));
    return Dynamic(out);
}

// Shape id -> the pieces as view handles of the model's own.
Dynamic liveShapes(GameModel& m) {
    // The closures below hold this reference, which keeps the model alive for as long as a script
    // holds the table.
    Ref<GameModel> self(&m);
    // Only get and keys are supplied here, both reading the model's map at the time of the call,
    // so shapes that change later are seen without fetching the field again.
    auto t = make<runtime::LiveTable>();
    t->get = [self](const Dynamic& key) -> Dynamic {
        const std::int32_t id = key.toInt();
        // A key that is not a number is refused even if toInt yields an existing id from it, and
        // an unknown id gives null.
        if (!key.isNumber() || !self->shapes.count(id)) return {};
        // The views receive a lookup and not a pointer to the vector. Each use searches the map
        // again, so a shape that has since been removed shows up as a null pointer instead of a
        // dangling one.
        return Dynamic(shapeViews([self, id]() -> const std::vector<b2PolygonShape>* {
            auto it = self->shapes.find(id);
            return it == self->shapes.end() ? nullptr : &it->second;
        }));
    };
    t->keys = [self] {
        std::vector<Dynamic> out;
        for (const auto& entry : self->shapes) out.emplace_back(entry.first);
        return out;
    };
    return Dynamic(t);
}

Dynamic liveScenes(GameModel& m) {
    // As with the shapes, the captured reference keeps the model alive while the table is in use.
    Ref<GameModel> self(&m);
    using Scenes = std::map<std::int32_t, Ref<Scene>>;
    // The table works on the scenes map itself, found anew through self, so it also shows what a
    // later loadScenes puts there. The other functions convert the key to an id, a scene to a
    // script value, and a script value back to a scene.
    return Dynamic(runtime::liveTable<Scenes>(
        [self] { return &self->scenes; }, [](const Dynamic& k) { return k.toInt(); },
        [](const Ref<Scene>& s) { return Dynamic(s); }, [](const Dynamic& v) { return v.as<Scene>(); }));
}

// A reader of a list of elements, by name.
template <class R>
std::function<Dynamic(GameModel&, Args)> listReader(R (GameModel::*read)(const std::vector<xml::Node>&),
                                                     Dynamic (*out)(const R&)) {
    // Joins three steps: the first argument becomes a list of elements, the member reader runs on
    // it, and the converter wraps the result. For readGroups that means elements, then GroupDef
    // references, then a script array. The result is only returned; the model's own fields stay as
    // they are.
    return [read, out](GameModel& m, Args a) { return out((m.*read)(elementListArg(arg(a, 0)))); };
}

// The map passed in is the reader's temporary result and is gone once the call ends, so lookups
// into a model, as liveShapes uses them, would find nothing here. Each piece gets its own ShapeRef
// instead.
Dynamic shapesOut(const std::map<std::int32_t, std::vector<b2PolygonShape>>& shapes) {
    auto out = make<runtime::IntMap>();
    for (const auto& [id, pieces] : shapes) {
        auto list = make<runtime::Array>();
        for (const b2PolygonShape& p : pieces) list->push(Dynamic(ShapeRef::make(p)));
        out->set(id, Dynamic(list));
    }
    return Dynamic(out);
}

}  // namespace

// The table is built once, on the first call, and the same description is returned from then on.
// Fields kept in C++ containers go through computed getters that convert them, while plain values
// are bound directly to their members.
const runtime::ClassInfo& GameModel::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<GameModel>(
        "com.quarvel.models.GameModel", &Object::staticClass(), [](ClassBuilder<GameModel>& b) {
            // By name from the root element of game.xml.
            b.factory([](Args a) -> Ref<runtime::Object> {
                 xml::Node root = elementArg(arg(a, 0));
                 // Stops before construction when the argument is no element, so that no model is
                 // built from a null root and the shared collision tables stay unchanged.
                 if (!root) throw xml::XmlError("GameModel: not an XML element");
                 return make<GameModel>(root);
             })
                .field("name", &GameModel::name)
                .field("width", &GameModel::width)
                .field("height", &GameModel::height)
                .field("actualWidth", &GameModel::actualWidth)
                .field("actualHeight", &GameModel::actualHeight)
                .field("scale", &GameModel::scale)
                .field("defaultSceneID", &GameModel::defaultSceneID)
                .computedField("groups", [](GameModel& m) { return modelList(m.groups); })
                .computedField("collisionGroups", [](GameModel& m) { return modelList(m.collisionGroups); })
                .computedField("groupsCollidesWith",
                               [](GameModel& m) {
                                   // Keys are group ids as text, negative ones included, so the
                                   // regions are found under "-2".
                                   auto out = make<runtime::Map>();
                                   for (const auto& [k, v] : m.groupsCollidesWith) out->set(std::to_string(k), intList(v));
                                   return Dynamic(out);
                               })
                .field("gameAttributes", &GameModel::gameAttributes)
                .computedField("shapes", liveShapes)
                .computedField("atlases", [](GameModel& m) { return modelMap(m.atlases); })
                .computedField("scenes", liveScenes)
                .computedField("autotileFormats", [](GameModel& m) { return modelMap(m.autotileFormats); })
                .method("loadScenes", &GameModel::loadScenes)
                .method("readScenes", 1,
                        [](GameModel& m, Args a) -> Dynamic {
                            // Takes the root element and not a list of its children, which is why
                            // it does not go through listReader. An argument that is no element
                            // gives null here, where the factory throws.
                            xml::Node list = elementArg(arg(a, 0));
                            return list ? modelIntMap(m.readScenes(list)) : Dynamic();
                        })
                .method("readShapes", 1, listReader(&GameModel::readShapes, &shapesOut))
                .method("readAtlases", 1, listReader(&GameModel::readAtlases, &modelIntMap<Atlas>))
                .method("readAutotileFormats", 1,
                        listReader(&GameModel::readAutotileFormats, &modelIntMap<AutotileFormat>))
                .method("readGroups", 1, listReader(&GameModel::readGroups, &modelList<GroupDef>))
                .method("readCollisionGroups", 1,
                        listReader(&GameModel::readCollisionGroups, &modelList<CollisionGroupDef>))
                .method("readPoint", 1,
                        [](GameModel& m, Args a) {
                            // Null is read as an empty text, so toString is called only on actual
                            // values.
                            const Dynamic& text = arg(a, 0);
                            return Dynamic(m.readPoint(text.isNull() ? std::string() : text.toString()));
                        })
                .staticFunction("readGameAttributes", 1,
                                [](Args a) { return Dynamic(readGameAttributes(elementListArg(arg(a, 0)))); })
                .staticVar("INHERIT_ID", &GameModel::INHERIT_ID)
                .staticVar("REGION_ID", &GameModel::REGION_ID)
                .staticVar("PLAYER_ID", &GameModel::PLAYER_ID)
                .staticVar("TERRAIN_ID", &GameModel::TERRAIN_ID)
                .staticVar("DOODAD_ID", &GameModel::DOODAD_ID)
                .staticVar("ACTOR_ID", &GameModel::ACTOR_ID)
                .staticValue("instance", [] { return Dynamic(GameModel::instance); })
                .staticValue("collisionMap",
                             [] {
                                 // Copies the matrix row by row into nested arrays, so writing to
                                 // them does not change which groups collide. Naming the cell type
                                 // bool turns the proxy that vector<bool> hands out into a plain
                                 // value before it is pushed.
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
