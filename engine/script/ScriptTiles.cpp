// Script's tile statics: reading and changing the cells of the scene's tile
// layers, tilesets by name, pixel-to-cell conversion, the tile of a collision,
// and the terrain actor of one solid tile.
//
// The collision of a cell follows its tile: before a cell changes, the
// collision it had (a terrain actor in dynamicTiles with Box2D, a grid cell in
// the simple physics) is cleared. With Box2D the tiles a scene was loaded with
// collide through the scene's terrain outline, which is one body for many
// cells: removing or replacing such a tile leaves that outline as it is.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/script/ScriptSupport.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorDef.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionPoint.h"
#include "engine/collision/Grid.h"
#include "engine/layers/Layer.h"
#include "engine/data/Scene.h"
#include "engine/data/Tile.h"
#include "engine/layers/TileLayer.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/data/Tileset.h"
#include "engine/utils/Utils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Yields null when there is no engine, when the lookup finds nothing that is a Layer, or when the
// layer has no tiles. Callers can therefore use layer->tiles after one null check on the result.
Ref<Layer> tileCarryingLayer(std::int32_t refType, const std::string& ref) {
    Ref<Engine> e = scriptsupport::engine();
    auto layer = e ? runtime::cast<Layer>(e->layers().getLayer(refType, ref)) : nullptr;
    return layer && layer->tiles ? layer : nullptr;
}

// Shared read path of the single-cell getters. Scripts pass row and column as doubles, so both are
// cut to integers here before the lookup; a null result means no such layer or no tile there.
Ref<Tile> tileOfLayer(double row, double col, std::int32_t refType, const std::string& ref) {
    Ref<Layer> layer = tileCarryingLayer(refType, ref);
    return layer ? layer->tiles->getTileAt(runtime::truncate(row), runtime::truncate(col)) : nullptr;
}

std::int32_t sceneTileWidth() { return Script::getTileWidth(); }
std::int32_t sceneTileHeight() { return Script::getTileHeight(); }

// "ID-<x>-<y>-<layer>" with x and y in pixels.
std::string dynamicTileKey(double x, double y, std::int32_t layerID) {
    // The text is the one link between a cell and its terrain actor, so clearCellCollision and
    // createDynamicTile must build it from the same pixel position. With 32 x 32 tiles, row 2,
    // column 3 on layer 1 gives x = 96, y = 64 and "ID-96-64-1".
    return "ID-" + runtime::numberToString(x) + "-" + runtime::numberToString(y) + "-" +
           runtime::numberToString(layerID);
}

// Clears whatever collision the cell has from the scripts: the terrain actor
// under its key, or the grid cell in the simple physics. True when there was
// a terrain actor (Box2D).
bool clearCellCollision(Engine& e, Layer& layer, std::int32_t row, std::int32_t col) {
    // The simple physics has no actors to remove, so this branch reports false even when it
    // cleared a grid cell. Callers test NO_PHYSICS themselves before they take false to mean the
    // outline holds the collision. The grid takes column before row, the reverse of getTileAt.
    if (Engine::NO_PHYSICS) {
        if (layer.tiles->grid) layer.tiles->grid->setTile(col, row, false);
        return false;
    }
    // The map is made by the first createDynamicTile; until then no cell can have a terrain actor
    // of its own.
    if (!e.dynamicTiles) return false;
    const std::string key = dynamicTileKey(static_cast<double>(col) * sceneTileWidth(),
                                           static_cast<double>(row) * sceneTileHeight(), layer.ID);
    Ref<Actor> old = e.dynamicTiles->get(key).as<Actor>();
    if (!old) return false;
    // Both steps belong together: an entry left in the map would make the next change of this cell
    // find an actor that was already removed.
    e.actors().removeActor(old);
    e.dynamicTiles->remove(key);
    return true;
}

// Only reports; neither the outline nor the cell is touched.
void traceOutlineKept(std::int32_t row, std::int32_t col) {
    QTRACE("The collision of the tile at row " + runtime::numberToString(row) + ", column " +
           runtime::numberToString(col) + " is part of the scene's terrain outline and stays");
}

