#pragma once
// The records of a data set's tables: resources, behaviours, groups and the
// settings of game.xml. Scenes are in Scenes.h, whole sets in DataSet.h.

#include <string>
#include <vector>

#include "tools/datagen/Fonts.h"
#include "tools/datagen/Sounds.h"

namespace quarvel::datagen {

// --- behaviour values (actor types, placed actors, scenes) ---

// A list or map item: kind "number", "text", "bool", "list" or "map"; `order`
// places it in a list, `key` in a map; inner lists and maps hold `children`.
struct Item {
    std::string kind;
    int order = 0;
    std::string key;
    std::string value;
    std::vector<Item> children;
};

struct Value {
    std::string id;
    std::string val;
    int list = 0;  // 1: items form a list, 2: a map
    std::vector<Item> items;
};

struct Snippet {
    std::string id;  // behaviour id
    bool enabled = true;
    std::vector<Value> values;
};

// --- resources ---

struct ShapeDef {
    std::string kind;  // "poly" or "circle"
    int id = 0;
    int gid = -1000;   // the body's group
    bool sensor = false;
    std::string data;
    double fric = 0.5, density = 1.0, rest = 0.0;
};

struct AnimationDef {
    int id = 0;
    std::string name;
    int frameWidth = 0, frameHeight = 0;
    int frames = 1, across = 1, down = 1;
    bool loop = true, sync = false;
    std::vector<int> durations;
    std::vector<ShapeDef> shapes;
};

struct SpriteDef {
    int id = 0;
    std::string name;
    int atlas = 0;
    int defaultAnimation = 0;
    std::vector<AnimationDef> animations;
};

struct ActorTypeDef {
    int id = 0;
    std::string name;
    int atlas = 0;
    int sprite = 0;
    int group = 3;
    std::string bodyType = "2";  // "0" static, "1" kinematic, other dynamic
    bool fixedRotation = false;
    double linearDamping = 0, angularDamping = 0, friction = 0.5, restitution = 0, mass = 1, inertia = 1;
    bool ignoreGravity = false, continuous = false;
    int physicsMode = 0;
    bool autoScale = true, pausable = true;
    std::vector<Snippet> snippets;
    bool eventScript = true;  // false: written with an empty eventsnippetid
};

struct TileDef {
    int id = 0;
    int collision = -1;
    std::string data;
    int frame = 0;
    std::string durations = "0";  // as written
    int frames = 1;               // frames of the tile's own image
    int autotile = -1;            // format id, -1 for none
    std::string merge;            // autotileMerge text, empty for none
};

struct TilesetDef {
    int id = 0;
    std::string name;
    int atlas = 0;
    int across = 0, down = 0;
    std::vector<TileDef> tiles;
};

struct BackgroundDef {
    int id = 0;
    std::string name;
    int atlas = 0;
    double dx = 0, dy = 0, xpf = 0, ypf = 0;
    std::vector<int> durations;  // empty: written with numframes 0 and no durations
    bool repeats = false;
};

struct FontDef {
    int id = 0;
    std::string name;
    int atlas = 0;
    FontStyle style;
};

struct SoundDef {
    int id = 0;
    std::string name;
    int atlas = 0;
    bool music = false;  // streamed from the music folder
    bool loop = false;
    double pan = 0, volume = 1;
    Tune tune;
};

// --- behaviours ---

struct AttributeDef {
    std::string type;  // node name: "int", "number", "text", ...
    int id = 0;
    std::string name, fullName;
    bool hidden = false;
    bool hasDefault = true;
    std::string defaultValue;
};

struct BehaviorDef {
    int id = 0;
    std::string name;
    std::string className;
    std::string type;  // "actor" or "scene"
    bool event = false;
    std::vector<AttributeDef> attributes;
};

// --- game.xml ---

struct GroupDef {
    int id = 0;
    std::string name;
};

struct AtlasDef {
    int id = 0;
    std::string name;
    std::vector<int> members;
    enum class Flag { AllScenes, NotAllScenes, StartOnly } flag = Flag::AllScenes;
    bool start = false;
};

struct TileShapeDef {
    int id = 0;
    std::string name;
    std::vector<std::pair<int, int>> pixels;  // outline on a 32 x 32 tile
};

// Event behaviour ids of scenes and actor types.
constexpr int sceneEventBehavior(int sceneID) { return 1000 + sceneID; }
constexpr int actorEventBehavior(int typeID) { return 2000 + typeID; }

}  // namespace quarvel::datagen
