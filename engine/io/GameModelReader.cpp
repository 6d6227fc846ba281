/*
 * Turns the parsed XML of game.xml and scenes.xml into a GameModel with its records and its scene
 * map. readInstance and loadScenes choose the source, which is the database's parsed tree when it
 * holds one and the asset file otherwise, and pass a root element to read or readScenes. read
 * hands lists of child elements to the smaller readers, which keep no state and return fresh
 * containers, so scripts can also call them singly through byName and its table. The shared state
 * is GameModel::instance, the collision matrix and the database's trees. install has to run before
 * GameModel::reading leads here.
 */
#include "engine/io/GameModelReader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/io/ReaderUtils.h"
#include "engine/io/Data.h"
#include "engine/data/Scene.h"
#include "engine/data/ShapeViews.h"
#include "engine/io/XmlElement.h"
#include "platform/assets/Assets.h"
#include "runtime/ContainerValues.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

namespace {

// Sizes are never negative: refused with a trace, read as 0.
std::int32_t size(xml::Node node, std::string_view attribute) {
    std::int32_t v = xml::integer(node, attribute);
    if (v < 0) {
        QTRACE(std::string(node.name()) + ": negative " + std::string(attribute) + " " + std::to_string(v) +
               " refused, read as 0");
        return 0;
    }
    return v;
}

}  // namespace

// A missing file and malformed XML both end in an XmlError that starts with the path, so the
// caller never receives a document whose ok() is false. Both callers hold the result in a local
// for as long as they read from its root.
std::unique_ptr<xml::Document> GameModelReader::loadDocument(std::string_view path) {
    std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) throw xml::XmlError(std::string(path) + " could not be read");
    auto doc = xml::Document::parse(*text);
    if (!doc->ok()) throw xml::XmlError(std::string(path) + " is not a valid XML document: " + doc->error());
    return doc;
}

void GameModelReader::readInstance() {
    // The database's parsed game.xml when it holds one; released once read.
    Data* data = Data::instance.get();
    if (data && data->gameXML) {
        Ref<GameModel> model = read(data->gameXML);
        GameModel::instance = model;
        // Reached only after read has returned and the instance is set. If read throws, the tree
        // stays with the database and the assignment above does not happen.
        data->releaseGameXML();
    } else {
        auto doc = loadDocument("assets/data/game.xml");
        Ref<GameModel> model = read(doc->root());
        GameModel::instance = model;
    }
}

Ref<GameModel> GameModelReader::read(xml::Node root) {
    auto model = make<GameModel>();
    GameModel& m = *model;
    m.name = xml::text(root, "name");
    // The five sizes go through the local size(), so a negative one becomes 0; defaultSceneID does
    // not and may keep a negative value.
    m.width = size(root, "width");
    m.height = size(root, "height");
    m.actualWidth = size(root, "awidth");
    m.actualHeight = size(root, "aheight");
    m.scale = size(root, "scale");
    m.defaultSceneID = xml::integer(root, "defaultSceneID", 0);

    m.shapes = readShapes(xml::elements(xml::element(root, "collisions")));
    m.atlases = readAtlases(xml::elements(xml::element(root, "atlases")));
    m.autotileFormats = readAutotileFormats(xml::elements(xml::element(root, "autotileFormats")));

    m.groups = readGroups(xml::elements(xml::element(root, "groups")));
    // The built-in groups are appended behind those of the file without a check for equal ids. A
    // file group that uses one of these ids stays in the list, ahead of the built-in one.
    m.groups.push_back(make<GroupDef>(GameModel::REGION_ID, "Regions"));
    m.groups.push_back(make<GroupDef>(GameModel::PLAYER_ID, "Players"));
    m.groups.push_back(make<GroupDef>(GameModel::TERRAIN_ID, "Terrain"));
    m.groups.push_back(make<GroupDef>(GameModel::DOODAD_ID, "Doodads"));
    m.groups.push_back(make<GroupDef>(GameModel::ACTOR_ID, "Actors"));

    m.collisionGroups = readCollisionGroups(xml::elements(xml::element(root, "cgroups")));
    // Read everything before the shared matrix changes.
    Ref<runtime::Map> attributes = readGameAttributes(xml::elements(xml::element(root, "attributes")));
    m.buildCollisionMatrix();
    m.gameAttributes = attributes;
    return model;
}

