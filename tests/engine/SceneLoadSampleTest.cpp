// Scene loading on the generated sample game: the rich test scene and the
// physics scene, with Box2D and with the simple physics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/Script.h"
#include "engine/data/GameModel.h"
#include "engine/world/Group.h"
#include "engine/collision/Grid.h"
#include "engine/layers/Layer.h"
#include "engine/world/Region.h"
#include "engine/data/Scene.h"
#include "engine/data/Tileset.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/assets/Assets.h"
#include "platform/display/Shape.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

using namespace quarvel;
using coretest::EngineFixture;
using coretest::Settings;
using runtime::Ref;

namespace {

// Boots the engine on scene 33 or 34 of the generated game and compares what the loader built with
// numbers fixed by the scene files. The fixture first swaps the game model and the asset root,
// then start() picks the scene and boots, so settings such as the physics mode have to be in place
// before start() is called. The tests then read the engine's shared tables (layers, groups,
// regions, joints, animated and dynamic tiles) through small lookup helpers. Two of them go on to
// change the loaded scene, one by running frames and one through script calls.
class SampleSceneLoad : public EngineFixture {
protected:
    // The base SetUp comes first because the two replacements below have to win over what it
    // prepared. A skip returns from here before they are made; the test body is then not run, but
    // TearDown still is.
    void SetUp() override {
        EngineFixture::SetUp();
        const std::filesystem::path bin = testsupport::EngineHarness::fixtureData();
        if (bin.empty()) GTEST_SKIP() << "the fixture data is not built";
        GameModel::reset();  // the game model of the sample data instead of the fixture's
        platform::Assets::setRoot(bin);
        // A static of Engine, so it outlives this test's engine and TearDown has to clear it.
        Engine::IMG_BASE = "1x";
    }
    // The image folder is cleared last, once the base has finished its own tear-down; left set, it
    // would carry over into the next test of the process.
    void TearDown() override {
        EngineFixture::TearDown();
        Engine::IMG_BASE.clear();
    }
    // Starts the engine on that scene.
    Ref<Scene> start(std::int32_t id) {
        // Has to be set before boot, which starts on this scene. The cast gives null when the
        // engine's scene is not a Scene, so callers assert the result first.
        Settings::initSceneID = id;
        boot(false);
        return runtime::cast<Scene>(engine->scene);
    }
    // Lists the names in child order, which is drawing order: the first name is the furthest back.
    // Children of other types are passed over, not reported.
    std::vector<std::string> drawnLayers() const {
        std::vector<std::string> out;
        for (const auto& c : engine->master->children())
            if (auto l = runtime::cast<RegularLayer>(c)) out.push_back(l->layerName);
        return out;
    }
    // Callers use the result without a null check, so ask only for ids that belong to a Layer; the
    // backgrounds are cast to BackgroundLayer instead.
    Ref<Layer> layer(std::int32_t id) { return runtime::cast<Layer>(engine->layers().getLayer(0, std::to_string(id))); }
    // The invisible terrain actors of the terrain group that carry the given shape kind.
    std::vector<Ref<Actor>> terrainActors() {
        // A missing group or list gives an empty vector, so a caller sees a wrong count and not a
        // crash. The name and the type -1 together tell these actors from others in the group.
        std::vector<Ref<Actor>> out;
        auto group = runtime::cast<Group>(engine->actors().getGroup(GameModel::TERRAIN_ID));
        if (!group || !group->list) return out;
        for (const auto& d : group->list->items)
            if (auto a = d.as<Actor>(); a && a->name() == "Terrain" && a->typeID == -1) out.push_back(a);
        return out;
    }
    // Names a tile by tileset ID and tile ID, for example (153, 4) for water. A null tile gives
    // (-1, -1), so a missing cell fails a comparison instead of being dereferenced.
    static std::pair<std::int32_t, std::int32_t> kind(const Ref<Tile>& t) {
        return {t && t->parent ? t->parent->ID : -1, t ? t->tileID : -1};
    }
};

TEST_F(SampleSceneLoad, TheTestSceneFillsMasterBackToFront) {
    testsupport::TraceCapture trace;
    Ref<Scene> s = start(33);
    ASSERT_TRUE(s);
    EXPECT_FALSE(trace.contains("Could not load scene"));

    // The file counts orders from the front (Overlay 0 ... Sky 7).
    EXPECT_EQ(drawnLayers(), (std::vector<std::string>{"Sky", "Stars", "Hills", "Clouds", "Far Tiles", "Main", "Front",
                                                        "Overlay"}));
    // The loaded order is the child index, the reverse of the file's count: with eight layers Sky
    // goes from 7 to 0 and Overlay from 0 to 7. The unchecked cast also relies on master holding
    // nothing but RegularLayers here.
    for (std::int32_t i = 0; i < engine->master->numChildren(); ++i)
        EXPECT_EQ(runtime::cast<RegularLayer>(engine->master->getChildAt(i))->order, i);
    // The engine's fields and the layer manager's getters have to agree. Among the four
    // interactive layers 4 to 7 the middle is 6, the third of them and not the second.
    EXPECT_EQ(engine->bottomLayer, 4);
    EXPECT_EQ(engine->middleLayer, 6);
    EXPECT_EQ(engine->topLayer, 7);
    EXPECT_EQ(engine->layers().getBottomLayer(), 4);
    EXPECT_EQ(engine->layers().getMiddleLayer(), 6);
    EXPECT_EQ(engine->layers().getTopLayer(), 7);
    for (std::int32_t id : {4, 5, 6, 7}) EXPECT_TRUE(engine->actorsPerLayer->exists(id)) << id;
    EXPECT_EQ(engine->interactiveLayers->length(), 4);
    EXPECT_EQ(engine->backgroundLayers->length(), 4);
    // Actors that name no other place belong with the top layer, so the default group is the very
    // container of layer 7 and not a copy.
    EXPECT_EQ(engine->defaultGroup, layer(7)->actorContainer);
    // The backgrounds are loaded, the gradient is on the colour layer.
    for (std::int32_t id : {0, 1, 2, 3}) {
        auto bg = runtime::cast<BackgroundLayer>(engine->layers().getLayer(0, std::to_string(id)));
        ASSERT_TRUE(bg);
        EXPECT_TRUE(bg->bgChild) << bg->layerName;
    }
    EXPECT_FALSE(engine->colorLayer->graphics().empty());

    // Tile cells and the collision grid of the main layer, as the generator lays them out.
    Ref<TileLayer> main = layer(5)->tiles;
    EXPECT_EQ(kind(main->getTileAt(0, 0)), std::make_pair(153, 17));   // framed metal
    EXPECT_EQ(kind(main->getTileAt(16, 21)), std::make_pair(153, 4));  // water
    EXPECT_EQ(kind(main->getTileAt(16, 1)), std::make_pair(44, 0));    // dirt
    EXPECT_EQ(main->getTileAt(1, 1), nullptr);
    ASSERT_TRUE(main->grid);
    // The grid takes the column first and the tile layer the row first: getTile(1, 16) is the dirt
    // cell that getTileAt(16, 1) returned above.
    EXPECT_TRUE(main->grid->getTile(1, 16));
    EXPECT_FALSE(main->grid->getTile(1, 1));
    EXPECT_FALSE(main->grid->getTile(30, 8));  // looks like dirt, does not collide
    // A layer without tiles still has its tiles object, with this flag set, so code may reach
    // through it.
    EXPECT_TRUE(layer(7)->tiles->noTiles);

    // Animated tiles, each kind once, restarted.
    std::set<std::pair<std::int32_t, std::int32_t>> kinds;
    for (const auto& d : engine->animatedTiles->items) {
        auto t = d.as<Tile>();
        ASSERT_TRUE(t);
        // insert reports false for a pair already in the set, so a second animated tile of the
        // same kind fails here.
        EXPECT_TRUE(kinds.insert(kind(t)).second) << kind(t).first << "/" << kind(t).second;
        EXPECT_EQ(t->currFrame, 0);
    }
    // Checks only that these four are present; further animated kinds would be accepted.
    for (auto k : {std::make_pair(153, 4), std::make_pair(153, 5), std::make_pair(153, 6), std::make_pair(153, 17)})
        EXPECT_TRUE(kinds.count(k)) << k.first << "/" << k.second;

    // Terrain outlines, regions, terrain regions, joints and the placed actors.
    std::vector<Ref<Actor>> outlines = terrainActors();
    EXPECT_EQ(outlines.size(), 2u);
    // The outlines are there for collision alone, so they have a body but are not drawn.
    for (const auto& a : outlines) {
        EXPECT_FALSE(a->visible());
        EXPECT_TRUE(a->body);
    }
    EXPECT_EQ(engine->state().regions.size(), 3u);
    ASSERT_TRUE(engine->regions().getRegion(1));
    EXPECT_EQ(engine->regions().getRegion(1)->name(), "Pit");
    EXPECT_EQ(engine->terrainRegions->entries.size(), 3u);
    for (std::int32_t id : {0, 1, 2}) EXPECT_TRUE(engine->joints().getJoint(id)) << id;
    // The type has to be asserted before the static_cast below, which checks nothing itself. The
    // speed is negative because loading negates a hinge's motor speed: 2 becomes -2.
    ASSERT_EQ(engine->joints().getJoint(1)->GetType(), e_revoluteJoint);
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(engine->joints().getJoint(1))->GetMotorSpeed(), -2);
    // The two terrain outlines found above exist beside these and do not add to the count.
    EXPECT_EQ(engine->allActors.size(), s->actors.size());
    // The loader's working list is dropped once the placed actors have been created.
    EXPECT_EQ(engine->actorsToCreate, nullptr);
    EXPECT_TRUE(engine->state().camera);
}

