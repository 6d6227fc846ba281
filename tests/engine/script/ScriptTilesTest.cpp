// Script's tile statics: cells, their collision with Box2D and with the
// simple physics, collision shapes on other tile sizes, and the tile of a
// collision point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionPoint.h"
#include "engine/collision/Grid.h"
#include "engine/layers/TileLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/data/Sound.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

constexpr std::int32_t kSolid = 10;   // tileset of solid tiles (collision shape 1)
constexpr std::int32_t kPlain = 11;   // tileset of tiles without collision
// Its collision shape, number 2, consists of two pieces, which end up as two fixtures on one body.
constexpr std::int32_t kTwoPiece = 12;

// Each test calls build() first to choose the tile size and the physics; the same tile calls then
// act on Box2D bodies or on the cells of a grid. The helpers read those two results back, so a
// test can compare the tile in a cell with the collision it leaves.
class ScriptTilesTest : public scripttest::ScriptFixture {
protected:
    // Both layers are added before layersDone(), and the shapes before the tilesets that refer to
    // them by number; -1 stands for no shape. Physics comes last and is optional, and without it
    // engine->world stays null.
    void build(std::int32_t tileSize, bool physics) {
        scene->tileWidth = scene->tileHeight = tileSize;
        layer = addTileLayer(5, "Ground", 20, 15);
        other = addTileLayer(6, "Decor", 20, 15);
        layersDone();
        addSquareShape(1);
        addTwoPieceShape(2);
        addTileset(kSolid, "Rock", 8, 1);
        addTileset(kPlain, "Grass", 8, -1);
        addTileset(kTwoPiece, "Ledge", 8, 2);
        if (physics) usePhysics();
    }
    // Without Box2D there is no world, and the count is 0 instead of a null access.
    std::int32_t bodies() const { return engine->world ? engine->world->world().GetBodyCount() : 0; }
    std::int32_t terrainActors() const { return static_cast<std::int32_t>(engine->dynamicTiles->entries.size()); }
    // The key is made of the cell's left and top pixel and the layer ID. Row 2, column 3 on layer
    // 5 gives ID-96-64-5 with 32-pixel tiles and ID-48-32-5 with 16-pixel ones: the column comes
    // first.
    Ref<Actor> terrainAt(const std::string& key) const { return engine->dynamicTiles->get(key).as<Actor>(); }
    // The grid takes the column before the row, the reverse of the Script calls, so the arguments
    // are swapped here. Only the Ground layer is looked at.
    bool gridSolid(std::int32_t row, std::int32_t col) const { return layer->tiles->grid->getTile(col, row); }
    // The width and height, in physics units, of the box around all fixtures of a body.
    static b2Vec2 extent(b2Body* body) {
        // The bounds start inverted, so the first vertex sets all four. The cast below assumes
        // that each fixture is a polygon, which the terrain shapes in these tests are.
        float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int32 i = 0; i < p->m_count; ++i) {
                x0 = std::min(x0, p->m_vertices[i].x);
                x1 = std::max(x1, p->m_vertices[i].x);
                y0 = std::min(y0, p->m_vertices[i].y);
                y1 = std::max(y1, p->m_vertices[i].y);
            }
        }
        return b2Vec2(x1 - x0, y1 - y0);
    }
    // Box2D keeps the fixtures of a body in a linked list, so they are counted by walking it.
    static std::int32_t fixtures(b2Body* body) {
        std::int32_t n = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }
    // Ground has the ID 5 and Decor the ID 6; tests address them by that ID as text with kind 0,
    // or by name with kind 1.
    Ref<Layer> layer, other;
};

}  // namespace

