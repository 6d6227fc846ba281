#pragma once
// The level map format: a level is a small text file, a header of "key: value"
// lines and then the map, one character per 32 x 32 cell:
//
//   # comment (header only)
//   scene: 33                  the scene id of the game's scene table
//   gravity: down              start gravity: down, up, left or right
//   kind: hub                  level (the default) or hub: a hub's scene carries
//                              "MainLevel" and "GravityControl", no "Level"
//   music: normal              normal, hardcore, main, menu, comix or none
//   backdrop: dawn             the sky and its layers (Backdrops.h): night (the
//                              default), dawn, cave, dusk, snow or sea; a hub
//                              keeps its own
//   paths: unchecked           checked (the default) or unchecked: the paths of
//                              "Platform" and "Follow Path" taken as written (a
//                              room that tries items the behaviours skip)
//   attribute: Name.attr = v   a scene behaviour's attribute (repeatable)
//   object: 1 = k; buttonEvent.buttonId = 1
//   object: 2 = -; Platform.CoordinatesTiles = 2,0 | 0,-3; Platform.Loop = false
//   map:
//   ####################
//   #P....*....^....E..#
//
// Each key but "attribute", "object" and "region" is given once, and an
// attribute once per behaviour.
//
// Map characters name tiles or placed actors (levelLegend()); every row has
// the same length; the map gives the scene's size, from MIN_MAP_CELLS cells
// a side to what a scene of the engine holds. Placed actors stand on the
// bottom of their cell and are centred across it. A map holds one player
// start; a level that ends at its exit (Level::needsExit) holds an exit.
//
// Values are checked against what their behaviours take: numbers finite
// (a whole number for "int"), speeds, pauses, turns and tile sizes in their
// ranges; every step of a path read whole, and the path's nodes inside the
// room (unless "paths: unchecked").
//
// An "object:" line makes a map character of the level's own: the actor of an
// actor legend character whose behaviours take other values. Each
// "<Behaviour>.<attribute> = <value>" names a behaviour by its display name
// and an attribute by its display or field name; a behaviour the actor type
// does not carry is added with its defaults. A list attribute's value is its
// items split at '|' ("" is the empty list). The placement carries its own
// values: the type's behaviours with these changes (and its event script).
// "id = N" gives the placed actor the fixed id N (one placement of the
// character then; the other actors are numbered around the fixed ids).
// The character must be new (not '.', not in the legend, not defined twice).
// A region attribute's value is a box of cells, "<col>,<row>,<cols>,<rows>":
// each placement makes that region in the scene and takes its id.
// Every error names the file and the line.
//
// A "region:" line makes a box region of the scene, in cells:
//
//   region: r1 = 3,2,4x2       name = column,row,columns x rows
//   object: h = H; ShowHint.LabelRegion = r1
//
// An attribute of the type "region" names one of them; regions get the ids
// 0, 1, ... in the order of their lines.

#include <map>
#include <string>
#include <vector>

#include "tools/datagen/Scenes.h"