TEST_F(SampleSceneLoad, ThePhysicsScene) {
    // Starts before the load so that the loader's own messages are captured and can be searched
    // below.
    testsupport::TraceCapture trace;
    Ref<Scene> s = start(34);
    ASSERT_TRUE(s);
    EXPECT_EQ(drawnLayers(), (std::vector<std::string>{"Clouds", "Tiles"}));
    EXPECT_EQ(engine->allActors.size(), 7u);
    EXPECT_EQ(terrainActors().size(), 3u);
    EXPECT_EQ(engine->state().regions.size(), 1u);
    ASSERT_TRUE(engine->joints().getJoint(0));
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(engine->joints().getJoint(0))->GetMotorSpeed(), -1);
    for (const std::string& line : trace.lines()) {
        EXPECT_EQ(line.find("does not exist"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not load a background"), std::string::npos) << line;
    }

    // The crates fall and come to rest on the floor (its top at 416), the bar turns.
    Ref<Actor> crate;
    // Takes the crate with the lowest ID, so the choice does not depend on the order of the walk.
    engine->allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == 10 && (!crate || a->ID < crate->ID)) crate = a;
    });
    ASSERT_TRUE(crate);
    ASSERT_TRUE(crate->body);
    b2Body* bar = nullptr;
    engine->allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == 24) bar = a->body;
    });
    ASSERT_TRUE(bar);
    // Read before the frames run, as the starting point for the turn measured at the end.
    const float angle = bar->GetAngle();
    // The crates that start above the pit (x 256 to 448) end inside it.
    std::vector<Ref<Actor>> overPit;
    engine->allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (!a || a->typeID != 10 || !a->body) return;
        // Body positions are in physics units; multiplying by physicsScale gives pixels, the unit
        // of the pit's bounds. The crates have to be picked now, before they start to move.
        const double x = a->body->GetPosition().x * Engine::physicsScale;
        if (x > 256 && x < 448) overPit.push_back(a);
    });
    EXPECT_EQ(overPit.size(), 3u);
    // 300 frames of 10 ms are three seconds, enough for the crates to settle.
    for (int i = 0; i < 300; ++i) frame(10);
    auto pit = runtime::cast<Region>(engine->regions().getRegion(0));
    ASSERT_TRUE(pit);
    for (const auto& a : overPit) EXPECT_TRUE(pit->containsActor(a)) << a->ID;
    // The body's position is the crate's centre and 16 is half its height, so a crate at rest has
    // its centre near 400 and its bottom near 416. Two pixels are allowed for the solver.
    const double bottom = (crate->body->GetPosition().y * Engine::physicsScale) + 16;
    EXPECT_NEAR(bottom, 416, 2);
    // Box2D does not wrap the angle, so the difference is the whole turn in radians. At a motor
    // speed of -1 three seconds give up to about 3, well over the limit, and abs makes the
    // direction irrelevant.
    EXPECT_GT(std::abs(bar->GetAngle() - angle), 0.5f);
}

