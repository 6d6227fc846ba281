/*
 * Turns a scene's XML file and its binary tile file into the fields of a Scene. load first tries
 * what an earlier load kept: if files and database still match, loadKept rebuilds the scene from
 * it, otherwise readFiles parses them and keep stores the result if nothing was traced. Order
 * matters within a read: the size check precedes the cell grids, actors precede the joints that
 * name them, and tile blocks precede the layers that take them. Shape readers share the scene's
 * working shape list. The last part offers the readers by name, and install hooks them into Scene.
 */
#include "engine/io/SceneReader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/run/RunValues.h"
#include "engine/data/Attribute.h"
#include "engine/utils/BlendModes.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/ReaderUtils.h"
#include "engine/io/SpriteReader.h"
#include "engine/io/Data.h"
#include "engine/io/XmlElement.h"
#include "engine/data/GameModel.h"
#include "engine/data/DeferredActor.h"
#include "engine/layers/Layer.h"
#include "engine/layers/ScrollingBitmap.h"
#include "engine/data/Tileset.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/physics/PhysicsLimits.h"
#include "platform/assets/Assets.h"
#include "platform/geom/Point.h"
#include "platform/system/ByteArray.h"
#include "runtime/ContainerValues.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The resource database, built on first use.
Data& database() { return Data::instance ? *Data::instance : *Data::get(); }

double toPhysical(double pixels) { return pixels / RunValues::physicsScale; }

// A tile file too short for its layer lengths.
xml::XmlError tooShortForLengths(const std::string& file, std::size_t size, std::int32_t count) {
    // Raised for an empty file in readFiles and for a short one in readRawLayers. Each length
    // takes four bytes, so 3 layers need at least 12.
    return xml::XmlError(file + ": " + std::to_string(size) + " bytes cannot hold the lengths of " +
                         std::to_string(count) + " layers");
}

// Big-endian signed integers at an offset the caller has checked.
std::int32_t int32At(std::span<const std::uint8_t> b, std::size_t at) {
    // Each byte is widened to unsigned before the shift, so a high top byte does not shift into
    // the sign of an int. The bytes FF FF FF FE give -2.
    std::uint32_t v = (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
                      std::uint32_t{b[at + 3]};
    return static_cast<std::int32_t>(v);
}
std::int16_t int16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]));
}

// A copy of behaviour values as read (lists, maps and behaviour uses copied
// through, texts, numbers and flags as they are), sharing nothing with them.
Dynamic copyOfRead(const Dynamic& v);

// Copying the entries first brings the keys over; then each value is replaced in place by its own
// deep copy. The two overloads call each other until they reach plain values.
Ref<runtime::Map> copyOfRead(const runtime::Map& from) {
    auto out = make<runtime::Map>();
    out->entries = from.entries;
    for (auto& [key, value] : out->entries) value = copyOfRead(value);
    return out;
}

Dynamic copyOfRead(const Dynamic& v) {
    if (!v.isObject()) return v;
    const runtime::Object& o = *v.objectValue();
    // A behaviour use is copied with its own values map, and its enabled flag is carried over
    // separately after construction. Without the copy, a value changed in the live scene would
    // show up in the next load.
    if (const auto* use = dynamic_cast<const BehaviorInstance*>(&o)) {
        auto copy = make<BehaviorInstance>(use->behaviorID, use->values ? copyOfRead(*use->values) : nullptr);
        copy->enabled = use->enabled;
        return Dynamic(copy);
    }
    if (o.kind() == runtime::ObjectKind::Map) return Dynamic(copyOfRead(static_cast<const runtime::Map&>(o)));
    if (o.kind() == runtime::ObjectKind::Array) {
        const auto& from = static_cast<const runtime::Array&>(o);
        auto out = make<runtime::Array>();
        out->items.reserve(from.items.size());
        for (const Dynamic& item : from.items) out->items.push_back(copyOfRead(item));
        return Dynamic(out);
    }
    return v;
}

// A layer block opens with its layer ID and its z order, four bytes each.
constexpr std::size_t kHeaderBytes = 8;
// One cell record is four 16-bit numbers: autotile, tileset ID, tile ID and run length. A block of
// 24 bytes thus holds two records.
constexpr std::size_t kRecordBytes = 8;

}  // namespace

// ---- load, unload

// What one element of the layer list says, as read from the file.
struct SceneReader::LayerRead {
    // Backdrop sets the scene's background and adds no layer; Other is an element name that
    // addLayer passes over.
    enum class Kind { Backdrop, Tiles, Background, Other } kind = Kind::Other;
    std::string kindName;
    // Belongs to the parsed document, which is why Kept holds that document next to its list of
    // layers.
    xml::Node element;
    std::int32_t id = 0, order = 0, rid = 0;
    std::string name;
    double scrollFactorX = 0, scrollFactorY = 0, opacity = 0;
    std::optional<platform::BlendMode> blend;
    bool customScroll = false;
};

// What a load read without a trace, for the next load of the same files: the
// texts compared byte for byte, the parsed document (layers and behaviour
// values are read from it again, as each load gets its own), the definitions
// no load changes, the placed actors as values, and each tile layer's cells.
struct SceneReader::Kept : Scene::Kept {
    std::string text;
    // Without a value when the tile file could not be read, which differs from a file that is
    // there and empty.
    std::optional<std::vector<std::uint8_t>> tiles;
    const Data* database = nullptr;
    std::uint64_t databaseGeneration = 0;
    // Part of the match because the flag decides whether regions get shapes or plain bounds and
    // whether wireframes are made at all.
    bool noPhysics = false;

    std::unique_ptr<xml::Document> doc;
    std::int32_t sceneWidth = 0, sceneHeight = 0, tileWidth = 0, tileHeight = 0;
    double gravityX = 0, gravityY = 0;
    struct Placed {
        // Plain values from which loadKept makes a new actor. groupID here is the group attribute
        // of the element, as the live actor's own is replaced by that of its type.
        std::int32_t elementID, x, y;
        double scaleX, scaleY;
        std::int32_t layerID, angle, groupID, actorID;
        bool customized;
        // The behaviour values of a customized actor as read.
        Ref<runtime::Map> values;
    };
    // The scene's behaviour values as read, and its event when it names one.
    Ref<runtime::Map> behaviorValues;
    // No value when the document names no event; loadKept then leaves the scene's eventID as it
    // is, like readSceneBehaviors.
    std::optional<std::int32_t> eventID;
    std::vector<Placed> actors;
    std::map<std::int32_t, Ref<JointDefinition>> joints;
    std::map<std::int32_t, Ref<RegionDef>> regions;
    std::map<std::int32_t, Ref<TerrainDef>> terrainRegions;
    std::vector<Ref<Wireframe>> wireframes;
    struct Cells {
        std::int32_t layerID, zOrder;
        CellGrid<Ref<Tile>> rows;
        CellGrid<std::int32_t> autotileData;
        // Each row of the collision grid: its length and its solid cells.
        struct SolidRow {
            std::size_t length;
            std::vector<std::uint32_t> set;
        };
        std::vector<SolidRow> solid;
        bool noTiles;
    };
    std::vector<Cells> tileLayers;
    // Each tile kind the cells hold, with what the read took from it.
    struct Used {
        Ref<Tile> tile;
        bool solid, animated;
    };
    std::vector<Used> used;
    std::vector<Ref<Tile>> animatedTiles;
    std::vector<std::int32_t> atlases;
    bool retainsAtlases = false;
    // The layer list's elements as read.
    std::vector<LayerRead> layers;