// The template of a collision shape scaled from its 32 x 32 layout to the
// scene's tiles, piece by piece; empty when the game has no such shape.
std::vector<b2PolygonShape> scaledTileShape(std::int32_t collisionID) {
    std::vector<b2PolygonShape> out;
    GameModel* model = GameModel::instance.get();
    if (!model) return out;
    auto it = model->shapes.find(collisionID);
    if (it == model->shapes.end()) return out;
    // 0.03125 is 1/32. Tiles of 64 x 16 give factors 2 and 0.5, so a template vertex (8, 8)
    // becomes (16, 4).
    const float sx = static_cast<float>(0.03125 * sceneTileWidth());
    const float sy = static_cast<float>(0.03125 * sceneTileHeight());
    for (const b2PolygonShape& piece : it->second) {
        // Box2D polygons hold at most b2_maxPolygonVertices vertices, so the buffer fits any
        // piece. The scaled vertices go into a fresh shape because the template in the model
        // serves later calls too.
        b2Vec2 v[b2_maxPolygonVertices];
        for (int32 i = 0; i < piece.m_count; ++i) v[i].Set(piece.m_vertices[i].x * sx, piece.m_vertices[i].y * sy);
        b2PolygonShape scaled;
        // A piece that setPolygon turns down is left out, so the result can have fewer pieces than
        // the template.
        if (limits::setPolygon(scaled, v, piece.m_count)) out.push_back(scaled);
    }
    return out;
}

}  // namespace

// Hands out the layer's own tile layer. Writing cells straight through it skips the collision
// upkeep, the animation list and the tileUpdated flag that setTileAt and removeTileAt below take
// care of.
Ref<TileLayer> Script::getTileLayerAt(std::int32_t refType, const std::string& ref) {
    Ref<Layer> layer = tileCarryingLayer(refType, ref);
    return layer ? layer->tiles : nullptr;
}

// -1 stands for no game data, no resource of that name, or a resource that is not a tileset.
std::int32_t Script::getTilesetIDByName(const std::string& tilesetName) {
    Data* d = scriptsupport::data();
    auto tileset = d ? runtime::cast<Tileset>(d->resourceNamed(tilesetName)) : nullptr;
    return tileset ? tileset->ID : -1;
}

