#pragma once
// The level map format: a level is a small text file, a header of "key: value"
// lines and then the map, one character per 32 x 32 cell:
//
//   # comment (header only)
//   scene: 33                  the scene id of the game's scene table
//   gravity: down              start gravity: down, up, left or right
//   music: normal              normal, hardcore, menu, comix or none
//   attribute: Name.attr = v   a scene behaviour's attribute (repeatable)
//   map:
//   ####################
//   #P....*....^....E..#
//
// Map characters name tiles or placed actors (levelLegend()); every row has
// the same length; the map gives the scene's size. Placed actors stand on the
// bottom of their cell and are centred across it.

#include <map>
#include <string>
#include <vector>

#include "tools/datagen/Scenes.h"

namespace quarvel::datagen {

struct DataSet;

// The game data's ids of the behaviours a level's scene and actors carry.
constexpr int GRAVITY_CONTROL = 19, ANIMATION_PLAYER = 27, CAMERA_FOLLOW = 43, ON_GROUND = 45, DIE_PLAYER = 46,
              WALKING = 47, LEVEL = 48, PLAYER_COLLIDE = 50, UNBREAKABLE = 51;

// What a map character places.
struct LegendEntry {
    enum class Kind { Tile, Actor } kind = Kind::Tile;
    int tileset = 0, tile = 0;  // Tile
    int actorType = 0;          // Actor
    std::string what;           // for readers of the legend
};

// A behaviour's values as its definition's defaults give them (the engine
// takes a behaviour's values from its snippet only).
Snippet snippetWithDefaults(const DataSet& set, int behaviorID);

// The game's map characters; '.' is an empty cell.
const std::map<char, LegendEntry>& levelLegend();

struct LevelHeader {
    int scene = 0;
    int sceneLine = 0;  // the line of "scene:"
    int gravity = 0;  // 0 down, 1 up, 2 left, 3 right
    std::string music = "none";
    struct Attribute {
        std::string behavior, name, value;
        int line = 0;
    };
    std::vector<Attribute> attributes;
};

struct Level {
    std::string source;  // the file, for errors
    LevelHeader header;
    std::vector<std::string> rows;
};

// The engine's cap on a scene's tiles (its layer cost, with a row costing as
// much as eight cells): a map beyond it would be refused by the game.
constexpr long long MAX_SCENE_CELLS = 1LL << 24;
constexpr long long mapCost(long long cols, long long rows) { return cols * rows + 8 * rows; }

// Parses a level text; on failure `error` says where ("<source> line N: ...").
Level parseLevel(const std::string& text, const std::string& source, std::string& error);

// Why the level's scene id is not one of the table's; empty when it is.
std::string sceneTableFault(const Level& level, const std::vector<SceneEntry>& table);

// The scene a level makes, with the scene table's name for its id.
ScenePlan levelScene(const DataSet& set, const Level& level, const std::string& name, std::string& error);

// The level texts built into the generator: file name -> text.
const std::map<std::string, std::string>& builtInLevels();

}  // namespace quarvel::datagen