    bool matches(const std::string& t) const { return stillValid(t == text); }
    // Whether what was kept still stands for files of the same contents.
    bool stillValid(bool sameText) const {
        // Without a database nothing kept is valid, even though two null pointers would compare
        // equal; load then reads the files.
        if (database != Data::instance.get() || !Data::instance || databaseGeneration != Data::instance->generation ||
            noPhysics != RunValues::NO_PHYSICS || !sameText)
            return false;
        // Each placed actor's type still an actor type.
        for (const Placed& p : actors)
            if (!runtime::cast<ActorType>(Data::instance->resource(p.actorID))) return false;
        // Each tile still its tileset's, solid and animated as it was.
        for (const Used& u : used) {
            const Tileset* set = u.tile->parent;
            // A negative tile ID becomes a huge index here and fails the range test below, as does
            // one past the end of a tileset that has shrunk.
            const auto id = static_cast<std::size_t>(u.tile->tileID);
            // Looks the tileset up again by ID and compares objects, not contents: a tileset that
            // was read anew is a different object, so the kept cells would point at the old one's
            // tiles.
            Ref<Tileset> found = set ? Data::instance->resourceAs<Tileset>(set->ID) : nullptr;
            if (!found || found.get() != set || id >= found->tiles.size() || found->tiles[id] != u.tile ||
                (u.tile->collisionID >= 0) != u.solid || (u.tile->durations.size() > 1) != u.animated)
                return false;
        }
        return true;
    }
};

// Tries three ways in turn: compare the files with what was kept, read the text and compare again,
// then read everything. The second serves what the first cannot, such as a scene kept without a
// tile file.
void SceneReader::load() {
    const std::string path = scene_.xmlPath();
    // What an earlier load of the scene kept.
    const Kept* kept = dynamic_cast<const Kept*>(scene_.kept.get());
    // Files that still hold what was kept are compared, not read again.
    if (kept && kept->tiles && kept->stillValid(platform::Assets::holds(path, kept->text)) &&
        platform::Assets::holds(scene_.tilePath(), *kept->tiles)) {
        loadKept(*kept);
        return;
    }
    std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) throw xml::XmlError("Scene - could not read " + path);
    if (kept && kept->matches(*text)) {
        std::optional<std::vector<std::uint8_t>> tiles = platform::Assets::getBytes(scene_.tilePath());
        // Two missing files compare equal as well, so a scene without a tile file can still be
        // built from what was kept.
        if (tiles == kept->tiles) {
            loadKept(*kept);
            return;
        }
        // Dropped before the read, so a read that throws leaves nothing stale behind. kept points
        // at the freed object from here on.
        scene_.kept.reset();
        readFiles(path, *text, &tiles);
        return;
    }
    scene_.kept.reset();
    readFiles(path, *text, nullptr);
}

// tilesRead is null when the tile file has not been tried yet; a pointer to an empty optional
// means it was tried and is not there. Fields are set one by one, so an exception midway leaves
// the scene partly filled.
void SceneReader::readFiles(const std::string& path, const std::string& text,
                            const std::optional<std::vector<std::uint8_t>>* tilesRead) {
    // A load that traces is read again next time, so its lines repeat.
    const std::uint64_t tracedBefore = runtime::traceCount();

    std::unique_ptr<xml::Document> doc = xml::Document::parse(text);
    if (!doc->ok()) throw xml::XmlError("Scene - " + path + " is not a whole XML document: " + doc->error());
    xml::Node root = doc->root();

    const std::int32_t depth = xml::integer(root, "depth");
    scene_.sceneWidth = xml::integer(root, "width");
    scene_.sceneHeight = xml::integer(root, "height");
    scene_.tileWidth = xml::integer(root, "tilew");
    scene_.tileHeight = xml::integer(root, "tileh");
    scene_.gravityX = readers::bounded(root, "gravx", -limits::MAX_GRAVITY, limits::MAX_GRAVITY, 0, path);
    scene_.gravityY = readers::bounded(root, "gravy", -limits::MAX_GRAVITY, limits::MAX_GRAVITY, 0, path);
    // Has to come before the layers are built, since the sizes and the layer count come from the
    // file and decide how many cells are made.
    checkSize(path, depth, xml::elements(xml::element(root, "layers")));

    // readRawLayer appends to this list and does not clear it, so tiles of an earlier load would
    // stay in it.
    scene_.animatedTiles.clear();
    scene_.actors = readActors(xml::elements(xml::element(root, "actors")));
    readSceneBehaviors(root);

    scene_.joints = readJoints(xml::elements(xml::element(root, "joints")));
    checkJoints();
    scene_.regions = readRegions(xml::elements(xml::element(root, "regions")));
    scene_.terrainRegions = readTerrainRegions(xml::elements(xml::element(root, "terrainRegions")));
    scene_.wireframes = readWireframes(xml::elements(xml::element(root, "terrain")));

    std::optional<std::vector<std::uint8_t>> bytes =
        tilesRead ? *tilesRead : platform::Assets::getBytes(scene_.tilePath());
    // A tile file that is there but empty is cut short, not missing.
    if (bytes && bytes->empty() && depth > 0)
        throw tooShortForLengths(scene_.tilePath(), 0, depth);
    // A missing tile file gives an empty table, and addLayer then makes a blank tile layer for
    // each layer element.
    std::unique_ptr<TileLayerTable> tileLayers =
        bytes ? readRawLayers(*bytes, depth) : readRawLayers(std::span<const std::uint8_t>(), depth);
    std::vector<LayerRead> layersRead;
    scene_.layers = readLayers(xml::elements(xml::element(root, "layers")), *tileLayers, &layersRead);
    checkLayerOrders();

    xml::Node atlasElement = root.child("atlases");
    // Atlases are retained when the element is missing or says "true"; the list is then left
    // empty. Otherwise it holds the IDs readAtlases accepts.
    scene_.retainsAtlases = atlasElement.empty() || xml::text(atlasElement, "retainAtlases", "") == "true";
    scene_.atlases = scene_.retainsAtlases ? std::vector<std::int32_t>() : readAtlases(atlasElement);

    // A trace anywhere above prevents keeping. The bytes can be moved now, as the layers hold
    // cells of their own and no longer need them.
    if (runtime::traceCount() == tracedBefore && Data::instance)
        keep(std::move(doc), text, std::move(bytes), *tileLayers, std::move(layersRead));
}