// Resolves the layer and tileset before touching anything, so an unknown one leaves the cell as it
// was. After that the order is fixed: clear the old collision, write the cell, then build the
// collision of the new tile. Clearing later would remove the new tile's terrain actor, since both
// use the same key.
void Script::setTileAt(double row, double col, std::int32_t refType, const std::string& ref, double tilesetID,
                       double tileID) {
    const std::int32_t r = runtime::truncate(row), c = runtime::truncate(col);
    const std::int32_t setID = runtime::truncate(tilesetID), id = runtime::truncate(tileID);
    Ref<Engine> e = scriptsupport::engine();
    Ref<Layer> layer = tileCarryingLayer(refType, ref);
    if (!e || !layer) return;
    Ref<Tileset> tileset = scriptsupport::resourceAs<Tileset>(setID, "setTileAt");
    if (!tileset) {
        // The message is for an id that no resource has at all; a resource of another kind does
        // not get it.
        if (Data* d = scriptsupport::data(); d && !d->resource(setID))
            QTRACE("setTileAt: no tileset has the id " + runtime::numberToString(setID));
        return;
    }
    // An id below 0 or past the end of the tileset gives a null tile, which empties the cell
    // instead of failing. With 10 tiles, ids 0 to 9 are looked up and 10 yields null.
    Ref<Tile> tile = id >= 0 && static_cast<std::size_t>(id) < tileset->tiles.size()
                         ? tileset->tiles[static_cast<std::size_t>(id)]
                         : nullptr;

    // Read before the cell is overwritten, as the message below depends on what was there.
    Ref<Tile> old = layer->tiles->getTileAt(r, c);
    // clearCellCollision stands first so that it runs whatever the old tile was; the other
    // conditions only decide on the message. It is traced when a colliding tile had no terrain
    // actor under Box2D.
    if (!clearCellCollision(*e, *layer, r, c) && old && old->collisionID != -1 && !Engine::NO_PHYSICS)
        traceOutlineKept(r, c);
    layer->tiles->setTileAt(r, c, tile);

    if (tile) {
        // A tile animates when it has pixels and at least two frame durations. The same Tile
        // object can sit in many cells, so the indexOf test keeps it from being listed twice.
        if (tile->pixels && tile->durations.size() >= 2 && e->animatedTiles &&
            e->animatedTiles->indexOf(Dynamic(tile)) == -1)
            e->animatedTiles->push(Dynamic(tile));
        // A collisionID of -1 marks a tile that does not collide.
        if (tile->collisionID != -1) {
            if (Engine::NO_PHYSICS) {
                if (layer->tiles->grid) layer->tiles->grid->setTile(c, r, true);
            } else {
                std::vector<b2PolygonShape> pieces = scaledTileShape(tile->collisionID);
                if (pieces.empty()) {
                    QTRACE("setTileAt: the game has no collision shape " + runtime::numberToString(tile->collisionID));
                } else {
                    // These pointers refer to elements of pieces, so that vector must stay alive
                    // and unchanged until createDynamicTile returns.
                    std::vector<const b2Shape*> shapes;
                    for (const b2PolygonShape& p : pieces) shapes.push_back(&p);
                    const double tw = sceneTileWidth(), th = sceneTileHeight();
                    // The position is passed in physical units, but width and height in pixels.
                    // Column 3 with 32-pixel tiles starts at pixel 96, which is converted here and
                    // turned back to pixels for the key.
                    createDynamicTile(shapes, Engine::toPhysicalUnits(c * tw), Engine::toPhysicalUnits(r * th),
                                      layer->ID, tw, th);
                }
            }
        }
    }
    // Raised for an emptied cell as well as for a newly filled one.
    e->tileUpdated = true;
}

// Any tile counts, whether it collides or not; tileCollisionAt asks about collision.
bool Script::tileExistsAt(double row, double col, std::int32_t refType, const std::string& ref) {
    return static_cast<bool>(tileOfLayer(row, col, refType, ref));
}

bool Script::tileCollisionAt(double row, double col, std::int32_t refType, const std::string& ref) {
    const std::int32_t r = runtime::truncate(row), c = runtime::truncate(col);
    // With refType 0, a ref that parses as a negative number, such as "-1", names no single layer
    // but asks for all interactive layers. Text that is not a number, or a number from 0 up, falls
    // through to the lookup of one layer.
    if (refType == 0) {
        std::optional<std::int32_t> n = runtime::parseInt(ref);
        if (n && *n < 0) {
            Ref<Engine> e = scriptsupport::engine();
            if (!e || !e->interactiveLayers) return false;
            for (const Dynamic& d : e->interactiveLayers->items) {
                auto layer = d.as<Layer>();
                if (!layer || !layer->tiles) continue;
                Ref<Tile> t = layer->tiles->getTileAt(r, c);
                // One colliding tile settles the answer; a tile without collision does not end the
                // search, as a further layer may still collide there.
                if (t && t->collisionID != -1) return true;
            }
            return false;
        }
    }
    Ref<Tile> t = tileOfLayer(row, col, refType, ref);
    return t && t->collisionID != -1;
}

// The number 0 picks the horizontal axis and gives a column; any other value, null and text
// included, gives a row.
std::int32_t Script::getTilePosition(const Dynamic& axis, double value) {
    const bool horizontal = axis.isNumber() && axis.toFloat() == 0;
    const double size = horizontal ? sceneTileWidth() : sceneTileHeight();
    // Keeps a missing tile size from dividing by zero; the cell is then reported as 0.
    if (size <= 0) return 0;
    // Floor comes before the cut to an integer so that negative positions land in negative cells:
    // -5 with 32-pixel tiles is about -0.16 and gives cell -1, where dropping the fraction would
    // give 0.
    return runtime::truncate(std::floor(value / size));
}

