/*
 * Turns the root element of game.xml into the game's settings, collision shapes, atlases, autotile
 * formats, groups and attributes, and publishes which groups collide. The shared model is built on
 * the first get(), from the database's parsed document when it still holds one and from the asset
 * file otherwise. The constructor runs the readers, each returning a fresh container, and then
 * buildCollisionMatrix writes the result to the static map and the current CollisionGroups table.
 * Scenes stay empty until loadScenes is called.
 */
#include "engine/data/GameModel.h"

#include <algorithm>
#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/io/ReaderUtils.h"
#include "engine/io/Data.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "platform/assets/Assets.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

std::int32_t GameModel::INHERIT_ID = -1000;
// Negative, so regions never get a row in the collision matrix, whose indices start at 0; their
// pairs appear in groupsCollidesWith only.
std::int32_t GameModel::REGION_ID = -2;
std::int32_t GameModel::PLAYER_ID = 0;
std::int32_t GameModel::TERRAIN_ID = 1;
std::int32_t GameModel::DOODAD_ID = 2;
std::int32_t GameModel::ACTOR_ID = 3;
Ref<GameModel> GameModel::instance;
// A copy of the matrix given to CollisionGroups by buildCollisionMatrix. collides() asks that
// table and not this copy, so changing one does not change the other.
std::vector<std::vector<bool>> GameModel::collisionMap;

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

// Splits an outline into convex pieces that Box2D accepts. One non-finite coordinate gives an
// empty result for the whole outline, while a single piece that setPolygon refuses is left out and
// the others are kept. Callers therefore have to expect an empty list.
std::vector<b2PolygonShape> GameModel::makePolygonPieces(const std::vector<b2Vec2>& outline) {
    std::vector<b2PolygonShape> out;
    for (const b2Vec2& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
    std::vector<PolyPoint> pts;
    pts.reserve(outline.size());
    for (const b2Vec2& p : outline) pts.push_back({p.x, p.y});
    auto add = [&](const std::vector<b2Vec2>& piece) {
        b2PolygonShape shape;
        if (limits::setPolygon(shape, piece.data(), static_cast<int32>(piece.size()))) out.push_back(shape);
    };
    PolyDecompBayazit poly(std::move(pts));
    // Tested on the decomposer's own points, not on the outline passed in, because those are what
    // decompose works on.
    if (poly.points.size() < 3) return out;
    poly.decompose([&](const PolyDecompBayazit& piece) {
        std::vector<b2Vec2> v;
        for (const PolyPoint& p : piece.points) v.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        if (v.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
            add(v);
            return;
        }
        // A convex piece over the limit: a fan of pieces sharing the first vertex.
        const std::size_t step = static_cast<std::size_t>(b2_maxPolygonVertices) - 2;
        // Each round takes the first vertex plus up to step + 1 others, and the next round starts
        // at the last vertex used, so neighbouring pieces share an edge. With a limit of 8, step
        // is 6: a 12-vertex piece gives v0 with v1 to v7, then v0 with v7 to v11. The condition i
        // + 1 < size leaves at least two vertices besides v0, enough for a triangle.
        for (std::size_t i = 1; i + 1 < v.size(); i += step) {
            std::vector<b2Vec2> fan{v[0]};
            for (std::size_t j = i; j <= std::min(i + step, v.size() - 1); ++j) fan.push_back(v[j]);
            add(fan);
        }
    });
    return out;
}

// Throws XmlError both when the text cannot be read and when it does not parse, so a returned
// document is always a parsed one. The caller owns it and keeps it for as long as its nodes are
// being read.
std::unique_ptr<xml::Document> GameModel::loadDocument(std::string_view path) {
    std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) throw xml::XmlError(std::string(path) + " could not be read");
    auto doc = xml::Document::parse(*text);
    if (!doc->ok()) throw xml::XmlError(std::string(path) + " is not a valid XML document: " + doc->error());
    return doc;
}