void SceneReader::readSceneBehaviors(xml::Node root) {
    scene_.behaviorValues = ActorTypeReader::readBehaviors(xml::element(root, "snippets"));
    const std::string event = xml::text(root, "eventsnippetid", "");
    if (!event.empty()) {
        // With an eventsnippetid of 12, eventID becomes 12 and the behaviour values gain a use of
        // behaviour 12 with no values, under the key "12". A negative ID is stored but adds no
        // use.
        scene_.eventID = xml::toInt(event);
        if (scene_.eventID >= 0) scene_.behaviorValues->set(event, Dynamic(make<BehaviorInstance>(scene_.eventID, make<runtime::Map>())));
    }
}

// Copies what a run may change and shares the definitions. It builds into k and hands k to the
// scene on the last line, so each early return leaves the scene with nothing kept.
void SceneReader::keep(std::unique_ptr<xml::Document> doc, std::string text,
                       std::optional<std::vector<std::uint8_t>> tiles, const TileLayerTable& tileLayers, std::vector<LayerRead> layersRead) {
    auto k = std::make_unique<Kept>();
    k->text = std::move(text);
    k->tiles = std::move(tiles);
    k->database = Data::instance.get();
    k->databaseGeneration = Data::instance->generation;
    k->noPhysics = RunValues::NO_PHYSICS;
    k->sceneWidth = scene_.sceneWidth;
    k->sceneHeight = scene_.sceneHeight;
    k->tileWidth = scene_.tileWidth;
    k->tileHeight = scene_.tileHeight;
    k->gravityX = scene_.gravityX;
    k->gravityY = scene_.gravityY;
    // The placed actors in the order readActors met them, by element.
    std::map<std::int32_t, xml::Node> elementOf;
    for (xml::Node e : xml::elements(xml::element(doc->root(), "actors"))) elementOf[xml::integer(e, "aid")] = e;
    for (const auto& [aid, a] : scene_.actors) {
        if (!a) return;
        const xml::Node e = elementOf[aid];
        // The behaviour values are copied deep, because the live actor goes on using its own map.
        k->actors.push_back({a->elementID, a->x, a->y, a->scaleX, a->scaleY, a->layerID, a->angle,
                             xml::integer(e, "group"), a->actorID, a->isCustomized,
                             a->isCustomized && a->behaviorValues ? copyOfRead(*a->behaviorValues) : nullptr});
    }
    if (!scene_.behaviorValues) return;
    k->behaviorValues = copyOfRead(*scene_.behaviorValues);
    if (!xml::text(doc->root(), "eventsnippetid", "").empty()) k->eventID = scene_.eventID;
    k->joints = scene_.joints;
    k->regions = scene_.regions;
    k->terrainRegions = scene_.terrainRegions;
    k->wireframes = scene_.wireframes;
    // The tile file's layers in file order; each one read from the file has its grid.
    bool whole = true;
    // The return inside the callback ends that one call and not keep, so whole carries the failure
    // out to the test after the loop.
    tileLayers.forEachInPlace([&](std::int32_t, const Ref<TileLayer>& layer) {
        if (!layer || !layer->grid) {
            whole = false;
            return;
        }
        std::vector<Kept::Cells::SolidRow> solid;
        solid.reserve(layer->grid->data.size());
        for (const std::vector<bool>& row : layer->grid->data) {
            // Stores a row as its length and its solid columns: five cells with 1 and 3 solid
            // become length 5 and the set 1, 3.
            Kept::Cells::SolidRow& kept = solid.emplace_back(Kept::Cells::SolidRow{row.size(), {}});
            for (std::size_t col = 0; col < row.size(); ++col)
                if (row[col]) kept.set.push_back(static_cast<std::uint32_t>(col));
        }
        k->tileLayers.push_back(
            {layer->layerID, layer->zOrder, layer->rows, layer->autotileData, std::move(solid), layer->noTiles});
    });
    if (!whole) return;
    // Lists each tile once, however many cells hold it, so stillValid checks kinds of tile and not
    // cells: 1000 cells made of two tiles give two entries.
    for (const Kept::Cells& c : k->tileLayers) {
        for (const auto& row : c.rows) {
            for (const Ref<Tile>& t : row) {
                if (!t || std::any_of(k->used.begin(), k->used.end(), [&](const Kept::Used& u) { return u.tile == t; }))
                    continue;
                k->used.push_back({t, t->collisionID >= 0, t->durations.size() > 1});
            }
        }
    }
    k->animatedTiles = scene_.animatedTiles;
    k->atlases = scene_.atlases;
    k->retainsAtlases = scene_.retainsAtlases;
    k->layers = std::move(layersRead);
    k->doc = std::move(doc);
    scene_.kept = std::move(k);
}

// Rebuilds the scene without parsing files. Actors, behaviour values, tile layers and layers are
// made new for this load; joints, regions, terrain and wireframes are shared with the earlier
// ones.
void SceneReader::loadKept(const Kept& k) {
    scene_.sceneWidth = k.sceneWidth;
    scene_.sceneHeight = k.sceneHeight;
    scene_.tileWidth = k.tileWidth;
    scene_.tileHeight = k.tileHeight;
    scene_.gravityX = k.gravityX;
    scene_.gravityY = k.gravityY;

    scene_.actors.clear();
    for (const Kept::Placed& p : k.actors) {
        Ref<runtime::Map> values;
        if (p.customized && p.values) values = copyOfRead(*p.values);
        auto instance = make<ActorInstance>(p.elementID, p.x, p.y, p.scaleX, p.scaleY, p.layerID, p.angle,
                                            p.groupID, p.actorID, values, p.customized);
        if (instance->actorType) instance->groupID = instance->actorType->groupID;
        scene_.actors.emplace_hint(scene_.actors.end(), p.elementID, instance);
    }
    // Not null here: keep gives up on a scene without behaviour values.
    scene_.behaviorValues = copyOfRead(*k.behaviorValues);
    if (k.eventID) scene_.eventID = *k.eventID;
    scene_.joints = k.joints;
    scene_.regions = k.regions;
    scene_.terrainRegions = k.terrainRegions;
    scene_.wireframes = k.wireframes;

    // Each tile layer new, its cells copied.
    auto tileLayers = std::make_unique<TileLayerTable>(16);
    const std::int32_t cols = scene_.numCols(), rows = scene_.numRows();
    for (const Kept::Cells& c : k.tileLayers) {
        // Made without cells, then given copies of the kept ones.
        auto layer = make<TileLayer>(c.layerID, c.zOrder, &scene_, 0, 0);
        layer->numCols = std::max(0, cols);
        layer->numRows = std::max(0, rows);
        layer->grid = make<Grid>(scene_.sceneWidth, scene_.sceneHeight, scene_.tileWidth, scene_.tileHeight);
        layer->rows = c.rows;
        layer->autotileData = c.autotileData;
        // Each row filled with empty cells a word at a time, then its solid ones set.
        std::vector<std::vector<bool>>& data = layer->grid->data;
        data.resize(c.solid.size());
        for (std::size_t row = 0; row < c.solid.size(); ++row) {
            data[row].assign(c.solid[row].length, false);
            for (std::uint32_t col : c.solid[row].set) data[row][col] = true;
        }
        layer->noTiles = c.noTiles;
        tileLayers->set(layer->layerID, layer);
    }
    scene_.animatedTiles = k.animatedTiles;
    auto built = std::make_unique<LayerTable>(16);
    // Runs the same step as a first read, so backdrops are read again and the layers are new
    // objects holding this load's tile layers.
    for (const LayerRead& r : k.layers) addLayer(r, *built, *tileLayers);
    scene_.layers = std::move(built);
    checkLayerOrders();
    scene_.atlases = k.atlases;
    scene_.retainsAtlases = k.retainsAtlases;
}