TEST_F(ScriptTilesTest, WithBox2DEachSolidCellHasOneTerrainActorWhateverIsPlacedOverIt) {
    build(32, true);
    // Bodies are counted relative to this number, so the checks do not depend on what the set-up
    // itself puts in the world.
    const std::int32_t start = bodies();
    // The arguments are row, column, layer kind, layer, tileset and tile. Tiles 0 to 7 exist in
    // each tileset.
    Script::setTileAt(2, 3, 0, "5", kSolid, 7);
    ASSERT_EQ(terrainActors(), 1);
    Ref<Actor> first = terrainAt("ID-96-64-5");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Terrain");
    EXPECT_FALSE(first->visible());
    EXPECT_EQ(first->layerID, 5);
    ASSERT_TRUE(first->body);
    // Physics units are pixels divided by ten, so a 32-pixel tile is 3.2 wide.
    EXPECT_NEAR(extent(first->body).x, 3.2, 1e-5);  // the template as it is on 32-px tiles
    EXPECT_EQ(bodies(), start + 1);
    EXPECT_TRUE(engine->tileUpdated);

    // Solid over solid: the old actor goes, one is left.
    Script::setTileAt(2, 3, 0, "5", kSolid, 1);
    EXPECT_EQ(terrainActors(), 1);
    EXPECT_EQ(bodies(), start + 1);
    // The reference in first keeps the old actor alive, so a new one cannot reuse its address and
    // this comparison really proves a replacement.
    EXPECT_NE(terrainAt("ID-96-64-5"), first);

    // A tile without collision over a solid one: no wall is left behind.
    Script::setTileAt(2, 3, 0, "5", kPlain, 1);
    EXPECT_EQ(terrainActors(), 0);
    EXPECT_EQ(bodies(), start);
    // The tile itself is placed as usual; only its collision is absent.
    EXPECT_EQ(Script::getTileIDAt(2, 3, 0, "5"), 1);

    // The layer is named this time and addressed by ID in the removal below, so both ways must
    // lead to the same cell and the same terrain actor.
    Script::setTileAt(2, 3, 1, "Ground", kSolid, 2);
    EXPECT_EQ(bodies(), start + 1);
    Script::removeTileAt(2, 3, 0, "5");
    EXPECT_EQ(terrainActors(), 0);
    EXPECT_EQ(bodies(), start);
    EXPECT_FALSE(Script::tileExistsAt(2, 3, 0, "5"));

    // Null over solid (a tile id past the tileset's tiles) clears it too.
    Script::setTileAt(4, 4, 0, "5", kSolid, 0);
    Script::setTileAt(4, 4, 0, "5", kSolid, 99);
    EXPECT_EQ(terrainActors(), 0);
    EXPECT_EQ(bodies(), start);
    // The cell ends up empty, not with the old tile still in it, so tile and collision agree.
    EXPECT_EQ(Script::getTileAt(4, 4, 0, "5"), nullptr);
}

TEST_F(ScriptTilesTest, WithTheSimplePhysicsTheGridCellFollowsTheTile) {
    build(32, false);
    Script::setTileAt(1, 2, 0, "5", kSolid, 0);
    EXPECT_TRUE(gridSolid(1, 2));
    // No actor is made without Box2D: the solid flag in the grid is the whole collision of the
    // cell.
    EXPECT_EQ(terrainActors(), 0);
    Script::setTileAt(1, 2, 0, "5", kPlain, 0);
    EXPECT_FALSE(gridSolid(1, 2));
    Script::setTileAt(1, 2, 0, "5", kSolid, 3);
    // Solid over solid must leave the flag set; clearing the old tile after setting the new one
    // would lose it.
    Script::setTileAt(1, 2, 0, "5", kSolid, 4);
    EXPECT_TRUE(gridSolid(1, 2));
    Script::removeTileAt(1, 2, 0, "5");
    EXPECT_FALSE(gridSolid(1, 2));
    EXPECT_FALSE(Script::tileExistsAt(1, 2, 0, "5"));
}

TEST_F(ScriptTilesTest, AShapeOfTwoPiecesIsScaledPieceByPieceOnSixteenPixelTiles) {
    build(16, true);
    Script::setTileAt(2, 3, 0, "5", kTwoPiece, 0);
    Ref<Actor> a = terrainAt("ID-48-32-5");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->body);
    // The pieces remain separate fixtures of one body instead of being merged into one polygon.
    EXPECT_EQ(fixtures(a->body), 2);
    const b2Vec2 e = extent(a->body);
    // Half of 3.2 is 1.6 on both axes. The box spans both pieces, so it would come out wrong if
    // their positions were not scaled along with their sizes.
    EXPECT_NEAR(e.x, 1.6, 1e-5);
    EXPECT_NEAR(e.y, 1.6, 1e-5);
    Script::setTileAt(0, 0, 0, "5", kSolid, 0);
    Ref<Actor> square = terrainAt("ID-0-0-5");
    ASSERT_TRUE(square);
    EXPECT_NEAR(extent(square->body).x, 1.6, 1e-5);  // halved
    Script::removeTileAt(2, 3, 0, "5");
    // Removal finds the actor by a key built from the 16-pixel tile size, so the size has to enter
    // the key the same way on placing and on removing.
    EXPECT_EQ(terrainAt("ID-48-32-5"), nullptr);
}