TEST_F(SampleSceneLoad, ALoadedSolidTileRemovedByTheScriptsLeavesTheTerrainOutline) {
    Ref<Scene> s = start(34);
    ASSERT_TRUE(s);
    ASSERT_TRUE(engine->world);
    // The first solid cell of the tile layer.
    Ref<Layer> tiles;
    std::int32_t row = -1, col = -1;
    for (const runtime::Dynamic& d : engine->interactiveLayers->items) {
        auto l = d.as<Layer>();
        if (!l || !l->tiles) continue;
        // Finding a cell makes row non-negative, which ends both loops; the break after them then
        // ends the walk over the layers. A collisionID of -1 marks a tile that does not collide.
        for (std::int32_t r = 0; r < l->tiles->numRows && row < 0; ++r)
            for (std::int32_t c = 0; c < l->tiles->numCols && row < 0; ++c)
                if (Ref<Tile> t = l->tiles->getTileAt(r, c); t && t->collisionID != -1) {
                    tiles = l;
                    row = r;
                    col = c;
                }
        if (tiles) break;
    }
    ASSERT_TRUE(tiles);
    const std::string ref = std::to_string(tiles->ID);
    // Held here because the cell is emptied below, while its tileset and tile IDs are needed to
    // put the same tile back.
    Ref<Tile> solid = tiles->tiles->getTileAt(row, col);
    const std::size_t outlines = terrainActors().size();
    const std::int32_t bodies = engine->world->world().GetBodyCount();

    testsupport::TraceCapture trace;
    quarvel::Script::removeTileAt(row, col, 0, ref);
    EXPECT_FALSE(quarvel::Script::tileExistsAt(row, col, 0, ref));
    EXPECT_TRUE(trace.contains("is part of the scene's terrain outline and stays"));
    // An outline is built at load time and not per cell, so emptying one cell changes neither the
    // actors nor the bodies.
    EXPECT_EQ(terrainActors().size(), outlines);
    EXPECT_EQ(engine->world->world().GetBodyCount(), bodies);
    EXPECT_EQ(engine->dynamicTiles->entries.size(), 0u);

    // A solid tile the scripts place there has a terrain actor of its own, which removing takes away.
    quarvel::Script::setTileAt(row, col, 0, ref, solid->parent->ID, solid->tileID);
    // The placed tile is tracked in dynamicTiles and adds one body beside the outline's. Removing
    // it returns to the first count, not to one less.
    EXPECT_EQ(engine->dynamicTiles->entries.size(), 1u);
    EXPECT_EQ(engine->world->world().GetBodyCount(), bodies + 1);
    quarvel::Script::removeTileAt(row, col, 0, ref);
    EXPECT_EQ(engine->dynamicTiles->entries.size(), 0u);
    EXPECT_EQ(engine->world->world().GetBodyCount(), bodies);
}

