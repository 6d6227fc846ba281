#pragma once
// The scene table and each scene's content: tile maps as rows of characters,
// layers, placed actors, regions, terrain, outlines and joints; written as
// scene-<id>.xml and the binary tile file scene-<id>.scn.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/datagen/Content.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Xml.h"

namespace quarvel::datagen {

struct DataSet;

struct SceneEntry {
    int id = 0;
    std::string name;
};

constexpr int LOGO_SCENE = 63;
constexpr int TITLE_SCENE = 62;
constexpr int HUB_SCENE = 28;
constexpr int TEST_SCENE = 33;
// Falling crates on a tile floor, a region on the floor and a hinged bar.
constexpr int PHYSICS_SCENE = 34;

// Every scene of the game, in the order of the settings' scene table.
const std::vector<SceneEntry>& sceneTable();

// A tile map character's tileset and tile.
struct CellDef {
    int tileset;
    int tile;
};

// A rectangle of a layer filled from one tileset: its tiles in order, row by
// row (a picture cut into tiles), or one tile in every cell.
struct TilePicture {
    int tileset = 0;
    int col = 0, row = 0;       // top-left cell
    int across = 1, down = 1;   // cells
    int fillTile = -1;          // >= 0: this tile in every cell
};

struct TileLayerPlan {
    int id = 0;
    std::string name;
    int order = 0;  // counts from the front: 0 is the front-most layer
    double scrollX = 1, scrollY = 1;
    int opacity = 100;
    std::string blend = "normal";
    std::vector<std::string> rows;  // one character per cell, in the data set's tile legend
    bool inTileFile = true;         // false: the layer has no block in the tile file
    bool negativeAutotile = false;  // autotile values written in the negative form
    std::vector<TilePicture> pictures;  // over the rows' cells
};

struct BackgroundLayerPlan {
    int id = 0;
    std::string name;
    int order = 0;  // counts from the front: 0 is the front-most layer
    double scrollX = 1, scrollY = 1;
    int opacity = 100;
    std::string blend = "normal";
    int resource = 0;
    bool customScroll = false;
};

struct ActorPlacement {
    int aid = 0;
    int type = 0;
    int x = 0, y = 0;
    int layer = 0;
    int angle = 0;
    std::optional<double> scaleX, scaleY;  // absent: not written
    std::optional<int> group;              // absent: the type's group
    bool customised = false;
    std::vector<Snippet> snippets;
};

struct RegionPlan {
    std::string type;  // "box", "poly" or "circle"
    int id = 0;
    std::string name;
    double x = 0, y = 0, w = 0, h = 0, rad = 0;
    std::vector<std::pair<int, int>> points;  // "poly"
};

struct TerrainPlan {
    RegionPlan shape;
    int group = 1;
    int r = 0, g = 0, b = 0;
};

struct WireframePlan {
    double x = 0, y = 0;
    std::vector<std::pair<int, int>> points;
};

struct JointPlan {
    std::string kind;  // "STICK_JOINT", "HINGE_JOINT", "SLIDING_JOINT"
    int id = 0, a1 = 0, a2 = 0;
    bool collide = false;
    Attrs params;  // in the order the reader takes them
};

struct ScenePlan {
    int id = 0;
    std::string name;
    int width = 640, height = 480, tileWidth = 32, tileHeight = 32;
    double gravityX = 0, gravityY = 20;
    std::optional<std::array<int, 3>> color;      // color-bg
    std::optional<std::array<int, 6>> gradient;   // grad-bg
    std::vector<TileLayerPlan> tileLayers;
    std::vector<BackgroundLayerPlan> backgroundLayers;
    std::vector<ActorPlacement> actors;
    std::vector<Snippet> snippets;
    std::vector<JointPlan> joints;
    std::vector<RegionPlan> regions;
    std::vector<TerrainPlan> terrainRegions;
    std::vector<WireframePlan> wireframes;
    std::optional<std::string> atlasMembers;  // absent: no atlases element (keeps the loaded atlases)
    std::string error;                        // set when the scene's source did not make a scene
};

// One cell of a tile layer as the tile file stores it.
struct CellRecord {
    std::int16_t autotile = 0;
    std::int16_t tileset = -1;
    std::int16_t tile = -1;
    bool operator==(const CellRecord&) const = default;
};

// The cells of a layer, row by row; an error text when the map does not fit.
std::vector<CellRecord> layerCells(const DataSet& set, const ScenePlan& scene, const TileLayerPlan& layer, std::string& error);

// The tile file's bytes for a scene.
std::vector<std::uint8_t> tileFile(const DataSet& set, const ScenePlan& scene, std::string& error);
std::string sceneXml(const DataSet& set, const ScenePlan& scene);

void writeScenes(Output& out, const DataSet& set);

}  // namespace quarvel::datagen