// The instance is assigned only after the constructor has finished. If reading throws, it stays
// unset, the database keeps its gameXML, and the next call tries again.
GameModel* GameModel::get() {
    if (!instance) {
        // The database's parsed game.xml when it holds one; released once read.
        Data* data = Data::instance.get();
        // Data::instance is looked at directly, so asking for the model never starts the loading
        // of the database. The release has to follow the construction, which still walks these
        // nodes.
        if (data && data->gameXML) {
            Ref<GameModel> model = make<GameModel>(data->gameXML);
            instance = model;
            data->releaseGameXML();
        } else {
            auto doc = loadDocument("assets/data/game.xml");
            Ref<GameModel> model = make<GameModel>(doc->root());
            instance = model;
        }
    }
    return instance.get();
}

// Drops only the shared reference. The collision matrix and the CollisionGroups table keep their
// contents until another model is built, and a model still referenced elsewhere lives on.
void GameModel::reset() {
    instance = {};
}

bool GameModel::collides(std::int32_t a, std::int32_t b) { return CollisionGroups::current().matrix(a, b); }

GameModel::GameModel() = default;

GameModel::~GameModel() = default;

// Groups and collision pairs must both be in place before buildCollisionMatrix, which takes its
// size from the former and its cells from the latter. An exception from any reader leaves the
// shared tables as they were.
GameModel::GameModel(xml::Node root) {
    name = xml::text(root, "name");
    width = size(root, "width");
    height = size(root, "height");
    actualWidth = size(root, "awidth");
    actualHeight = size(root, "aheight");
    scale = size(root, "scale");
    defaultSceneID = xml::integer(root, "defaultSceneID", 0);

    shapes = readShapes(xml::elements(xml::element(root, "collisions")));
    atlases = readAtlases(xml::elements(xml::element(root, "atlases")));
    autotileFormats = readAutotileFormats(xml::elements(xml::element(root, "autotileFormats")));

    groups = readGroups(xml::elements(xml::element(root, "groups")));
    // The built-in groups are appended after those of the file, without a check for an id the file
    // already uses. They also ensure that the matrix covers ids 0 to 3.
    groups.push_back(make<GroupDef>(REGION_ID, "Regions"));
    groups.push_back(make<GroupDef>(PLAYER_ID, "Players"));
    groups.push_back(make<GroupDef>(TERRAIN_ID, "Terrain"));
    groups.push_back(make<GroupDef>(DOODAD_ID, "Doodads"));
    groups.push_back(make<GroupDef>(ACTOR_ID, "Actors"));

    collisionGroups = readCollisionGroups(xml::elements(xml::element(root, "cgroups")));
    // Read everything before the shared matrix changes.
    Ref<runtime::Map> attributes = readGameAttributes(xml::elements(xml::element(root, "attributes")));
    buildCollisionMatrix();
    gameAttributes = attributes;
}