// Each pts text is a run of points separated by "#", with x and y separated by a comma, and both
// coordinates are scaled by 3.1. For example "0,0#10,0#10,20" gives the vertices (0, 0), (31, 0)
// and (31, 62).
std::map<std::int32_t, std::vector<b2PolygonShape>> GameModelReader::readShapes(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, std::vector<b2PolygonShape>> out;
    for (xml::Node e : list) {
        const std::int32_t id = xml::integer(e, "id");
        std::vector<b2Vec2> vertices;
        for (const std::string& piece : xml::split(xml::text(e, "pts"), "#")) {
            std::vector<std::string> xy = xml::split(piece, ",");
            const double x = xml::toNumber(xy[0]);
            // A point without a y gets NaN instead of 0, so it is not mistaken for a real point on
            // the axis. toFloat passes NaN on and also gives NaN for a scaled coordinate beyond
            // the float range.
            const double y = xy.size() > 1 ? xml::toNumber(xy[1]) : std::nan("");
            vertices.emplace_back(readers::toFloat(x * 3.1), readers::toFloat(y * 3.1));
        }
        std::vector<b2PolygonShape> pieces = GameModel::makePolygonPieces(vertices);
        // A skipped shape gets no entry in the map. With duplicate ids the later usable shape
        // replaces the earlier one, while a skipped one leaves the earlier in place.
        if (pieces.empty()) {
            QTRACE("collision shape " + std::to_string(id) + " has no area: skipped");
            continue;
        }
        out[id] = std::move(pieces);
    }
    return out;
}

std::map<std::int32_t, Ref<Atlas>> GameModelReader::readAtlases(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<Atlas>> out;
    for (xml::Node e : list) {
        const std::int32_t id = xml::integer(e, "id");
        std::string atlasName = xml::text(e, "name");
        // When allScenes is present it decides alone, even if it is false; start is looked at only
        // when allScenes is absent.
        const bool allScenes = xml::has(e, "allScenes") ? xml::flag(e, "allScenes") : xml::flag(e, "start");
        std::vector<std::int32_t> members;
        const std::string text = xml::text(e, "members");
        // The text is taken to end with a comma: "3,7," splits into "3", "7" and an empty piece,
        // and removing the last leaves 3 and 7. Empty text skips the block, so the atlas gets an
        // empty member list.
        if (!text.empty()) {
            for (const std::string& piece : xml::split(text, ",")) members.push_back(xml::toInt(piece));
            members.pop_back();  // the piece after the final ","
        }
        out[id] = make<Atlas>(id, std::move(atlasName), allScenes, std::move(members));
    }
    return out;
}

// Each format ends up with a vector of corners indexed by mask. A child element describes one set
// of four corners, and its flag attribute lists the masks that use it, so many positions can share
// one Corners object.
std::map<std::int32_t, Ref<AutotileFormat>> GameModelReader::readAutotileFormats(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<AutotileFormat>> out;
    const std::int32_t last = AutotileFormat::MASKS - 1;
    for (xml::Node e : list) {
        std::string formatName = xml::text(e, "name");
        const std::int32_t id = xml::integer(e, "id");
        const std::int32_t across = xml::integer(e, "across");
        const std::int32_t down = xml::integer(e, "down");
        if (across < 0 || down < 0) {
            QTRACE("autotile format " + std::to_string(id) + " has a negative size: skipped");
            continue;
        }
        std::vector<Ref<Corners>> corners;
        // Grows the vector only as far as the highest mask stored, so its length can stay below
        // MASKS. Storing mask 5 first makes it six long, with positions 0 to 4 holding default
        // Refs until a flag names them. A mask named twice keeps the corners stored last.
        auto store = [&](std::int32_t index, const Ref<Corners>& c) {
            if (index < 0) return;
            if (static_cast<std::size_t>(index) >= corners.size()) corners.resize(static_cast<std::size_t>(index) + 1);
            corners[static_cast<std::size_t>(index)] = c;
        };
        for (xml::Node child : xml::elements(e)) {
            std::vector<std::string> pts = xml::split(xml::text(child, "corners"), " ");
            // Pads a short list with empty strings so that the four accesses below stay in bounds.
            // Points after the fourth are kept in pts but not read.
            pts.resize(std::max<std::size_t>(pts.size(), 4));
            Ref<Corners> c = make<Corners>(readPoint(pts[0]), readPoint(pts[1]), readPoint(pts[2]), readPoint(pts[3]));
            for (const std::string& piece : xml::split(xml::text(child, "flag"), ",")) {
                std::int32_t a, b;
                // A piece is either one mask or an inclusive range: "7" stores mask 7, and "3-5"
                // stores masks 3, 4 and 5.
                if (piece.find('-') != std::string::npos) {
                    std::vector<std::string> ab = xml::split(piece, "-");
                    a = xml::toInt(ab[0]);
                    b = xml::toInt(ab[1]);
                } else {
                    a = b = xml::toInt(piece);
                }
                // Bounding the upper end limits both the loop below and the growth of the vector.
                // The lower end is raised to 0 without a trace, and a range that starts above its
                // end, or above the last mask, stores nothing.
                if (b > last) {
                    QTRACE("autotile format " + std::to_string(id) + ": flag " + piece + " beyond mask " +
                           std::to_string(last) + ", cut there");
                    b = last;
                }
                for (std::int32_t i = std::max(a, 0); i <= b; ++i) store(i, c);
            }
        }
        out[id] = make<AutotileFormat>(std::move(formatName), id, across, down, std::move(corners));
    }
    return out;
}