TEST_F(ScriptTilesTest, ALoadedTileWithBox2DKeepsItsOutlineWhenRemoved) {
    build(32, true);
    // As the scene load leaves it: the tile in its cell, its collision part of
    // the scene's terrain outline (here a body of our own), nothing in dynamicTiles.
    Ref<Tileset> rock = runtime::cast<Tileset>(Data::instance->resource(kSolid));
    // The tile is written straight into the layer's tiles, past Script::setTileAt(), so that no
    // terrain actor is made for it.
    layer->tiles->setTileAt(5, 5, rock->tiles[0]);
    b2BodyDef def;
    b2Body* outline = engine->world->world().CreateBody(&def);
    // The count is taken after the outline body exists, so an unchanged number means that the
    // removal left that body alone.
    const std::int32_t start = bodies();
    testsupport::TraceCapture trace;
    Script::removeTileAt(5, 5, 0, "5");
    EXPECT_FALSE(Script::tileExistsAt(5, 5, 0, "5"));
    EXPECT_EQ(bodies(), start);
    // The tile goes but its collision stays, and the trace is the only sign of this to the caller.
    EXPECT_EQ(trace.messages(), std::vector<std::string>{
                                    "The collision of the tile at row 5, column 5 is part of the scene's terrain outline and stays"});
    // The test made this body directly in the world, so it also destroys it there.
    engine->world->world().DestroyBody(outline);
}

TEST_F(ScriptTilesTest, ReadingCellsAndTheirTilesets) {
    build(16, false);
    Script::setTileAt(3, 4, 1, "Decor", kSolid, 5);
    EXPECT_EQ(Script::getTileLayerAt(1, "Decor"), other->tiles);
    EXPECT_EQ(Script::getTileLayerAt(1, "Nothing"), nullptr);
    EXPECT_EQ(Script::getTileIDAt(3, 4, 1, "Decor"), 5);
    // The collision ID is the shape number given to the tileset, here 1, not the ID of the tile or
    // of the tileset.
    EXPECT_EQ(Script::getTileColIDAt(3, 4, 1, "Decor"), 1);
    EXPECT_EQ(Script::getTileDataAt(3, 4, 1, "Decor"), "tile 5");
    // Fractional cells are cut to whole ones: 3.9 and 4.2 name row 3, column 4. The layer is Decor
    // again, this time by its ID.
    EXPECT_EQ(Script::getTilesetIDAt(3.9, 4.2, 0, "6"), kSolid);
    // An empty cell and a layer that does not exist both answer with -1, or with the empty text
    // for the data, so callers need no check beforehand.
    EXPECT_EQ(Script::getTileIDAt(0, 0, 1, "Decor"), -1);
    EXPECT_EQ(Script::getTileDataAt(0, 0, 1, "Decor"), "");
    EXPECT_EQ(Script::getTilesetIDAt(0, 0, 1, "Decor"), -1);
    EXPECT_EQ(Script::getTileColIDAt(3, 4, 1, "Missing"), -1);
    EXPECT_TRUE(Script::tileCollisionAt(3, 4, 0, "-1"));  // every interactive layer
    // Only Decor has a tile in this cell, so asking Ground alone gives false while the wildcard
    // above finds it.
    EXPECT_FALSE(Script::tileCollisionAt(3, 4, 0, "5"));
    EXPECT_TRUE(Script::tileCollisionAt(3, 4, 1, "Decor"));
    EXPECT_EQ(Script::getTilesetIDByName("Rock"), kSolid);
    addResource(make<Sound>(30, "Boom", false, false, 0, 1, "ogg"));
    // The resource exists under this name but is a sound, so the lookup checks the kind as well as
    // the name and answers as if nothing were found.
    EXPECT_EQ(Script::getTilesetIDByName("Boom"), -1);
    EXPECT_EQ(Script::getTilesetIDByName("None"), -1);

    EXPECT_EQ(Script::getTilePosition(Dynamic(0), 47), 2);
    // The division rounds down: -1 / 16 lands in cell -1. Cutting toward zero would give 0 and put
    // points left of the scene into the first column. For 47 the result is 2, as 47 / 16 is about
    // 2.9.
    EXPECT_EQ(Script::getTilePosition(Dynamic(1), -1), -1);
    EXPECT_EQ(Script::getTilePosition(Dynamic("0"), 47), 2);  // any axis but the number 0 is vertical
}