void SceneReader::checkSize(const std::string& path, std::int32_t depth, const std::vector<xml::Node>& layerElements) const {
    std::int64_t tileLayers = 0;
    for (xml::Node e : layerElements)
        if (std::string_view(e.name()) == "layer") ++tileLayers;
    // Takes the larger count, as both sources make cells: the tile file has depth blocks, and a
    // layer element without a block gets a blank layer. A depth of 3 with 5 layer elements counts
    // as 5.
    const std::int64_t layerCount = std::max<std::int64_t>(depth, tileLayers);
    if (layerCount > Scene::MAX_LAYERS)
        throw xml::XmlError("Scene - " + path + ": " + std::to_string(layerCount) + " layers is more than " +
                            std::to_string(Scene::MAX_LAYERS));
    // The product is 64 bits wide, as 32 could overflow with sizes taken from the file. At least
    // one layer is counted, so a scene without layers is still held to the limit.
    const std::int64_t cost = Scene::layerCost(scene_.numCols(), scene_.numRows()) * std::max<std::int64_t>(layerCount, 1);
    if (cost > Scene::MAX_CELLS)
        throw xml::XmlError("Scene - " + path + ": " + std::to_string(layerCount) + " layers of " +
                            std::to_string(scene_.numCols()) + " x " + std::to_string(scene_.numRows()) +
                            " tiles is more than a scene can hold");
}

// ---- actors

std::string SceneReader::where(xml::Node e) const {
    return scene_.xmlPath() + " <" + e.name() + " id=\"" + xml::text(e, "aid", xml::text(e, "id", "")) + "\">";
}

bool SceneReader::placeable(xml::Node e) const {
    const double x = xml::number(e, "x"), y = xml::number(e, "y");
    // Written as a test for being inside the limits, so NaN, which fails such comparisons, lands
    // in the trace together with infinite values.
    if (std::abs(x) <= limits::MAX_POSITION && std::abs(y) <= limits::MAX_POSITION) return true;
    QTRACE(where(e) + ": position (" + runtime::numberToString(x) + ", " + runtime::numberToString(y) +
           ") is not finite or beyond " + runtime::numberToString(limits::MAX_POSITION) + "; left out");
    return false;
}

std::map<std::int32_t, Ref<ActorInstance>> SceneReader::readActors(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<ActorInstance>> out;
    for (xml::Node e : list) {
        Ref<ActorInstance> instance = readActorInstance(e);
        // An actor that was turned down leaves no entry. When two elements share an aid, the later
        // accepted one replaces the earlier.
        if (instance) out[xml::integer(e, "aid")] = instance;
    }
    return out;
}

Ref<ActorInstance> SceneReader::readActorInstance(xml::Node e) {
    const std::int32_t elementID = xml::integer(e, "aid");
    const std::int32_t x = xml::integer(e, "x");
    const std::int32_t y = xml::integer(e, "y");
    // sy counts only next to sx: an sx of 2 alone gives 2 by 1, and sy alone is ignored.
    double scaleX = 1, scaleY = 1;
    if (xml::has(e, "sx")) {
        scaleX = xml::number(e, "sx");
        if (xml::has(e, "sy")) scaleY = xml::number(e, "sy");
    }
    const std::int32_t layerID = xml::integer(e, "z");
    const std::int32_t angle = xml::integer(e, "a");
    const std::int32_t groupID = xml::integer(e, "group");
    const std::int32_t actorID = xml::integer(e, "id");
    const bool isCustomized = xml::flag(e, "c");
    Ref<runtime::Map> values;
    if (isCustomized) values = ActorTypeReader::readBehaviors(xml::element(e, "snippets"));
    // One zero resets both axes, so 0 by 3 becomes 1 by 1.
    if (scaleX == 0 || scaleY == 0) scaleX = scaleY = 1;
    // The place in the file is spelt out only for a trace.
    if (!(limits::isScale(scaleX) || limits::scale(where(e) + " scale x", scaleX)) ||
        !(limits::isScale(scaleY) || limits::scale(where(e) + " scale y", scaleY)))
        scaleX = scaleY = 1;

    Ref<Resource> type = database().resource(actorID);
    // An unknown resource drops the actor without a trace here, while a resource of the wrong kind
    // is traced below.
    if (!type) return nullptr;
    if (!runtime::cast<ActorType>(type)) {
        QTRACE("Scene " + std::to_string(scene_.ID) + " - actor " + std::to_string(elementID) + ": resource " +
               std::to_string(actorID) + " is not an actor type; the actor is left out");
        return nullptr;
    }
    auto instance = make<ActorInstance>(elementID, x, y, scaleX, scaleY, layerID, angle, groupID, actorID, values,
                                        isCustomized);
    // The type's group wins; the group attribute stays when the instance found no type.
    if (instance->actorType) instance->groupID = instance->actorType->groupID;
    return instance;
}

// ---- joints

std::map<std::int32_t, Ref<JointDefinition>> SceneReader::readJoints(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<JointDefinition>> out;
    for (xml::Node e : list)
        if (Ref<JointDefinition> j = readJoint(e)) out[j->ID] = j;
    return out;
}

Ref<JointDefinition> SceneReader::readJoint(xml::Node e) {
    const std::string owner = where(e);
    auto number = [&](const char* attribute, double lo, double hi) {
        return readers::bounded(e, attribute, lo, hi, 0, owner);
    };
    auto j = make<JointDefinition>();
    j->ID = xml::integer(e, "id");
    j->actor1 = xml::integer(e, "a1");
    j->actor2 = xml::integer(e, "a2");
    j->collideConnected = xml::flag(e, "collide");
    const std::string kind = e.name();
    if (kind == "STICK_JOINT") {
        j->type = e_distanceJoint;
        j->dampingRatio = number("damping", 0, limits::MAX_FRICTION);
        j->frequencyHz = number("freq", 0, limits::MAX_JOINT_FREQUENCY);
    } else if (kind == "HINGE_JOINT") {
        j->type = e_revoluteJoint;
        j->enableLimit = xml::flag(e, "limit");
        j->enableMotor = xml::flag(e, "motor");
        j->lowerAngle = number("lower", -limits::MAX_ANGLE, limits::MAX_ANGLE);
        j->upperAngle = number("upper", -limits::MAX_ANGLE, limits::MAX_ANGLE);
        j->maxMotorTorque = number("torque", 0, limits::MAX_FORCE);
        j->motorSpeed = number("speed", -limits::MAX_SPEED, limits::MAX_SPEED);
    } else if (kind == "SLIDING_JOINT") {
        j->type = JointDefinition::LINE_JOINT;
        j->enableLimit = xml::flag(e, "limit");
        j->enableMotor = xml::flag(e, "motor");
        // lower and upper are distances here, where a hinge reads the same attributes as angles;
        // hence the separate fields.
        j->lowerTranslation = number("lower", -limits::MAX_POSITION, limits::MAX_POSITION);
        j->upperTranslation = number("upper", -limits::MAX_POSITION, limits::MAX_POSITION);
        j->maxMotorForce = number("force", 0, limits::MAX_FORCE);
        j->motorSpeed = number("speed", -limits::MAX_SPEED, limits::MAX_SPEED);
        j->localAxisAX = number("x", -limits::MAX_POSITION, limits::MAX_POSITION);
        j->localAxisAY = number("y", -limits::MAX_POSITION, limits::MAX_POSITION);
    } else {
        QTRACE("Error: unsuppported joint type: " + kind);
        return nullptr;
    }
    // Box2D takes limits in order.
    if (j->lowerAngle > j->upperAngle || j->lowerTranslation > j->upperTranslation) {
        QTRACE(owner + ": lower limit above the upper one, both read as 0");
        // All four can be cleared, as a joint kind reads at most one of the pairs. A lower of 30
        // with an upper of 10 makes both 0.
        j->lowerAngle = j->upperAngle = j->lowerTranslation = j->upperTranslation = 0;
    }
    return j;
}