TEST_F(SampleSceneLoad, WithTheSimplePhysicsTheTileGridsAreTerrain) {
    Settings::physicsMode = 1;
    Ref<Scene> s = start(33);
    ASSERT_TRUE(s);
    // The mode was set before start, so boot made no physics world at all; code for this mode has
    // to expect a null world.
    EXPECT_TRUE(Engine::NO_PHYSICS);
    EXPECT_FALSE(engine->world);
    // One grid actor per interactive layer with a grid; no outlines, terrain regions or joints.
    std::size_t grids = 0;
    // Counted from the layers themselves, so the expected number follows the scene data.
    for (const auto& d : engine->interactiveLayers->items)
        if (auto l = d.as<Layer>(); l && l->tiles->grid) ++grids;
    std::vector<Ref<Actor>> terrain = terrainActors();
    EXPECT_EQ(terrain.size(), grids);
    for (const auto& a : terrain) {
        EXPECT_TRUE(runtime::cast<Grid>(a->get_shape()));
        EXPECT_TRUE(a->ignoreGravity);
        EXPECT_FALSE(a->visible());
    }
    EXPECT_TRUE(engine->terrainRegions->entries.empty());
    EXPECT_TRUE(engine->state().joints->entries.empty());
    // A region's box stands where the file puts it: the exit zone is 96 x 96 at (1152, 416).
    Ref<Actor> exit = engine->regions().getRegion(0);
    ASSERT_TRUE(exit);
    // The mask position is the top left corner. A box placed by its centre would be off by half
    // its size, 48 pixels, and start at 1104 or 1200.
    EXPECT_DOUBLE_EQ(exit->maskColX(), 1152);
    EXPECT_DOUBLE_EQ(exit->maskColY(), 416);
    EXPECT_DOUBLE_EQ(exit->maskWidth(), 96);
    EXPECT_DOUBLE_EQ(exit->maskHeight(), 96);
}

}  // namespace
