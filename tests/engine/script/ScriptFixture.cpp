/*
 * Builds and takes down the small engine that the scripting tests run on. SetUp clears the static
 * state, points the asset root at a temporary directory and fills the engine with empty display
 * objects and one scene. The add functions then put resources, layers and shapes into the scene or
 * the two static databases, and layersDone() and usePhysics() turn that into engine state.
 * TearDown empties the engine before letting it go, then clears the statics again and restores the
 * asset root.
 */
#include "tests/engine/script/ScriptFixture.h"

#include <fstream>
#include <memory>

#include "engine/world/Actor.h"
#include "engine/collision/Grid.h"
#include "engine/layers/TileLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/assets/Assets.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "runtime/IntMap.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace scripttest {

void ScriptFixture::SetUp() {
    Engine::resetStatics();
    // Set after resetStatics(), so that the reset cannot undo it.
    Engine::NO_PHYSICS = true;
    previousRoot = platform::Assets::root();
    std::filesystem::create_directories(dir.path() / "assets/data");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the asset root points at it.
    std::ofstream(dir.path() / "assets/data/game.xml") << "<game/>";
    platform::Assets::setRoot(dir.path());
    Data::reset();
    GameModel::reset();
    Data::instance = make<Data>();
    GameModel::instance = make<GameModel>();
    engine = make<Engine>();
    engine->master = make<platform::Sprite>();
    engine->colorLayer = make<platform::Shape>();
    engine->actorsPerLayer = make<runtime::IntMap>();
    scene = make<Scene>(1, "Level");
    scene->tileWidth = 32;
    scene->tileHeight = 32;
    scene->sceneWidth = 640;
    scene->sceneHeight = 480;
    scene->layers = std::make_unique<Scene::LayerTable>(16);
    engine->scene = scene;
}

void ScriptFixture::TearDown() {
    // The engine may still be null if SetUp stopped early.
    if (engine) {
        // The map is swapped for an empty one and the actors are dropped while the world still
        // exists; the world goes after them, and the engine last.
        if (engine->dynamicTiles) engine->dynamicTiles = make<runtime::Map>();
        engine->allActors.removeAll();
        engine->world.reset();
    }
    engine = nullptr;
    scene = nullptr;
    Engine::resetStatics();
    Data::reset();
    GameModel::reset();
    platform::Assets::setRoot(previousRoot);
}

// Lookup works by id and by name, so both tables need the entry. A second resource with the same
// id or name takes the place of the first.
void ScriptFixture::addResource(const Ref<Resource>& r) {
    Data::instance->resources[r->ID] = r;
    Data::instance->resourceMap[r->name] = r;
}

Ref<Layer> ScriptFixture::addTileLayer(std::int32_t id, const std::string& name, std::int32_t cols, std::int32_t rows) {
    auto tiles = make<TileLayer>(id, 0, scene.get(), cols, rows);
    // The grid is sized in pixels: 4 columns of 32 make it 128 wide.
    tiles->grid = make<Grid>(cols * scene->tileWidth, rows * scene->tileHeight, scene->tileWidth, scene->tileHeight);
    // The layer's order is the number of layers already there, so the first gets 0 and the next 1.
    auto layer = Layer::create(id, name, static_cast<std::int32_t>(scene->layers->size()), 1, 1, 1,
                               platform::BlendMode::NORMAL, tiles);
    scene->layers->set(id, layer);
    return layer;
}

void ScriptFixture::layersDone() {
    // Catches the trace lines of initLayers() until the function returns, so they stay out of the
    // test's output.
    testsupport::TraceCapture quiet;
    engine->initLayers();
}

void ScriptFixture::usePhysics() {
    // The flag must change before the world is made.
    Engine::NO_PHYSICS = false;
    engine->initPhysics();
}

Ref<Tileset> ScriptFixture::addTileset(std::int32_t id, const std::string& name, std::int32_t count,
                                       std::int32_t collisionID) {
    std::vector<Ref<Tile>> tiles;
    // The set is made with an empty list first because each tile needs a pointer to it; the
    // finished list is stored after the loop.
    auto set = make<Tileset>(id, -1, name, count, 1, scene->tileWidth, scene->tileHeight, std::vector<Ref<Tile>>{});
    for (std::int32_t i = 0; i < count; ++i)
        tiles.push_back(make<Tile>(i, collisionID, "tile " + std::to_string(i), i, std::vector<std::int32_t>{}, nullptr,
                                   nullptr, set.get()));
    set->tiles = tiles;
    addResource(set);
    return set;
}

void ScriptFixture::addSquareShape(std::int32_t collisionID) {
    b2PolygonShape box;
    // SetAsBox takes half sizes and a centre, so 1.6 around 1.6 spans 0 to 3.2 on both axes: 32
    // pixels at ten to the unit.
    box.SetAsBox(1.6f, 1.6f, b2Vec2(1.6f, 1.6f), 0);
    GameModel::instance->shapes[collisionID] = {box};
}

// Box2D polygons are convex, so the L needs two: the top spans 0 to 3.2 by 0 to 1.6, the bottom 0
// to 1.6 by 1.6 to 3.2.
void ScriptFixture::addTwoPieceShape(std::int32_t collisionID) {
    b2PolygonShape top, bottom;
    top.SetAsBox(1.6f, 0.8f, b2Vec2(1.6f, 0.8f), 0);      // the upper half
    bottom.SetAsBox(0.8f, 0.8f, b2Vec2(0.8f, 2.4f), 0);   // the lower left quarter
    GameModel::instance->shapes[collisionID] = {top, bottom};
}

}  // namespace scripttest