void SceneReader::checkJoints() {
    // The loop has no step of its own: erase returns the next entry, and ++it runs for a joint
    // that stays.
    for (auto it = scene_.joints.begin(); it != scene_.joints.end();) {
        // The reference dies with the entry, so the traces read from it before erase.
        const JointDefinition& j = *it->second;
        // A hinge or sliding joint may hold on to the world (-1) instead of a second actor.
        const bool groundOk = j.type != e_distanceJoint && j.actor2 == -1;
        std::int32_t missing = 0;
        bool ok = true;
        // The first actor must be placed in any case; for the second, -1 passes on a hinge or
        // sliding joint. The first one found missing is named in the trace.
        if (!scene_.actors.count(j.actor1)) ok = false, missing = j.actor1;
        else if (!groundOk && !scene_.actors.count(j.actor2)) ok = false, missing = j.actor2;
        if (ok && j.actor1 == j.actor2) {
            QTRACE(scene_.xmlPath() + " joint " + std::to_string(j.ID) + " joins actor " + std::to_string(j.actor1) +
                   " to itself; the joint is left out");
            it = scene_.joints.erase(it);
            continue;
        }
        if (ok) {
            ++it;
            continue;
        }
        QTRACE("Scene " + std::to_string(scene_.ID) + " - joint " + std::to_string(j.ID) + " names actor " +
               std::to_string(missing) + ", which the scene does not place; the joint is left out");
        it = scene_.joints.erase(it);
    }
}

// ---- regions and terrain

std::map<std::int32_t, Ref<RegionDef>> SceneReader::readRegions(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<RegionDef>> out;
    for (xml::Node e : list) {
        if (Ref<RegionDef> r = readRegion(e)) out[r->ID] = r;
    }
    return out;
}

// Adds the element's shapes to the scene's working list, which the caller has cleared. With
// physics off, a region gets bounds in pixels through simpleBounds instead, and the list stays
// empty.
void SceneReader::readShapes(xml::Node e, const std::string& type, double x, double y, bool terrain,
                             Ref<platform::Rectangle>* simpleBounds) {
    // Terrain passes null for simpleBounds, and this condition keeps it from being followed:
    // simple is false for terrain.
    const bool simple = !terrain && RunValues::NO_PHYSICS;
    if (type == "box") {
        const double w = toPhysical(xml::number(e, "w")), h = toPhysical(xml::number(e, "h"));
        if (simple) {
            *simpleBounds = make<platform::Rectangle>(0, 0, xml::number(e, "w"), xml::number(e, "h"));
            return;
        }
        b2PolygonShape box;
        if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && w <= limits::MAX_COORDINATE &&
            h <= limits::MAX_COORDINATE) {
            // SetAsBox takes half sizes: a box 4 by 2 units is passed as 2 and 1. Sizes that are
            // zero, negative or not finite do not get here.
            box.SetAsBox(static_cast<float>(w / 2), static_cast<float>(h / 2));
            scene_.shapeList.emplace_back(box);
        } else {
            QTRACE("Scene " + std::to_string(scene_.ID) + " - box of size " + runtime::numberToString(w) + " x " +
                   runtime::numberToString(h) + " has no area: no shape");
        }
    } else if (type == "poly") {
        const double w = xml::number(e, "w"), h = xml::number(e, "h");
        // A region without pts is a plain box of w by h; terrain is taken to have points, so with
        // an empty list it ends with no shape.
        const bool hasPoints = terrain || xml::has(e, "pts");
        if (simple) {
            *simpleBounds = make<platform::Rectangle>(0, 0, w, h);
            return;
        }
        if (!hasPoints) {
            // The box is built in physics units like every other region shape.
            const double pw = toPhysical(w), ph = toPhysical(h);
            if (std::isfinite(pw) && std::isfinite(ph) && pw > 0 && ph > 0) {
                b2PolygonShape box;
                box.SetAsBox(static_cast<float>(pw / 2), static_cast<float>(ph / 2));
                scene_.shapeList.emplace_back(box);
            }
            return;
        }
        // addPolygon takes just the points and finds the placement in these fields. x and y are in
        // physics units, w and h in pixels.
        scene_.currX = x;
        scene_.currY = y;
        scene_.currW = w;
        scene_.currH = h;
        const std::vector<std::string> items = xml::list(e, "pts");
        // The list holds a point count and then x and y in turn: 3, 0, 0, 10, 0, 10, 10 claims 3
        // points and has (7 - 1) / 2 = 3. A claim of 5 there would be cut to 3.
        const std::int32_t claimed = items.empty() ? 0 : xml::toInt(items[0]);
        const std::size_t available = items.empty() ? 0 : (items.size() - 1) / 2;
        std::size_t n = claimed > 0 ? static_cast<std::size_t>(claimed) : 0;
        if (n > available) {
            QTRACE("Scene " + std::to_string(scene_.ID) + " - polygon claims " + std::to_string(n) + " points but holds " +
                   std::to_string(available) + ": read those");
            n = available;
        }
        std::vector<PolyPoint> points;
        points.reserve(n);
        // Counts from 1 because item 0 is the count: point 1 is in items 1 and 2, point 2 in items
        // 3 and 4.
        for (std::size_t k = 1; k <= n; ++k) {
            PolyPoint p;
            p.x = xml::toNumber(items[2 * k - 1]);
            p.y = xml::toNumber(items[2 * k]);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                QTRACE("Scene " + std::to_string(scene_.ID) + " - polygon point " + std::to_string(k) +
                       " is not a number: no shape");
                return;
            }
            points.push_back(p);
        }
        if (points.size() < 3) return;
        // Box2D polygons must be convex, so the outline is split into convex pieces and each is
        // added on its own.
        PolyDecompBayazit decomposer(points);
        decomposer.decompose([&](const PolyDecompBayazit& piece) {
            if (terrain) addPolygonTerrain(piece.points);
            else addPolygonRegion(piece.points);
        });
    } else {
        // Any type other than box and poly is read as a circle.
        const double rad = toPhysical(xml::number(e, "rad"));
        if (simple) {
            // The bounds are the square around the circle, in pixels: a radius of 8 gives 16 by
            // 16.
            const double r = xml::number(e, "rad");
            *simpleBounds = make<platform::Rectangle>(0, 0, 2 * r, 2 * r);
            return;
        }
        if (std::isfinite(rad) && rad > 0) {
            b2CircleShape circle;
            circle.m_radius = static_cast<float>(rad);
            scene_.shapeList.emplace_back(circle);
        } else {
            QTRACE("Scene " + std::to_string(scene_.ID) + " - circle of radius " + runtime::numberToString(rad) +
                   " has no area: no shape");
        }
    }
}