// Reads "12,8" as (12, 8) and "12" as (12, 0). A missing y is 0 here, whereas readShapes uses NaN
// for it.
Ref<platform::Point> GameModelReader::readPoint(std::string_view text) {
    std::vector<std::string> xy = xml::split(text, ",");
    const std::int32_t x = xml::toInt(xy[0]);
    const std::int32_t y = xy.size() > 1 ? xml::toInt(xy[1]) : 0;
    return make<platform::Point>(x, y);
}

std::vector<Ref<GroupDef>> GameModelReader::readGroups(const std::vector<xml::Node>& list) {
    std::vector<Ref<GroupDef>> out;
    for (xml::Node e : list) {
        const std::int32_t id = xml::integer(e, "id");
        out.push_back(make<GroupDef>(id, xml::text(e, "name")));
    }
    return out;
}

std::vector<Ref<CollisionGroupDef>> GameModelReader::readCollisionGroups(const std::vector<xml::Node>& list) {
    std::vector<Ref<CollisionGroupDef>> out;
    for (xml::Node e : list) {
        // Read into a local first because C++ leaves the evaluation order of function arguments
        // open; this way g1 is always looked up before g2.
        const std::int32_t g1 = xml::integer(e, "g1");
        out.push_back(make<CollisionGroupDef>(g1, xml::integer(e, "g2")));
    }
    return out;
}

// The element name selects the type of the value: a "number" element with name "speed" and value
// "2.5" stores 2.5 under "speed". Lists and maps take their content from child elements. An
// element with another name is passed over without a trace.
Ref<runtime::Map> GameModelReader::readGameAttributes(const std::vector<xml::Node>& list) {
    auto out = make<runtime::Map>();
    for (xml::Node e : list) {
        const std::string_view type = e.name();
        if (type == "number") {
            std::string key = xml::text(e, "name");
            out->set(std::move(key), xml::number(e, "value"));
        } else if (type == "text") {
            std::string key = xml::text(e, "name");
            out->set(std::move(key), xml::text(e, "value"));
        } else if (type == "bool" || type == "boolean") {
            std::string key = xml::text(e, "name");
            out->set(std::move(key), xml::flag(e, "value"));
        } else if (type == "list") {
            std::string key = xml::text(e, "name");
            auto items = make<runtime::Array>();
            for (xml::Node child : xml::elements(e)) {
                // The order attribute sets the position, not the place in the document. The value
                // is read before the order is tested, so an error in reading it surfaces even for
                // an entry that would be skipped.
                const std::int32_t order = xml::integer(child, "order");
                std::string value = xml::text(child, "value");
                // Negative orders are dropped silently, while those above MAX_LIST_INDEX are
                // traced. The upper limit stops a single large order from asking for a huge list.
                if (order < 0) continue;
                if (order > GameModel::MAX_LIST_INDEX) {
                    QTRACE("game attribute " + key + ": order " + std::to_string(order) + " above " +
                           std::to_string(GameModel::MAX_LIST_INDEX) + " skipped");
                    continue;
                }
                items->set(order, std::move(value));
            }
            out->set(std::move(key), runtime::Dynamic(items));
        } else if (type == "map") {
            std::string key = xml::text(e, "name");
            auto entries = make<runtime::Map>();
            for (xml::Node child : xml::elements(e)) {
                std::string k = xml::text(child, "key");
                entries->set(std::move(k), xml::text(child, "value"));
            }
            out->set(std::move(key), runtime::Dynamic(entries));
        }
    }
    return out;
}

// The new map is complete before it replaces model.scenes, so an error while reading keeps the old
// scenes. The database's list is likewise released only after it was read in full.
void GameModelReader::loadScenes(GameModel& model) {
    Data* data = Data::instance.get();
    if (data && data->sceneListXML) {
        model.scenes = readScenes(data->sceneListXML);
        data->releaseSceneList();
        return;
    }
    auto doc = loadDocument("assets/data/scenes.xml");
    model.scenes = readScenes(doc->root());
}