std::int32_t Script::getTileIDAt(double row, double col, std::int32_t refType, const std::string& ref) {
    Ref<Tile> t = tileOfLayer(row, col, refType, ref);
    return t ? t->tileID : -1;
}

// -1 is ambiguous here: it is returned for an empty cell and also for a tile that does not
// collide.
std::int32_t Script::getTileColIDAt(double row, double col, std::int32_t refType, const std::string& ref) {
    Ref<Tile> t = tileOfLayer(row, col, refType, ref);
    return t ? t->collisionID : -1;
}

// An empty string means either no tile or a tile without metadata; tileExistsAt tells them apart.
std::string Script::getTileDataAt(double row, double col, std::int32_t refType, const std::string& ref) {
    Ref<Tile> t = tileOfLayer(row, col, refType, ref);
    return t ? t->metadata : std::string();
}

// A tile with no parent tileset is answered like an empty cell, with -1.
std::int32_t Script::getTilesetIDAt(double row, double col, std::int32_t refType, const std::string& ref) {
    Ref<Tile> t = tileOfLayer(row, col, refType, ref);
    return t && t->parent ? t->parent->ID : -1;
}

// Gives the Tile object itself. setTileAt puts the tileset's own object into the cell, so a change
// to its fields shows in every cell holding that tile.
Ref<Tile> Script::getTileAt(double row, double col, std::int32_t refType, const std::string& ref) {
    return tileOfLayer(row, col, refType, ref);
}

void Script::removeTileAt(double row, double col, std::int32_t refType, const std::string& ref) {
    const std::int32_t r = runtime::truncate(row), c = runtime::truncate(col);
    Ref<Engine> e = scriptsupport::engine();
    Ref<Layer> layer = tileCarryingLayer(refType, ref);
    if (!e || !layer) return;
    Ref<Tile> tile = layer->tiles->getTileAt(r, c);
    // An empty cell ends the call before tileUpdated is raised.
    if (!tile) return;
    // Unlike in setTileAt, the collision is cleared only when the tile has one. A false result
    // under Box2D means the collision was not from a script's terrain actor, hence the message.
    if (tile->collisionID != -1 && !clearCellCollision(*e, *layer, r, c) && !Engine::NO_PHYSICS)
        traceOutlineKept(r, c);
    layer->tiles->setTileAt(r, c, nullptr);
    e->tileUpdated = true;
}

// Finds the cell from the contact point, using the normal to choose between two cells when the
// point lies on their border, then searches the interactive layers there.
Ref<Tile> Script::getTileForCollision(const Ref<Collision>& event, const Ref<CollisionPoint>& point) {
    if (!event || !point) return nullptr;
    if (!event->thisCollidedWithTile && !event->otherCollidedWithTile) return nullptr;
    // Rounds to the nearest whole pixel. The contact point must be whole for the border test below
    // to match exactly, and normal components that round to 0 move nothing.
    auto toPixel = [](double v) { return std::floor(Engine::toPixelUnits(v) + 0.5); };
    double nx = toPixel(point->normalX), ny = toPixel(point->normalY);
    double px = toPixel(point->x), py = toPixel(point->y);
    // Flipping the normal when this side is the tile lets the same sign tests below serve both
    // sides of the event.
    if (event->thisCollidedWithTile) {
        nx = -nx;
        ny = -ny;
    }
    const double tw = sceneTileWidth(), th = sceneTileHeight();
    // A point exactly on a border would count to the cell on its right or below. A negative normal
    // steps it one pixel back: with 32-pixel tiles, 96 is column 3, but 95 is column 2.
    if (nx < 0 && tw > 0 && std::fmod(px, tw) == 0) px -= 1;
    if (ny < 0 && th > 0 && std::fmod(py, th) == 0) py -= 1;
    const std::int32_t c = getTilePosition(Dynamic(0), px), r = getTilePosition(Dynamic(1), py);
    Ref<Engine> e = scriptsupport::engine();
    if (!e || !e->interactiveLayers) return nullptr;
    for (const Dynamic& d : e->interactiveLayers->items) {
        auto layer = d.as<Layer>();
        if (!layer || !layer->tiles) continue;
        Ref<Tile> t = layer->tiles->getTileAt(r, c);
        // The first layer with a colliding tile in this cell wins, in the order of
        // interactiveLayers.
        if (t && t->collisionID != -1) return t;
    }
    return nullptr;
}