namespace quarvel::datagen {

struct DataSet;

// The game data's ids of the behaviours a level's scene and actors carry.
constexpr int GRAVITY_CONTROL = 19, ANIMATION_PLAYER = 27, CAMERA_FOLLOW = 43, ON_GROUND = 45, DIE_PLAYER = 46,
              WALKING = 47, LEVEL = 48, PLAYER_COLLIDE = 50, UNBREAKABLE = 51;
// The level objects' behaviours.
constexpr int BUTTON_EVENT = 12, DOOR_EVENT = 16, FOLLOW_PATH = 54, MOVING_PLATFORM = 101, PLATFORM = 103,
              TRIGGER = 150, RECIEVER = 151, BREAKING_PLATFORM = 152;
// The hub's behaviours.
constexpr int MAIN_LEVEL = 800, LEVEL_DOOR = 801, BLOCK_ITEM = 802, STATISTIC_BOARD = 803, LABEL_BEHAVIOR = 804;
// The pause every level and the hub carry.
constexpr int PAUSE = 805;
// The level objects' actor types.
namespace object_types {
constexpr int PLATFORM = 343, FOLLOWER = 345, BUTTON = 347, KEY = 349, DOOR = 351, LASER_DOOR = 353,
              FLOOR_BUTTON = 355, GATE = 357, LAMP = 359, BREAKING = 361;
}
// The hub's actor types (each one's sprite is the next id).
namespace hub_types {
constexpr int LEVEL_DOOR = 880, BLOCKER = 882, BOARD = 884, LABEL = 272;
}

// The crusher's actor type by the sides it is mounted on, a solid cell there
// (bits: 1 above, 2 below, 4 left, 8 right): the legend's type 38 hangs from a
// ceiling, the others are drawn with their own brackets. Each type's sprite is
// the next id.
constexpr int CRUSHER_TYPE = 38;
constexpr int crusherType(int mounted) { return mounted == 1 ? CRUSHER_TYPE : 900 + 2 * mounted; }
// A crusher given a path ("Follow Path" or "Platform"): a kinematic body the
// path's velocity moves, teeth on every side (the free crusher's sprite).
constexpr int MOVING_CRUSHER_TYPE = 932;
// The sides of a crusher sprite, or -1 for another sprite.
constexpr int crusherMounting(int sprite) {
    for (int m = 0; m < 16; ++m)
        if (crusherType(m) + 1 == sprite) return m;
    return -1;
}

// What a map character places.
struct LegendEntry {
    enum class Kind { Tile, Actor } kind = Kind::Tile;
    int tileset = 0, tile = 0;  // Tile
    int actorType = 0;          // Actor
    std::string what;           // for readers of the legend
};

// An attribute's value in a snippet from its text: a list attribute's items
// are the text split at '|', each trimmed.
Value attributeValue(const AttributeDef& attribute, const std::string& text);

// A behaviour's values as its definition's defaults give them (the engine
// takes a behaviour's values from its snippet only).
Snippet snippetWithDefaults(const BehaviorDef& behavior);
Snippet snippetWithDefaults(const DataSet& set, int behaviorID);

// Writes one attribute of a scene behaviour, both named as the data names
// them (the attribute by its display or field name), into the snippets,
// adding the behaviour's snippet when there is none; false with `error` when
// the data set has no such behaviour or attribute.
bool setSceneAttribute(const DataSet& set, std::vector<Snippet>& snippets, const std::string& behavior,
                       const std::string& attribute, const std::string& value, std::string& error);

// The game's map characters; '.' is an empty cell.
const std::map<char, LegendEntry>& levelLegend();

// One "object:" line.
struct LevelObject {
    char ch = 0;    // the map character it defines
    char base = 0;  // the legend character of its actor
    int line = 0;   // where it was written
    int id = -1;    // "id = N": the placed actor's id; -1 numbers it in turn
    struct Setting {
        std::string behavior, attribute, value;
    };
    std::vector<Setting> settings;
};

// One "region:" line, in cells.
struct LevelRegion {
    std::string name;
    int column = 0, row = 0, columns = 1, rows = 1;
};

struct LevelHeader {
    int scene = 0;
    int sceneLine = 0;  // the line of "scene:"
    int gravity = 0;  // 0 down, 1 up, 2 left, 3 right
    bool hub = false;  // "kind: hub"
    bool pathsChecked = true;  // "paths: checked" (the default) or "unchecked"
    std::string music = "none";
    std::string backdrop = "night";  // "backdrop:", a name of backdrops()
    struct Attribute {
        std::string behavior, name, value;
        int line = 0;
    };
    std::vector<Attribute> attributes;
    std::vector<LevelObject> objects;
    std::vector<LevelRegion> regions;
};

struct Level {
    std::string source;  // the name errors give
    LevelHeader header;
    std::vector<std::string> rows;
    int mapLine = 0;             // the line of "map:"
    std::vector<int> rowLines;   // the line of each row
    // Set by the data set for a level that is finished at an exit door: its
    // map must hold one.
    bool needsExit = false;

    // The object a map character defines, or null.
    const LevelObject* object(char ch) const {
        for (const LevelObject& o : header.objects)
            if (o.ch == ch) return &o;
        return nullptr;
    }
};

// The engine's cap on a scene's tiles (its layer cost, with a row costing as
// much as eight cells): a map beyond it would be refused by the game.
constexpr long long MAX_SCENE_CELLS = 1LL << 24;
constexpr long long mapCost(long long cols, long long rows) { return cols * rows + 8 * rows; }
// The engine's range of positions, pixels from the scene's origin: actors
// placed beyond it are left out of the scene.
constexpr long long MAX_SCENE_PIXELS = 1000000;
// The smallest room: one cell inside its walls.
constexpr int MIN_MAP_CELLS = 3;
// The cell size of the level maps, in pixels.
constexpr int LEVEL_CELL = 32;

// Parses a level text; on failure `error` says where ("<source> line N: ...").
Level parseLevel(const std::string& text, const std::string& source, std::string& error);

// Why the level's scene id is not one of the table's; empty when it is.
std::string sceneTableFault(const Level& level, const std::vector<SceneEntry>& table);

// The scene a level makes, with the scene table's name for its id.
ScenePlan levelScene(const DataSet& set, const Level& level, const std::string& name, std::string& error);

// The level texts built into the generator: file name -> text.
const std::map<std::string, std::string>& builtInLevels();

}  // namespace quarvel::datagen