Ref<RegionDef> SceneReader::readRegion(xml::Node e) {
    const std::string type = xml::text(e, "type");
    const std::int32_t id = xml::integer(e, "id");
    std::string regionName = xml::text(e, "name");
    if (!placeable(e)) return nullptr;
    const double x = toPhysical(xml::number(e, "x"));
    const double y = toPhysical(xml::number(e, "y"));
    // The list is shared by the readers, so without this the region would take over the shapes of
    // the one before.
    scene_.shapeList.clear();
    Ref<platform::Rectangle> bounds;
    readShapes(e, type, x, y, false, &bounds);
    // The working list keeps the last region's shapes; the definition has its own copy.
    return make<RegionDef>(scene_.shapeList, id, std::move(regionName), x, y, 0, bounds);
}

void SceneReader::addPolygon(const std::vector<PolyPoint>& points) {
    std::vector<std::string> items;
    items.reserve(points.size() * 2 + 1);
    // createShape is given the same list form as the pts attribute, so the points are written back
    // as text: three points make seven items, the first being "3".
    items.push_back(runtime::numberToString(static_cast<std::int32_t>(points.size())));
    for (const PolyPoint& p : points) {
        items.push_back(runtime::numberToString(p.x));
        items.push_back(runtime::numberToString(p.y));
    }
    ShapeData data = SpriteReader::createShape("polyregion", items, scene_.currX, scene_.currY, scene_.currW, scene_.currH);
    for (const b2PolygonShape& piece : data.polygons) scene_.shapeList.emplace_back(piece);
}

void SceneReader::addPolygonRegion(const std::vector<PolyPoint>& points) { addPolygon(points); }
void SceneReader::addPolygonTerrain(const std::vector<PolyPoint>& points) { addPolygon(points); }

std::map<std::int32_t, Ref<TerrainDef>> SceneReader::readTerrainRegions(const std::vector<xml::Node>& list) {
    std::map<std::int32_t, Ref<TerrainDef>> out;
    for (xml::Node e : list) {
        if (Ref<TerrainDef> t = readTerrainRegion(e)) out[t->ID] = t;
    }
    return out;
}

Ref<TerrainDef> SceneReader::readTerrainRegion(xml::Node e) {
    const std::string type = xml::text(e, "type");
    const std::int32_t id = xml::integer(e, "id");
    std::string terrainName = xml::text(e, "name");
    const std::int32_t group = xml::integer(e, "group");
    if (!placeable(e)) return nullptr;
    const double x = toPhysical(xml::number(e, "x"));
    const double y = toPhysical(xml::number(e, "y"));
    const auto r = static_cast<std::uint32_t>(xml::integer(e, "r"));
    const auto g = static_cast<std::uint32_t>(xml::integer(e, "g"));
    const auto b = static_cast<std::uint32_t>(xml::integer(e, "b"));
    // Packs the colour into one number: 255, 128, 0 gives 255 * 65536 + 128 * 256 = 16744448.
    // Unsigned arithmetic lets values out of range wrap instead of overflowing.
    const auto fill = static_cast<std::int32_t>(r * 65536u + g * 256u + b);
    scene_.shapeList.clear();
    // Terrain gets its full shapes even with physics off.
    readShapes(e, type, x, y, true, nullptr);
    return make<TerrainDef>(scene_.shapeList, id, std::move(terrainName), x, y, group, fill);
}

std::vector<Ref<Wireframe>> SceneReader::readWireframes(const std::vector<xml::Node>& list) {
    std::vector<Ref<Wireframe>> out;
    for (xml::Node e : list) {
        if (!placeable(e)) continue;
        const double x = xml::number(e, "x");
        const double y = xml::number(e, "y");
        const std::vector<std::string> items = xml::list(e, "pts");
        // With physics off no wireframe is made, though a bad position is still traced.
        if (RunValues::NO_PHYSICS) continue;
        ShapeData outline = SpriteReader::createShape("wireframe", items, x, y);
        out.push_back(make<Wireframe>(toPhysical(x), toPhysical(y), outline.width, outline.height,
                                      std::move(outline.edges)));
    }
    return out;
}

// ---- layers

SceneReader::LayerRead SceneReader::readLayer(xml::Node e) {
    LayerRead r;
    r.kindName = e.name();
    r.element = e;
    // A backdrop is not a layer of the stack, so none of the attributes below are read for it.
    if (r.kindName == "color-bg" || r.kindName == "grad-bg") {
        r.kind = LayerRead::Kind::Backdrop;
        return r;
    }
    r.id = xml::integer(e, "id");
    r.name = xml::text(e, "name");
    r.order = xml::integer(e, "order");
    r.scrollFactorX = xml::number(e, "scrollFactorX");
    r.scrollFactorY = xml::number(e, "scrollFactorY");
    // The file gives percent: 50 becomes 0.5.
    r.opacity = xml::number(e, "opacity") / 100;
    r.blend = BlendModes::get(xml::text(e, "blendMode"));
    if (r.kindName == "layer") {
        r.kind = LayerRead::Kind::Tiles;
    } else if (r.kindName == "background") {
        r.kind = LayerRead::Kind::Background;
        r.rid = xml::integer(e, "rid");
        r.customScroll = xml::flag(e, "customScrollFactor");
    }
    return r;
}

void SceneReader::addLayer(const LayerRead& r, LayerTable& out, TileLayerTable& tileLayers) {
    switch (r.kind) {
    case LayerRead::Kind::Backdrop: {
        auto reader = make<BackgroundReader>();
        scene_.colorBackground = reader->read(0, 0, r.kindName, "", r.element);
        break;
    }
    case LayerRead::Kind::Tiles: {
        Ref<TileLayer> tiles;
        if (Ref<TileLayer>* found = tileLayers.get(r.id)) tiles = *found;
        // No block in the tile file for this ID: the layer gets blank cells over the whole scene.
        if (!tiles) tiles = make<TileLayer>(r.id, r.order, &scene_, scene_.numCols(), scene_.numRows());
        tiles->setName(r.name);
        out.set(r.id, Layer::create(r.id, r.name, r.order, r.scrollFactorX, r.scrollFactorY, r.opacity, r.blend, tiles));
        break;
    }
    case LayerRead::Kind::Background:
        out.set(r.id, make<BackgroundLayer>(r.id, r.name, r.order, r.scrollFactorX, r.scrollFactorY, r.opacity,
                                            r.blend, r.rid, r.customScroll));
        break;
    case LayerRead::Kind::Other:
        break;
    }
}