std::string Script::getTileDataForCollision(const Ref<Collision>& event, const Ref<CollisionPoint>& point) {
    Ref<Tile> t = getTileForCollision(event, point);
    return t ? t->metadata : std::string();
}

// Takes x and y in physical units and builds a stationary, invisible actor in the terrain group.
// At most one such actor is kept per position and layer.
void Script::createDynamicTile(const std::vector<const b2Shape*>& shape, double x, double y, std::int32_t layerID,
                               double width, double height) {
    Ref<Engine> e = scriptsupport::engine();
    if (!e) return;
    if (shape.empty()) {
        QTRACE("createDynamicTile: no physics shape given; no tile is made");
        return;
    }
    // Every dynamic tile gets the same ID, so they cannot be told apart by it; the key in
    // dynamicTiles identifies them.
    auto a = make<Actor>(ActorDef{.engine = e.get(),
                                  .ID = Utils::INTEGER_MAX,
                                  .groupID = GameModel::TERRAIN_ID,
                                  .x = x,
                                  .y = y,
                                  .layerID = layerID,
                                  .width = width,
                                  .height = height,
                                  .isStationary = true,
                                  .typeID = -1,
                                  .bodyShapes = shape});
    a->setName("Terrain");
    a->setVisible(false);
    e->layers().moveActorToLayer(a, layerID);
    if (!e->dynamicTiles) e->dynamicTiles = make<runtime::Map>();
    // Converted back to pixels because clearCellCollision computes its key from column and row
    // times the tile size.
    const std::string key = dynamicTileKey(Engine::toPixelUnits(x), Engine::toPixelUnits(y), layerID);
    // One terrain actor per key: one already there goes.
    if (Ref<Actor> old = e->dynamicTiles->get(key).as<Actor>(); old && old != a) e->actors().removeActor(old);
    // Stored after the old actor was looked up, since this overwrites its entry.
    e->dynamicTiles->set(key, Dynamic(a));
}

void describeTileStatics(ScriptClassBuilder& b) {
    b.staticFunction("getTileLayerAt", &Script::getTileLayerAt)
        .staticFunction("getTilesetIDByName", &Script::getTilesetIDByName)
        .staticFunction("setTileAt", &Script::setTileAt)
        .staticFunction("tileExistsAt", &Script::tileExistsAt)
        .staticFunction("tileCollisionAt", &Script::tileCollisionAt)
        .staticFunction("getTilePosition", &Script::getTilePosition)
        .staticFunction("getTileIDAt", &Script::getTileIDAt)
        .staticFunction("getTileColIDAt", &Script::getTileColIDAt)
        .staticFunction("getTileDataAt", &Script::getTileDataAt)
        .staticFunction("getTilesetIDAt", &Script::getTilesetIDAt)
        .staticFunction("getTileAt", &Script::getTileAt)
        .staticFunction("removeTileAt", &Script::removeTileAt)
        .staticFunction("getTileForCollision", &Script::getTileForCollision)
        .staticFunction("getTileDataForCollision", &Script::getTileDataForCollision)
        // No physics shape can be passed by name.
        .staticFunction("createDynamicTile", 6, [](runtime::Args) -> Dynamic {
            QTRACE("createDynamicTile: no physics shape given; no tile is made");
            return {};
        });
}

}  // namespace quarvel