// Makes a symmetric matrix indexed by group id, and for each group the list of ids it collides
// with. The matrix holds only ids from 0 to the highest accepted one; the lists take every pair,
// including negative ids and ids too high for the matrix.
void GameModel::buildCollisionMatrix() {
    std::int32_t top = 0;
    for (const auto& g : groups) {
        if (g->ID > MAX_GROUP_ID) {
            QTRACE("group " + std::to_string(g->ID) + " (" + g->name + ") is above " + std::to_string(MAX_GROUP_ID) +
                   ": it gets no place in the collision matrix");
            continue;
        }
        top = std::max(top, g->ID);
    }
    // One row per id up to the highest, gaps included: groups -2, 0, 1, 2, 3 and 7 give n = 8,
    // with rows 4 to 6 all false unless a pair names them.
    const std::size_t n = static_cast<std::size_t>(top) + 1;
    std::vector<std::vector<bool>> matrix(n, std::vector<bool>(n, false));

    // Pairs every group with the regions. As REGION_ID is negative, this adds no matrix cell and
    // only extends the lists: group 3 gets -2, and -2 gets 3.
    if (RunValues::NO_PHYSICS)
        for (const auto& g : groups) collisionGroups.push_back(make<CollisionGroupDef>(g->ID, REGION_ID));

    groupsCollidesWith.clear();
    for (const auto& pair : collisionGroups) {
        const std::int32_t a = pair->group1, b = pair->group2;
        auto& listA = groupsCollidesWith[a];
        if (a >= 0 && b >= 0 && static_cast<std::size_t>(a) < n && static_cast<std::size_t>(b) < n) {
            matrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
            matrix[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = true;
        }
        // Both directions are recorded, so a group paired with itself has its own id twice in its
        // list.
        listA.push_back(b);
        groupsCollidesWith[b].push_back(a);
    }
    // The static copy has to be taken before the matrix is moved into the table.
    collisionMap = matrix;
    CollisionGroups& table = CollisionGroups::current();
    table.collisionMap = std::move(matrix);
    table.groupsCollidesWith = groupsCollidesWith;
}

// Reads points written as "x,y#x,y" and scales them by 3.1, so "10,20" becomes (31, 62). A shape
// without usable pieces gets no entry, and of two usable shapes with the same id the later one
// wins.
std::map<std::int32_t, std::vector<b2PolygonShape>> GameModel::readShapes(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, std::vector<b2PolygonShape>> out;
    for (xml::Node e : list) {
        const std::int32_t id = xml::integer(e, "id");
        std::vector<b2Vec2> vertices;
        for (const std::string& piece : xml::split(xml::text(e, "pts"), "#")) {
            std::vector<std::string> xy = xml::split(piece, ",");
            const double x = xml::toNumber(xy[0]);
            // A missing y becomes NaN and not 0, so that the finite check in makePolygonPieces can
            // refuse the outline instead of accepting a misplaced corner.
            const double y = xy.size() > 1 ? xml::toNumber(xy[1]) : std::nan("");
            vertices.emplace_back(readers::toFloat(x * 3.1), readers::toFloat(y * 3.1));
        }
        std::vector<b2PolygonShape> pieces = makePolygonPieces(vertices);
        if (pieces.empty()) {
            QTRACE("collision shape " + std::to_string(id) + " has no area: skipped");
            continue;
        }
        out[id] = std::move(pieces);
    }
    return out;
}

std::map<std::int32_t, Ref<Atlas>> GameModel::readAtlases(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<Atlas>> out;
    for (xml::Node e : list) {
        const std::int32_t id = xml::integer(e, "id");
        std::string atlasName = xml::text(e, "name");
        // "allScenes" decides whenever it is present, even when it is false; "start" is consulted
        // only in its absence.
        const bool allScenes = xml::has(e, "allScenes") ? xml::flag(e, "allScenes") : xml::flag(e, "start");
        std::vector<std::int32_t> members;
        const std::string text = xml::text(e, "members");
        if (!text.empty()) {
            for (const std::string& piece : xml::split(text, ",")) members.push_back(xml::toInt(piece));
            // The member list must end with a comma: "4,9," splits into "4", "9" and an empty
            // piece, and dropping the last leaves 4 and 9. Without the final comma the last id
            // itself would be dropped.
            members.pop_back();  // the piece after the final ","
        }
        out[id] = make<Atlas>(id, std::move(atlasName), allScenes, std::move(members));
    }
    return out;
}

// Builds for each format a table from mask to Corners. A flag text of "3-5,9" puts the same
// Corners object at 3, 4, 5 and 9, and the table grows to 10 entries with null where no element
// gave a value. A later element replaces earlier ones on the same mask.
std::map<std::int32_t, Ref<AutotileFormat>> GameModel::readAutotileFormats(const std::vector<xml::Node>& list) {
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
        auto store = [&](std::int32_t index, const Ref<Corners>& c) {
            if (index < 0) return;
            if (static_cast<std::size_t>(index) >= corners.size()) corners.resize(static_cast<std::size_t>(index) + 1);
            corners[static_cast<std::size_t>(index)] = c;
        };
        for (xml::Node child : xml::elements(e)) {
            std::vector<std::string> pts = xml::split(xml::text(child, "corners"), " ");
            // Pads to four entries so that the indexing below stays in range when fewer corners
            // are given; entries after the fourth are ignored.
            pts.resize(std::max<std::size_t>(pts.size(), 4));
            Ref<Corners> c = make<Corners>(readPoint(pts[0]), readPoint(pts[1]), readPoint(pts[2]), readPoint(pts[3]));
            for (const std::string& piece : xml::split(xml::text(child, "flag"), ",")) {
                std::int32_t a, b;
                if (piece.find('-') != std::string::npos) {
                    std::vector<std::string> ab = xml::split(piece, "-");
                    a = xml::toInt(ab[0]);
                    b = xml::toInt(ab[1]);
                } else {
                    a = b = xml::toInt(piece);
                }
                // The cut also bounds the table, since store resizes it to whatever index it
                // receives.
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

// Reads "12,5" as (12, 5). A missing y counts as 0 here, unlike in readShapes.
Ref<platform::Point> GameModel::readPoint(std::string_view text) {
    std::vector<std::string> xy = xml::split(text, ",");
    const std::int32_t x = xml::toInt(xy[0]);
    const std::int32_t y = xy.size() > 1 ? xml::toInt(xy[1]) : 0;
    return make<platform::Point>(x, y);
}

std::vector<Ref<GroupDef>> GameModel::readGroups(const std::vector<xml::Node>& list) {
    std::vector<Ref<GroupDef>> out;
    for (xml::Node e : list) {
        const std::int32_t id = xml::integer(e, "id");
        out.push_back(make<GroupDef>(id, xml::text(e, "name")));
    }
    return out;
}

std::vector<Ref<CollisionGroupDef>> GameModel::readCollisionGroups(const std::vector<xml::Node>& list) {
    std::vector<Ref<CollisionGroupDef>> out;
    for (xml::Node e : list) {
        // g1 goes into a local first because C++ leaves the evaluation order of arguments open;
        // this way it is always read before g2.
        const std::int32_t g1 = xml::integer(e, "g1");
        out.push_back(make<CollisionGroupDef>(g1, xml::integer(e, "g2")));
    }
    return out;
}

// The element name selects the kind of value, and elements of other names are ignored. A repeated
// attribute name overwrites the earlier value. Lists and maps are filled completely before they
// are stored under their key.
Ref<runtime::Map> GameModel::readGameAttributes(const std::vector<xml::Node>& list) {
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
                // The position comes from "order" and not from the place in the file: children
                // with orders 1 and 0 end up swapped. Negative orders are dropped without a trace.
                const std::int32_t order = xml::integer(child, "order");
                std::string value = xml::text(child, "value");
                if (order < 0) continue;
                // Setting an index far beyond the end would stretch the array to reach it, so the
                // limit keeps one large order from claiming a huge list.
                if (order > MAX_LIST_INDEX) {
                    QTRACE("game attribute " + key + ": order " + std::to_string(order) + " above " +
                           std::to_string(MAX_LIST_INDEX) + " skipped");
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

// Uses the scene list the database has parsed and then lets it go, so a second call finds none
// there and reads scenes.xml again. The old scenes are replaced only once the new map is complete;
// a failure leaves them untouched.
void GameModel::loadScenes() {
    Data* data = Data::instance.get();
    if (data && data->sceneListXML) {
        scenes = readScenes(data->sceneListXML);
        data->releaseSceneList();
        return;
    }
    auto doc = loadDocument("assets/data/scenes.xml");
    scenes = readScenes(doc->root());
}

std::map<std::int32_t, runtime::Ref<Scene>> GameModel::readScenes(xml::Node root) {
    std::map<std::int32_t, runtime::Ref<Scene>> out;
    for (xml::Node e : xml::elements(root)) {
        const std::int32_t id = xml::integer(e, "id");
        out[id] = runtime::make<Scene>(id, xml::text(e, "name"));
    }
    return out;
}

// Looks the id up with find and not with [], which would add a null scene for each unknown id.
// Before loadScenes the answer is null for every id.
runtime::Ref<Scene> GameModel::scene(std::int32_t id) const {
    auto it = scenes.find(id);
    return it == scenes.end() ? nullptr : it->second;
}

}  // namespace quarvel