TEST_F(ScriptTilesTest, TilesetsThatAreNoneOrOfAnotherKindAreTracedAndChangeNothing) {
    build(32, false);
    addResource(make<Sound>(30, "Boom", false, false, 0, 1, "ogg"));
    Script::setTileAt(1, 1, 0, "5", kSolid, 0);
    testsupport::TraceCapture trace;
    // Number 30 is a sound and 31 is unused. The two cases have different messages, but both must
    // be rejected before the old tile or its grid cell is touched.
    Script::setTileAt(1, 1, 0, "5", 30, 0);
    Script::setTileAt(1, 1, 0, "5", 31, 0);
    EXPECT_EQ(trace.messages().size(), 2u);
    EXPECT_TRUE(trace.contains("setTileAt: resource 30 is not a"));
    EXPECT_TRUE(trace.contains("setTileAt: no tileset has the id 31"));
    EXPECT_TRUE(Script::tileExistsAt(1, 1, 0, "5"));
    EXPECT_TRUE(gridSolid(1, 1));
    // No layer: nothing, silently.
    trace.clear();
    // A layer that cannot be found is ignored without a trace, unlike a bad tileset.
    Script::setTileAt(1, 1, 1, "None", kSolid, 0);
    Script::removeTileAt(1, 1, 0, "Ground");  // kind 0 with a name: no layer
    EXPECT_TRUE(trace.messages().empty());
    EXPECT_TRUE(Script::tileExistsAt(1, 1, 0, "5"));
}

TEST_F(ScriptTilesTest, ACollisionPointOnACellsLeftOrTopEdgeBelongsToTheCellBefore) {
    build(32, false);
    Script::setTileAt(2, 2, 0, "5", kSolid, 0);  // the cell (64..96, 64..96)
    Script::setTileAt(2, 3, 0, "5", kSolid, 1);  // the cell (96..128, 64..96)
    Script::setTileAt(1, 3, 0, "5", kSolid, 2);  // the cell (96..128, 32..64)
    auto event = make<Collision>();
    event->otherCollidedWithTile = true;
    // Positions and normals are written in pixels to match the cell bounds above, and each row
    // names the tile expected there.
    struct Case {
        double x, y, nx, ny;  // pixels; the normal as the record holds it
        bool thisSide;
        std::int32_t tileID;  // -1: none
    };
    // At x = 96 the division 96 / 32 is exactly 3, so position alone cannot decide between columns
    // 2 and 3. The normal does: pointing left it picks column 2, holding tile 0, and pointing
    // right column 3, holding tile 1. The top edge works alike with rows 1 and 2.
    const Case cases[] = {
        {96, 80, -1, 0, false, 0},   // on the left edge of column 3, normal to the left: column 2
        {96, 80, 1, 0, false, 1},    // normal to the right: column 3
        {96, 80, 1, 0, true, 0},     // this side collided: the normal is turned round
        {100, 64, 0, -1, false, 2},  // on the top edge of row 2: row 1
        {100, 64, 0, 1, false, 1},
        {10, 10, 0, 1, false, -1},   // no tile there
    };
    for (const Case& c : cases) {
        // Exactly one of the two flags is set for each case, since the side that hit the tile
        // decides whether the normal is used as it is or reversed.
        event->thisCollidedWithTile = c.thisSide;
        event->otherCollidedWithTile = !c.thisSide;
        // The record holds physics units, so pixels are divided by ten: 96 becomes 9.6. Only the
        // sign of the normal matters to the choice of cell, so its scaling is harmless.
        auto point = make<CollisionPoint>(c.x / 10, c.y / 10, c.nx / 10, c.ny / 10);
        Ref<Tile> t = Script::getTileForCollision(event, point);
        if (c.tileID < 0) {
            EXPECT_EQ(t, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_TRUE(t) << c.x << "," << c.y;
            EXPECT_EQ(t->tileID, c.tileID) << c.x << "," << c.y;
            EXPECT_EQ(Script::getTileDataForCollision(event, point), "tile " + std::to_string(c.tileID));
        }
    }
    event->thisCollidedWithTile = event->otherCollidedWithTile = false;
    // This point and normal would find tile 0, as in the first case. With neither flag set the
    // result is null all the same, because no tile took part in the collision.
    EXPECT_EQ(Script::getTileForCollision(event, make<CollisionPoint>(9.6, 8, -0.1, 0)), nullptr);
    EXPECT_EQ(Script::getTileDataForCollision(event, make<CollisionPoint>(9.6, 8, -0.1, 0)), "");
}

TEST_F(ScriptTilesTest, ADynamicTileByNameHasNoShapeAndIsTraced) {
    build(32, true);
    const std::int32_t start = bodies();
    testsupport::TraceCapture trace;
    // The first argument, the shape, is null. A call by name can pass anything there, so the
    // function itself must notice it before it makes a body.
    runtime::reflect::getStatic(Script::staticClass(), "createDynamicTile")(
        {Dynamic(), Dynamic(1), Dynamic(1), Dynamic(5), Dynamic(32), Dynamic(32)});
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"createDynamicTile: no physics shape given; no tile is made"});
    // Neither a body nor a terrain entry may be left over from the refused call.
    EXPECT_EQ(bodies(), start);
    EXPECT_EQ(terrainActors(), 0);
}