std::unique_ptr<Scene::LayerTable> SceneReader::readAllLayers(const std::vector<xml::Node>& list, TileLayerTable& tileLayers) {
    return readLayers(list, tileLayers, nullptr);
}

// read may be null, for callers that need no record of the elements. Records are moved into it
// after addLayer has used them.
std::unique_ptr<Scene::LayerTable> SceneReader::readLayers(const std::vector<xml::Node>& list,
                                                           TileLayerTable& tileLayers, std::vector<LayerRead>* read) {
    auto out = std::make_unique<LayerTable>(16);
    for (xml::Node e : list) {
        LayerRead r = readLayer(e);
        addLayer(r, *out, tileLayers);
        if (read) read->push_back(std::move(r));
    }
    return out;
}

void SceneReader::checkLayerOrders() {
    if (!scene_.layers) return;
    struct Entry {
        std::int32_t order;
        std::size_t seen;
        Ref<RegularLayer> layer;
    };
    std::vector<Entry> entries;
    scene_.layers->forEach([&](std::int32_t, Ref<RegularLayer>& layer) {
        if (layer) entries.push_back({layer->order, entries.size(), layer});
    });
    // Stable, so layers with equal orders stay in the order in which the table gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    bool ok = true;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].order != static_cast<std::int32_t>(i)) ok = false;
    if (ok) return;
    // The layer stack needs one layer per order from 0 up: close the gaps and
    // part repeated orders, keeping the file's sequence.
    std::string orders;
    for (const Entry& e : entries) orders += (orders.empty() ? "" : ", ") + std::to_string(e.order);
    QTRACE("Scene " + std::to_string(scene_.ID) + " - layer orders " + orders + " do not run from 0 without gaps; renumbered");
    // Orders 0, 2, 2, 5 become 0, 1, 2, 3.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].layer->order = static_cast<std::int32_t>(i);
}

std::vector<std::int32_t> SceneReader::readAtlases(xml::Node e) {
    std::vector<std::int32_t> out;
    const std::string members = xml::text(e, "members");
    if (members.empty()) return out;
    GameModel* model = GameModel::instance ? GameModel::instance.get() : GameModel::get();
    for (const std::string& item : xml::split(members, ",")) {
        if (item.empty()) continue;
        const std::int32_t id = xml::toInt(item);
        auto it = model->atlases.find(id);
        if (it == model->atlases.end() || !it->second) {
            QTRACE("Scene " + std::to_string(scene_.ID) + " - atlas " + item + " is not in the game model; left out");
            continue;
        }
        if (!it->second->allScenes) out.push_back(id);
    }
    return out;
}

// ---- the tile file

std::unique_ptr<Scene::TileLayerTable> SceneReader::readRawLayers(std::span<const std::uint8_t> bytes, std::int32_t count) {
    auto table = std::make_unique<TileLayerTable>(16);
    if (bytes.empty()) return table;
    const std::string file = scene_.tilePath();
    // Tested before the cast below, where a negative count would become a huge size.
    if (count < 0) {
        QTRACE(file + ": a layer count of " + std::to_string(count) + " reads no layers");
        return table;
    }
    // The blocks follow one another with no gap: a length that is wrong puts
    // every later block out of step, so a bad one ends the read of the file.
    const std::size_t size = bytes.size();
    // The file starts with one four-byte length per layer, and the blocks follow. With lengths 24
    // and 8, they take bytes 0 to 7, block 0 takes 8 to 31 and block 1 takes 32 to 39.
    const std::size_t lengthsEnd = static_cast<std::size_t>(count) * 4;
    if (lengthsEnd > size)
        throw tooShortForLengths(file, size, count);
    std::size_t at = lengthsEnd;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t length = int32At(bytes, static_cast<std::size_t>(i) * 4);
        const std::string block = file + ": layer block " + std::to_string(i) + " of length " + std::to_string(length);
        if (length < 0) throw xml::XmlError(block + " makes no sense");
        const auto len = static_cast<std::size_t>(length);
        // at is at most size, so the subtraction cannot wrap below zero.
        if (len > size - at) throw xml::XmlError(block + " runs past the end of the file");
        // A length of 24 passes, with two records after the header; 20 fails, as the 12 bytes
        // after the header are not a multiple of 8.
        if (len < kHeaderBytes || (len - kHeaderBytes) % kRecordBytes != 0)
            throw xml::XmlError(block + " is not a header and whole cell records");
        Ref<TileLayer> layer = readRawLayer(bytes.subspan(at, len));
        // Stored under the ID in the block itself, not its position; a second block with the same
        // ID replaces the first.
        table->set(layer->layerID, layer);
        at += len;
    }
    return table;
}

// Fills the cells row by row from left to right, each record covering run cells in a stretch.
// Cells the records do not reach stay as the new layer has them.
Ref<TileLayer> SceneReader::readRawLayer(std::span<const std::uint8_t> block) {
    const std::int32_t cols = scene_.numCols(), rows = scene_.numRows();
    // readRawLayers has checked this already, but the named call comes here directly.
    if (block.size() < kHeaderBytes) throw xml::XmlError(scene_.tilePath() + ": a layer block shorter than its header");
    const std::int32_t layerID = int32At(block, 0);
    const std::int32_t zOrder = int32At(block, 4);
    auto layer = make<TileLayer>(layerID, zOrder, &scene_, cols, rows);
    const std::size_t n = (block.size() - kHeaderBytes) / kRecordBytes;
    layer->grid = make<Grid>(scene_.sceneWidth, scene_.sceneHeight, scene_.tileWidth, scene_.tileHeight);

    std::int32_t row = 0, col = 0;
    // No columns or no rows: no cell to fill.
    if (cols <= 0) return layer;
    for (std::size_t k = 0; k < n && row < rows; ++k) {
        const std::size_t at = kHeaderBytes + k * kRecordBytes;
        std::int32_t autotile = int16At(block, at);
        const std::int32_t tilesetID = int16At(block, at + 2);
        const std::int32_t tileID = int16At(block, at + 4);
        // Zero or a negative run covers no cells and leaves the position where it was.
        const std::int32_t run = int16At(block, at + 6);

        Ref<Tileset> tileset;
        // -1 stands for no tileset. With no tile found, for that or for an ID out of range, the
        // run still advances and leaves its cells empty.
        if (tilesetID != -1) tileset = database().resourceAs<Tileset>(tilesetID);
        // Negative values are mapped onto 0 and up: -1 becomes 0 and -5 becomes 4.
        if (autotile < 0) autotile = -autotile - 1;
        Ref<Tile> tile;
        if (tileset && tileID >= 0 && static_cast<std::size_t>(tileID) < tileset->tiles.size())
            tile = tileset->tiles[static_cast<std::size_t>(tileID)];

        for (std::int32_t i = 0; i < run && row < rows; ++i) {
            if (!tile) {
                layer->setTileAt(row, col, nullptr, false);
            } else {
                layer->setTileAt(row, col, tile, false);
                layer->autotileData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = autotile;
                // A collisionID of 0 or more marks the cell solid. The grid takes the column
                // first, setTileAt the row.
                if (tile->collisionID >= 0) layer->grid->setTile(col, row, true);
                // More than one duration means the tile is animated; the search keeps it from
                // being listed twice.
                if (tile->durations.size() > 1 &&
                    std::find(scene_.animatedTiles.begin(), scene_.animatedTiles.end(), tile) == scene_.animatedTiles.end())
                    scene_.animatedTiles.push_back(tile);
            }
            // A run may go on into the next row: with 10 columns, a run of 12 from column 0 fills
            // row 0 and two cells of row 1.
            if (++col == cols) {
                col = 0;
                ++row;
            }
        }
    }
    return layer;
}