// Creates each Scene from its id and name alone. When an id occurs twice, the later element
// replaces the earlier scene.
std::map<std::int32_t, runtime::Ref<Scene>> GameModelReader::readScenes(xml::Node root) {
    std::map<std::int32_t, runtime::Ref<Scene>> out;
    for (xml::Node e : xml::elements(root)) {
        const std::int32_t id = xml::integer(e, "id");
        out[id] = runtime::make<Scene>(id, xml::text(e, "name"));
    }
    return out;
}

// ---- by name

namespace {

using runtime::Args;
using runtime::arg;
using runtime::Dynamic;

template <class T>
Dynamic listOut(const std::vector<Ref<T>>& list) {
    return Dynamic(runtime::arrayOf(list));
}

template <class T>
Dynamic intMapOut(const std::map<std::int32_t, Ref<T>>& map) {
    return Dynamic(runtime::intMapOf(map));
}

// Each id maps to a list, because makePolygonPieces returns a vector of pieces for one outline.
Dynamic shapesOut(const std::map<std::int32_t, std::vector<b2PolygonShape>>& shapes) {
    auto out = make<runtime::IntMap>();
    for (const auto& [id, pieces] : shapes) {
        auto list = make<runtime::Array>();
        for (const b2PolygonShape& p : pieces) list->push(Dynamic(ShapeRef::make(p)));
        out->set(id, Dynamic(list));
    }
    return Dynamic(out);
}

// A reader of a list of elements, by name.
template <class R>
std::function<Dynamic(GameModel*, Args)> listMember(R (*read)(const std::vector<xml::Node>&), Dynamic (*out)(const R&)) {
    // Captures two plain function pointers by value, so the returned function depends on no local.
    // The result of read is a temporary that lives until out returns, which means out must not
    // keep a reference into it. The model is ignored.
    return [read, out](GameModel*, Args a) { return out(read(elementListArg(arg(a, 0)))); };
}

using ModelMember = std::function<Dynamic(GameModel*, Args)>;

// Built on the first call and kept for the rest of the run. The keys are views of string literals,
// which last as long as the program; a key made from a temporary string would dangle.
const std::unordered_map<std::string_view, ModelMember>& modelMembers() {
    static const std::unordered_map<std::string_view, ModelMember> table = {
        // By name from the root element of game.xml.
        {"new",
         [](GameModel*, Args a) -> Dynamic {
             xml::Node root = elementArg(arg(a, 0));
             // A model cannot be built without a root, so this throws, whereas readScenes below
             // answers with an empty Dynamic when it gets no element.
             if (!root) throw xml::XmlError("GameModel: not an XML element");
             return Dynamic(GameModelReader::read(root));
         }},
        {"loadScenes",
         [](GameModel* m, Args) {
             // This is the only entry that uses the model, so byName must be given a non-null one
             // for loadScenes.
             GameModelReader::loadScenes(*m);
             return Dynamic();
         }},
        {"readScenes",
         [](GameModel*, Args a) -> Dynamic {
             xml::Node list = elementArg(arg(a, 0));
             return list ? intMapOut(GameModelReader::readScenes(list)) : Dynamic();
         }},
        {"readShapes", listMember(&GameModelReader::readShapes, &shapesOut)},
        {"readAtlases", listMember(&GameModelReader::readAtlases, &intMapOut<Atlas>)},
        {"readAutotileFormats", listMember(&GameModelReader::readAutotileFormats, &intMapOut<AutotileFormat>)},
        {"readGroups", listMember(&GameModelReader::readGroups, &listOut<GroupDef>)},
        {"readCollisionGroups", listMember(&GameModelReader::readCollisionGroups, &listOut<CollisionGroupDef>)},
        {"readPoint",
         [](GameModel*, Args a) {
             // A null argument is turned into an empty string here, so toString is not called on a
             // null value.
             const Dynamic& text = arg(a, 0);
             return Dynamic(GameModelReader::readPoint(text.isNull() ? std::string() : text.toString()));
         }},
        {"readGameAttributes",
         [](GameModel*, Args a) { return Dynamic(GameModelReader::readGameAttributes(elementListArg(arg(a, 0)))); }},
    };
    return table;
}

}  // namespace

Dynamic GameModelReader::byName(GameModel* model, std::string_view member, Args args) {
    // The lookup is exact, case included, and an unknown name raises a ScriptError.
    auto it = modelMembers().find(member);
    if (it == modelMembers().end()) throw runtime::ScriptError("GameModel - the reader has no member " + std::string(member));
    return it->second(model, args);
}

// Only stores two function pointers, so running it again changes nothing.
void GameModelReader::install() {
    GameModel::reading.readInstance = &readInstance;
    GameModel::reading.byName = &byName;
}

}  // namespace quarvel