// ---- by name

namespace {

template <class V>
Ref<runtime::IntMap> layerTableRead(const runtime::IntHashTable<V>* t) {
    auto out = make<runtime::IntMap>();
    if (t)
        for (std::int32_t k : t->keys())
            if (out->entries.count(k) == 0) out->set(k, Dynamic(*t->get(k)));
    return out;
}

// A piece of points by name (objects with x and y).
std::vector<PolyPoint> pointsRead(const Dynamic& v) {
    std::vector<PolyPoint> out;
    if (const Ref<runtime::Array> list = v.asArray())
        for (const Dynamic& p : list->items)
            if (const Ref<platform::Point> point = p.as<platform::Point>()) out.push_back({point->x, point->y});
    return out;
}

// The bytes of a byte array argument, at most `length` of them when given.
std::span<const std::uint8_t> bytesRead(const Dynamic& v, const Dynamic& length) {
    const Ref<platform::ByteArray> bytes = v.as<platform::ByteArray>();
    if (!bytes) return {};
    std::span<const std::uint8_t> all(bytes->bytes);
    if (length.isNull() || length.toInt() < 0) return all;
    return all.first(std::min(all.size(), static_cast<std::size_t>(length.toInt())));
}

using SceneMember = std::function<Dynamic(SceneReader&, runtime::Args)>;

// A reader of one element, by name: null without a live element.
template <class R>
SceneMember oneReader(R (SceneReader::*read)(xml::Node)) {
    return [read](SceneReader& r, runtime::Args a) -> Dynamic {
        xml::Node e = elementArg(runtime::arg(a, 0));
        return e ? Dynamic((r.*read)(e)) : Dynamic();
    };
}

template <class V>
SceneMember mapReader(std::map<std::int32_t, V> (SceneReader::*read)(const std::vector<xml::Node>&)) {
    return [read](SceneReader& r, runtime::Args a) {
        return Dynamic(runtime::intMapOf((r.*read)(elementListArg(runtime::arg(a, 0)))));
    };
}

// The points are placed by currX, currY, currW and currH, as the last polygon read or the script
// set them, and the shapes join the working list.
SceneMember polygonAdder(void (SceneReader::*add)(const std::vector<PolyPoint>&)) {
    return [add](SceneReader& r, runtime::Args a) {
        (r.*add)(pointsRead(runtime::arg(a, 0)));
        return Dynamic();
    };
}

const std::unordered_map<std::string_view, SceneMember>& sceneMembers() {
    using R = SceneReader;
    // Built once on first use. The keys can be views because string literals last as long as the
    // program.
    static const std::unordered_map<std::string_view, SceneMember> table = {
        {"readRegions", mapReader(&R::readRegions)},
        {"readRegion", oneReader(&R::readRegion)},
        {"addPolygonRegion", polygonAdder(&R::addPolygonRegion)},
        {"addPolygonTerrain", polygonAdder(&R::addPolygonTerrain)},
        {"readTerrainRegions", mapReader(&R::readTerrainRegions)},
        {"readTerrainRegion", oneReader(&R::readTerrainRegion)},
        {"readJoints", mapReader(&R::readJoints)},
        {"readJoint", oneReader(&R::readJoint)},
        // The tile layers are an integer map of TileLayer (null: none).
        {"readAllLayers",
         [](R& r, runtime::Args a) {
             Scene::TileLayerTable tileLayers;
             if (const Ref<runtime::IntMap> given = runtime::arg(a, 1).as<runtime::IntMap>())
                 for (const auto& [k, v] : given->entries)
                     if (Ref<TileLayer> layer = v.as<TileLayer>()) tileLayers.set(k, layer);
             return Dynamic(layerTableRead(r.readAllLayers(elementListArg(runtime::arg(a, 0)), tileLayers).get()));
         }},
        {"readRawLayers",
         [](R& r, runtime::Args a) {
             // The second argument is a layer count here, and a byte length in readRawLayer below.
             return Dynamic(
                 layerTableRead(r.readRawLayers(bytesRead(runtime::arg(a, 0), Dynamic()), runtime::arg(a, 1).toInt()).get()));
         }},
        {"readRawLayer",
         [](R& r, runtime::Args a) { return Dynamic(r.readRawLayer(bytesRead(runtime::arg(a, 0), runtime::arg(a, 1)))); }},
        {"readAtlases",
         [](R& r, runtime::Args a) -> Dynamic {
             xml::Node e = elementArg(runtime::arg(a, 0));
             return e ? Dynamic(runtime::arrayOf(r.readAtlases(e))) : Dynamic();
         }},
        {"readWireframes",
         [](R& r, runtime::Args a) {
             return Dynamic(runtime::arrayOf(r.readWireframes(elementListArg(runtime::arg(a, 0)))));
         }},
        {"readActors", mapReader(&R::readActors)},
        {"readActorInstance", oneReader(&R::readActorInstance)},
    };
    return table;
}

}  // namespace

Dynamic SceneReader::byName(Scene& scene, std::string_view member, runtime::Args args) {
    auto it = sceneMembers().find(member);
    // An unknown name throws instead of giving null, as null is a proper result of the readers.
    if (it == sceneMembers().end()) throw runtime::ScriptError("Scene - the reader has no member " + std::string(member));
    // A new reader for each call is enough, since what outlasts a call, such as the shape list, is
    // kept in the scene.
    SceneReader reader(scene);
    return it->second(reader, args);
}

// Puts three functions into the reading hooks of Scene, so it has to run before a scene is loaded
// or read through them.
void SceneReader::install() {
    Scene::reading.load = [](Scene& scene) { SceneReader(scene).load(); };
    Scene::reading.byName = &byName;
    Scene::reading.layerTable = [](Scene& s) -> Dynamic {
        if (!s.layers) return {};
        auto out = make<runtime::IntMap>();
        for (std::int32_t k : s.layers->keys())
            if (out->entries.count(k) == 0) out->set(k, Dynamic(*s.layers->get(k)));
        return Dynamic(out);
    };
}

}  // namespace quarvel
