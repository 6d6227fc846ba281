/*
 * Builds a complete DataSet out of constant tables, plus functions that lay out a scene plan for a
 * given scene entry. fixtureSet() copies the tables into one set on its first call and stores
 * scenePlan, fixtureAttributes and the art lambdas in it, to be called later by whoever uses the
 * set. Rows refer to each other by plain number or string ids, so the compiler does not notice
 * when a type's sprite, a snippet's behaviour or a map character's tile is missing. The tables are
 * function-local statics, made at first use and handed out by const reference, so those references
 * stay valid while the program runs.
 */
#include "tools/datagen/DataSet.h"

#include "tools/datagen/Art.h"

// The engine's test fixture: tables and scenes that use every kind of element
// the engine's readers take. Its scenes 33 and 34 are the engine tests' big
// test scene and physics scene.

namespace quarvel::datagen {

namespace fixture_tables {



// Four-point box inside a frame, clockwise on screen: "4,x0,y0,x1,y0,x1,y1,x0,y1".
std::string box(int x0, int y0, int x1, int y1) {
    // The leading 4 is the number of points that follow. For example box(8, 4, 24, 32) gives
    // "4,8,4,24,4,24,32,8,32".
    return "4," + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
           std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x0) +
           "," + std::to_string(y1);
}

// Items of a list are told apart by their order and leave the third value, the key, empty. Items
// of a map do the reverse: they carry a key, and their order stays 0.
Item numberItem(int order, std::string v) { return {"number", order, "", std::move(v), {}}; }
Item textItem(int order, std::string v) { return {"text", order, "", std::move(v), {}}; }


// The third value of a sprite is the id of the atlas that lists it, here and in the other tables
// of art and sound: Bird has 1 and its id 17 stands in atlas 1's members. Moving a sprite to
// another atlas means changing both places.
const std::vector<SpriteDef>& sprites() {
    // In an animation row the frame size is followed by the frame count, the columns and the rows.
    // Walk is 4, 2, 2: four frames on a sheet two wide and two high. The braces of durations hold
    // one number per frame, so Die with its 6 frames has 6 of them; keep the two in step when
    // adding frames.
    static const std::vector<SpriteDef> table = {
        {3, "Player", 0, 0,
         {{0, "Idle", 32, 32, 2, 2, 1, true, false, {400, 400}, {{"poly", 0, -1000, false, box(8, 4, 24, 32)}, {"circle", 1, 7, true, "4,12,28", 0, 0.1, 0}}},
          {1, "Walk", 32, 32, 4, 2, 2, true, false, {100, 100, 100, 100}, {{"poly", 0, -1000, false, box(8, 4, 24, 32)}, {"circle", 1, 7, true, "4,12,28", 0, 0.1, 0}}},
          {2, "Die", 32, 32, 6, 6, 1, false, false, {80, 80, 80, 80, 125, 99}, {}}}},
        {9, "Crate", 0, 0, {{0, "Default", 32, 32, 1, 1, 1, true, false, {0}, {{"poly", 0, -1000, false, box(0, 0, 32, 32), 0.8, 2.0, 0.1}}}}},
        {15, "Coin", 0, 0, {{0, "Spin", 16, 16, 4, 4, 1, true, true, {120, 120, 120, 120}, {{"circle", 0, -1000, true, "6,2,2", 0, 0.1, 0}}}}},
        {17, "Bird", 1, 0,
         {{0, "Fly", 24, 16, 3, 3, 1, true, false, {150, 150, 150}, {{"poly", 0, -1000, false, box(6, 6, 18, 12)}, {"poly", 1, -1000, true, "3,4,6,22,8,6,12"}}},
          {1, "Glide", 24, 16, 1, 1, 1, true, false, {0}, {{"poly", 0, -1000, false, box(6, 6, 18, 12)}, {"poly", 1, -1000, true, "3,4,6,22,8,6,12"}}}}},
        {19, "Platform", 0, 0, {{0, "Default", 64, 16, 1, 1, 1, true, false, {0}, {{"poly", 0, -1000, false, box(0, 0, 64, 16), 1.0, 1.0, 0}}}}},
        {21, "Door", 0, 0,
         {{0, "Closed", 32, 48, 1, 1, 1, true, false, {0}, {{"poly", 0, 7, true, box(4, 0, 28, 48)}}},
          {1, "Open", 32, 48, 3, 3, 1, false, false, {100, 100, 100}, {{"poly", 0, 7, true, box(4, 0, 28, 48)}}}}},
        {27, "Button", 0, 0,
         {{0, "Up", 32, 8, 1, 1, 1, true, false, {0}, {{"poly", 0, -1000, false, box(6, 2, 26, 8)}}},
          {1, "Down", 32, 8, 1, 1, 1, true, false, {0}, {{"poly", 0, -1000, false, box(6, 5, 26, 8)}}}}},
        {37, "Logo", 2, 0, {{0, "Default", 128, 64, 1, 1, 1, true, false, {0}, {}}}},
    };
    return table;
}

// The fourth value is the sprite id and the fifth the group id. A type's id is its sprite's id
// plus one (Player is 4 with sprite 3), except for Bar, which is 24 and borrows the Platform's
// sprite 19.
const std::vector<ActorTypeDef>& actorTypes() {
    // A lambda fills the vector because many types need fields set by name after the leading
    // values. It runs once, when the static is initialised.
    static const std::vector<ActorTypeDef> table = [] {
        std::vector<ActorTypeDef> t;
        ActorTypeDef player{4, "Player", 0, 3, 0, "2", true, 0.1, 0, 0.2, 0, 1.5, 10};
        player.continuous = true;
        // A snippet names a behaviour by its id in designedBehaviors(), and each property names
        // one of that behaviour's attributes by its id. Here snippet "0" is Walking, so {"0", "5"}
        // sets Speed to 5 where the behaviour's own default is 4, and {"6", "200"} picks the Jump
        // sound as the step sound. The last snippet, Path Mover, is switched off and sets only
        // Speed.
        player.snippets = {
            {"0", true, {{"0", "5"}, {"1", "0.5"}, {"2", "true"}, {"3", "left"}, {"4", "right"}, {"5", "Walk"}, {"6", "200"}}},
            {"1", true, {{"0", "20"}, {"1", "", 1, {textItem(0, "down"), textItem(1, "up"), textItem(2, "left"), textItem(3, "right")}}, {"2", "Hold on!"}, {"3", "1"}}},
            {"3", false, {{"1", "1"}}},
        };
        // Types whose event script the game does not generate name none.
        player.eventScript = false;
        // push_back stores a copy, so a field must be set on the local before this call; a change
        // made afterwards would not reach the table.
        t.push_back(player);
        ActorTypeDef crate{10, "Crate", 0, 9, 3, "2", false, 0, 0.1, 0.8, 0.1, 2, 4};
        crate.eventScript = false;
        t.push_back(crate);
        ActorTypeDef coin{16, "Coin", 0, 15, 4, "0"};
        coin.ignoreGravity = true;
        // Links four tables by id or name: 201 is the Coin sound, 4 the Player type as collector,
        // and "Score" must match the attribute name written by fixtureAttributes().
        coin.snippets = {{"2", true, {{"0", "10"}, {"1", "201"}, {"2", "4"}, {"3", "Score"}}}};
        t.push_back(coin);
        ActorTypeDef bird{18, "Bird", 1, 17, 5, "1"};
        bird.ignoreGravity = true;
        bird.physicsMode = 1;
        // A property that holds items leaves its value empty and gives a kind instead: 1 for a
        // list (the path's points), 2 for a map (the options).
        bird.snippets = {{"3", true, {{"0", "", 1, {numberItem(0, "0"), numberItem(1, "96"), numberItem(2, "0")}}, {"1", "1.5"}, {"2", "true"}, {"3", "", 2, {{"text", 0, "mode", "loop", {}}}}}}};
        t.push_back(bird);
        // A free-turning bar for hinges.
        ActorTypeDef bar{24, "Bar", 0, 19, 3, "2", false, 0, 0.1, 0.6, 0.1, 3, 6};
        bar.eventScript = false;
        t.push_back(bar);
        ActorTypeDef platform{20, "Platform", 0, 19, 1, "1", true};
        platform.ignoreGravity = true;
        // Same behaviour as the bird's, but with containers inside containers: the points hold two
        // numbers, then a list of 64 and 32, a map with x and y, and a bool. The options map mixes
        // text, bool, number and a nested list in the same way, so that one snippet exercises
        // nesting and mixed item types together.
        platform.snippets = {
            {"3", true,
             {{"0", "", 1,
               {numberItem(0, "0"), numberItem(1, "128"),
                {"list", 2, "", "", {{"", 0, "", "64", {}}, {"", 1, "", "32", {}}}},
                {"map", 3, "", "", {{"", 0, "x", "10", {}}, {"", 0, "y", "20", {}}}},
                {"bool", 4, "", "true", {}}}},
              {"1", "2.5"},
              {"2", "true"},
              {"3", "", 2,
               {{"text", 0, "mode", "pingpong", {}}, {"bool", 0, "visible", "true", {}}, {"number", 0, "delay", "0.5", {}},
                {"list", 0, "stops", "", {{"", 0, "", "1", {}}, {"", 1, "", "3", {}}}}}}}},
        };
        t.push_back(platform);
        ActorTypeDef door{22, "Door", 0, 21, 2, "0", true};
        door.eventScript = false;
        t.push_back(door);
        ActorTypeDef button{28, "Button", 0, 27, 6, "0", true};
        button.eventScript = false;
        t.push_back(button);
        ActorTypeDef logo{38, "Logo", 2, 37, 2, "0", true};
        logo.physicsMode = 2;
        logo.pausable = false;
        t.push_back(logo);
        return t;
    }();
    return table;
}

// After the name and atlas come the sheet's columns and rows: Ground is 8 by 2, Special 8 by 5. A
// tile id must stay below their product, so Special, whose highest id is 32, needs its fifth row
// (ids 32 to 39).
const std::vector<TilesetDef>& tilesets() {
    // A tile row gives its id, its shape's id in tileShapes() or -1 for a tile without one, a
    // label, and the art frame. Ground's tile 11 shows frame 0 but has shape -1, which is why it
    // looks like tile 0 and does not collide. Animated tiles add a string of durations and a frame
    // count that must agree: "100,125,99" goes with 3.
    static const std::vector<TilesetDef> table = {
        {44, "Ground", 0, 8, 2,
         {{0, 0, "", 0},
          {1, 0, "", 1},
          {2, 1, "slope", 2},
          {3, 5, "slope", 3},
          {4, 2, "", 4},
          {5, 3, "round", 5},
          {6, 4, "", 6},
          {7, 0, "", 7},
          {8, -1, "decor", 8},
          {9, -1, "decor", 9},
          {10, -1, "decor", 10},
          {11, -1, "secret", 0}}},
        {153, "Special", 1, 8, 5,
         {{0, 0, "slippery", 0},
          {1, 0, "", 1},
          {4, -1, "water", 4, "150,150,150,150", 4},
          {5, 0, "hazard", 5, "100,125,99", 3},
          {6, -1, "light", 6, "300,200", 2},
          {16, 0, "", 16, "0", 1, 1, "16,0"},
          {17, 0, "", 17, "400,400", 2, 2},
          {32, 0, "hazard", 32}}},
    };
    return table;
}

// The braces hold the frame durations: Stars has two frames of 500, Sky and Hills a single 0, and
// Clouds an empty list.
const std::vector<BackgroundDef>& backgrounds() {
    static const std::vector<BackgroundDef> table = {
        {129, "Sky", 0, 0, 0, 0, 0, {0}, false},
        {130, "Clouds", 0, -0.5, 0, 0, 0, {}, true},
        {249, "Hills", 2, 0, 0, 0.5, 0, {0}, true},
        {322, "Stars", 1, 0, 0, 0.25, 0.25, {500, 500}, true},
    };
    return table;
}

// The inner braces fill a FontStyle from its first field on: dot size, ink, shadow. Fields left
// out keep their defaults, so both fonts have no outline and dots as tall as they are wide.
const std::vector<FontDef>& fonts() {
    static const std::vector<FontDef> table = {
        {133, "Title Font", 0, {2, rgb(255, 220, 80), true}},
        {144, "Small Font", 0, {1, rgb(255, 255, 255), false}},
    };
    return table;
}

// Other tables use these ids as strings: 200 and 201 in the player's and the coin's snippets, 210
// and 211 through music(). Renumbering a sound means searching for those strings as well.
const std::vector<SoundDef>& sounds() {
    static const std::vector<SoundDef> table = {
        {200, "Jump", 0, false, false, 0, 1, {Wave::Square, {{300, 0.18, 720, 0.5}}}},
        {201, "Coin", 0, false, false, 0, 0.8, {Wave::Sine, melody("B5:0.07 E6:0.2", 0.6)}},
        {202, "Hit", 0, false, false, -0.3, 1, {Wave::Noise, {{1, 0.25, 0, 0.7}}}},
        {210, "Theme", 0, true, true, 0, 0.7,
         {Wave::Triangle, melody("C5:0.2 E5:0.2 G5:0.2 E5:0.2 F5:0.2 A5:0.2 G5:0.4 E5:0.2 D5:0.2 C5:0.2 D5:0.2 E5:0.4 C5:0.4")}},
        {211, "Menu Theme", 0, true, true, 0, 0.6,
         {Wave::Sine, melody("A4:0.4 C5:0.4 E5:0.4 -:0.1 D5:0.4 F5:0.4 A5:0.6 G5:0.3 E5:0.6", 0.4)}},
    };
    return table;
}

// Behaviours 0 to 3 are attached to actors and 4 to 6 to scenes, as their fourth value says. The
// id appears again twice inside the class name, and snippets address both the behaviour and its
// attributes by number, so inserting or reordering attributes without care silently shifts what
// existing snippets set. The last value of an attribute is its default, always written as text.
const std::vector<BehaviorDef>& designedBehaviors() {
    static const std::vector<BehaviorDef> table = {
        {0, "Walking", "scripts.Design_0_0_Walking", "actor", false,
         {{"int", 0, "_Speed", "Speed", false, true, "4"},
          {"number", 1, "_Acceleration", "Acceleration", false, true, "0.25"},
          {"bool", 2, "_CanRun", "Can Run", true, true, "false"},
          {"control", 3, "_LeftControl", "Left Control", false, true, "left"},
          {"control", 4, "_RightControl", "Right Control", false, true, "right"},
          {"animation", 5, "_WalkAnimation", "Walk Animation", false, true, "Walk"},
          {"sound", 6, "_StepSound", "Step Sound", false, false, ""}}},
        {1, "Gravity Switch", "scripts.Design_1_1_GravitySwitch", "actor", false,
         {{"number", 0, "_Strength", "Strength", false, true, "20"},
          {"list", 1, "_Directions", "Directions", false, true, ""},
          {"text", 2, "_Message", "Message", false, true, "Gravity!"},
          {"actorgroup", 3, "_GroundGroup", "Ground Group", false, true, "1"}}},
        {2, "Pick Up", "scripts.Design_2_2_PickUp", "actor", false,
         {{"int", 0, "_Value", "Value", false, true, "1"},
          {"sound", 1, "_PickupSound", "Pickup Sound", false, true, "201"},
          {"actortype", 2, "_Collector", "Collector", false, true, "4"},
          {"game-attribute", 3, "_ScoreAttribute", "Score Attribute", false, true, "Score"}}},
        {3, "Path Mover", "scripts.Design_3_3_PathMover", "actor", false,
         {{"list", 0, "_Points", "Points", false, true, ""},
          {"number", 1, "_Speed", "Speed", false, true, "1"},
          {"boolean", 2, "_Loop", "Loop", false, true, "false"},
          {"map", 3, "_Options", "Options", false, true, ""}}},
        {4, "Background Music", "scripts.Design_4_4_BackgroundMusic", "scene", false,
         {{"sound", 0, "_Music", "Music", false, true, "210"},
          {"number", 1, "_Volume", "Volume", false, true, "1"},
          {"bool", 2, "_FadeIn", "Fade In", false, true, "false"}}},
        {5, "Show Label", "scripts.Design_5_5_ShowLabel", "scene", false,
         {{"font", 0, "_Font", "Font", false, true, "144"},
          {"text", 1, "_Text", "Text", false, true, ""},
          {"color", 2, "_Color", "Color", false, true, "255,255,255,255"},
          {"int", 3, "_X", "X", false, true, "0"},
          {"int", 4, "_Y", "Y", false, true, "0"},
          {"scene", 5, "_NextScene", "Next Scene", false, true, "62"}}},
        {6, "Timer Switch", "scripts.Design_6_6_TimerSwitch", "scene", false,
         {{"number", 0, "_Delay", "Delay", false, true, "2"},
          {"scene", 1, "_Target", "Target", false, true, "62"},
          {"effect", 2, "_Transition", "Transition", false, true, "fade"}}},
    };
    return table;
}

// Groups 0 to 3 have no row here although the actor types and the colliding pairs use them; a new
// group of the fixture's own should take an id not used by either.
const std::vector<GroupDef>& groups() {
    static const std::vector<GroupDef> table = {{4, "Pickups"}, {5, "Creatures"}, {6, "Switches"}, {7, "Sensors"}};
    return table;
}

// Each pair is listed one way round only, and a group that meets itself needs its own pair, as {3,
// 3} does for crates against crates. Group 2, which the door and the logo belong to, is in no
// pair.
const std::vector<std::pair<int, int>>& collidingGroups() {
    static const std::vector<std::pair<int, int>> table = {
        {0, 1}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {3, 1}, {3, 3}, {3, 6}, {5, 1}, {7, 0},
    };
    return table;
}

// The ids of sprites, actor types, tilesets, backgrounds, fonts and sounds share one list, so they
// must not clash across those tables. Each such id stands in exactly one atlas, the one its own
// row names. Scene plans refer to an atlas by the first number here, in their atlasMembers string.
const std::vector<AtlasDef>& atlases() {
    static const std::vector<AtlasDef> table = {
        {0, "Main", {3, 4, 9, 10, 15, 16, 19, 20, 21, 24, 22, 27, 28, 44, 129, 130, 133, 144, 200, 201, 202, 210, 211}, AtlasDef::Flag::AllScenes},
        {1, "Level", {17, 18, 153, 322}, AtlasDef::Flag::StartOnly, false},
        {2, "Menu", {37, 38, 249}, AtlasDef::Flag::NotAllScenes},
    };
    return table;
}

// Points are in pixels of a 32 x 32 tile with y pointing down, listed clockwise on screen. The
// notch is the concave one: a gap 12 wide (x 10 to 22) and 20 deep cut into its top edge.
const std::vector<TileShapeDef>& tileShapes() {
    static const std::vector<TileShapeDef> table = [] {
        std::vector<TileShapeDef> t = {
            {0, "box", {{0, 0}, {32, 0}, {32, 32}, {0, 32}}},
            {1, "slope up", {{32, 0}, {32, 32}, {0, 32}}},
            {2, "half box", {{0, 16}, {32, 16}, {32, 32}, {0, 32}}},
            {3, "round", {}},
            {4, "notch", {{0, 0}, {10, 0}, {10, 20}, {22, 20}, {22, 0}, {32, 0}, {32, 32}, {0, 32}}},
            {5, "slope down", {{0, 0}, {32, 32}, {0, 32}}},
        };
        // Twelve points on the tile's inscribed circle, rounded to whole pixels.
        static const std::pair<int, int> round[] = {{32, 16}, {30, 24}, {24, 30}, {16, 32}, {8, 30}, {2, 24},
                                                   {0, 16},  {2, 8},   {8, 2},   {16, 0},  {24, 2}, {30, 8}};
        // Indexes by position, so the round shape must stay the fourth row for position and id to
        // agree. The points lie 30 degrees apart on a circle of radius 16 around (16, 16): the
        // second is 16 + 13.86 and 16 + 8, rounded to (30, 24).
        t[3].pixels.assign(std::begin(round), std::end(round));
        return t;
    }();
    return table;
}


// Gives the tileset id and tile id for each character used in a layer's rows. The dot has no
// entry: it marks an empty cell. A new character needs its tile to exist in tilesets() first.
const std::map<char, CellDef>& legend() {
    static const std::map<char, CellDef> table = {
        {'#', {44, 0}},   // dirt with grass
        {'=', {44, 1}},   // bricks
        {'/', {44, 2}},   // slope up
        {'\\', {44, 3}},  // slope down
        {'-', {44, 4}},   // half block
        {'o', {44, 5}},   // round boulder (12-point shape)
        {'u', {44, 6}},   // notched block (concave shape)
        {'s', {44, 7}},   // stone
        {'f', {44, 8}},   // flower
        {'g', {44, 9}},   // grass tuft
        {'p', {44, 10}},  // pebble
        {'?', {44, 11}},  // looks like dirt, does not collide
        {'i', {153, 0}},  // ice
        {'m', {153, 1}},  // metal
        {'~', {153, 4}},  // water (animated)
        {'L', {153, 5}},  // lava (animated, collides)
        {'t', {153, 6}},  // torch (animated)
        {'G', {153, 16}}, // grass blob (autotile)
        {'B', {153, 17}}, // framed metal (animated autotile)
        {'^', {153, 32}}, // spikes
    };
    return table;
}

// Settings for behaviour 4: the sound id, volume 0.8 instead of the default 1, and fade-in turned
// on.
Snippet music(const std::string& sound) { return {"4", true, {{"0", sound}, {"1", "0.8"}, {"2", "true"}}}; }
// Settings for behaviour 5: yellow text at 16, 16 with scene 62 as the next scene. The font falls
// back to 133 here, whereas the behaviour's own default is 144, so callers that want the small
// font must pass it.
Snippet label(const std::string& text, const std::string& font = "133") {
    return {"5", true, {{"0", font}, {"1", text}, {"2", "255,255,0,255"}, {"3", "16"}, {"4", "16"}, {"5", "62"}}};
}

// An empty scene with the entry's id and name.
ScenePlan named(const SceneEntry& e) {
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    return s;
}

// --- the big test scene: every kind of element ---

ScenePlan testScene(const SceneEntry& e) {
    ScenePlan s = named(e);
    // With 32-pixel tiles this is a grid of 40 columns by 20 rows, which the Main layer's rows
    // fill exactly.
    s.width = 1280;
    s.height = 640;
    s.gravityY = 15;
    s.gradient = std::array<int, 6>{40, 60, 140, 200, 220, 255};

    // Background and tile layers share one run of ids (0 to 3 here, 4 to 7 for the tiles) and one
    // run of positions, from 7 for Sky down to 0 for Overlay. A layer added in between needs both
    // numbers to stay unique.
    s.backgroundLayers = {
        {0, "Sky", 7, 1, 1, 100, "normal", 129, false},
        {1, "Stars", 6, 1, 1, 50, "screen", 322, false},
        {2, "Hills", 5, 0.3, 0, 100, "normal", 249, true},
        {3, "Clouds", 4, 1, 1, 90, "normal", 130, false},
    };

    // Its rows stop after 16 of the scene's 20, as do those of Front; only Main has cells for the
    // bottom four.
    TileLayerPlan far{4, "Far Tiles", 3, 0.5, 0.5, 60, "add"};
    far.rows = {
        "........................................",
        "........................................",
        "....t.........t..........t.........t....",
        "........................................",
        "..ss................BBBB................",
        "..ss................BBBB........ss......",
        "....................BB..........ss......",
        "....................BB..................",
        "........................................",
        "......p.......f.........g.......p.......",
        "........................................",
        "........................................",
        "..........ssss..........................",
        "..........ssss..............BBB.........",
        "............................BBB.........",
        "..g..f..p..g..f..p..g..f..p..g..f..p....",
    };
    TileLayerPlan main{5, "Main", 2};
    // A slope-down cell is written as two characters in the source but is one in the string, so
    // rows that contain it look one column too long. Count 40 cells, not 40 source characters.
    main.rows = {
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "B......................................B",
        "B......................................B",
        "B..........t...........t...............B",
        "B......................................B",
        "B.......====..............mmmm.........B",
        "B......................................B",
        "B...................GG.................B",
        "B..........o.......GGGG......?.........B",
        "B.....iiiiiii.....GGGGGG.....##........B",
        "B.................GGGGGG...............B",
        "B..........................-----.......B",
        "B......................................B",
        "B...ss.........................../#\\...B",
        "B...ss........................../###\\..B",
        "B...ss..fgp..u.o.............../#####\\.B",
        "B####################~~~~~~########LL##B",
        "B####################~~~~~~########LL##B",
        "B######^^^###########iiiiii############B",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    };
    TileLayerPlan front{6, "Front", 1, 1, 1, 80, "multiply"};
    front.negativeAutotile = true;
    front.rows = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "......GGG...............................",
        ".....GGGGG.......g.g.g.......GG.........",
    };
    TileLayerPlan overlay{7, "Overlay", 0};
    // A layer without rows is marked as absent from the tile file; emptyScene() does the same for
    // its single layer.
    overlay.inTileFile = false;
    s.tileLayers = {far, main, front, overlay};

    // Each row starts with an instance id, the type id, the position and the layer id; the joints
    // below refer to the instance ids. Positions are top-left corners chosen to rest on the floor,
    // whose top is row 16, or y 512: the player is 32 tall at 480, the door 48 tall at 464, the
    // button 8 tall at 504. Actor 13 carries a Path Mover snippet of its own with other points and
    // speed than its type's, and a negative x scale.
    s.actors = {
        {1, 4, 64, 480, 5},
        {2, 10, 256, 480, 5, 0, 1.0, 1.0},
        {3, 10, 320, 480, 5, 0, 1.0, 1.0},
        {4, 10, 416, 320, 5, 45, 1.5, 1.5},
        {5, 10, 800, 208, 5, 0, 1.0, 1.0},
        {6, 16, 200, 256, 5, 0, 1.0, 1.0},
        {7, 16, 232, 256, 5, 0, 1.0, 1.0},
        {8, 16, 264, 256, 5, 0, 1.0, 1.0, 3},  // written with another group: the type's wins
        {9, 16, 640, 160, 5},
        {10, 20, 416, 288, 5, 0, 1.0, 1.0},
        {11, 20, 800, 240, 5, 0, 1.0, 1.0},
        {12, 18, 500, 96, 5, 0, 1.0, 1.0},
        {13, 18, 900, 64, 5, 0, -1.0, 1.0, std::nullopt, true,
         {{"3", true, {{"0", "", 1, {{"number", 0, "", "0", {}}, {"number", 1, "", "-128", {}}}}, {"1", "3"}, {"2", "false"}}}}},
        {14, 22, 1184, 464, 5},
        {15, 28, 600, 504, 5, 0, 0, 2.0},  // a zero scale: read as 1 and 1
        {16, 18, 300, 128, 4},
    };
    // The third snippet, Timer Switch, is switched off and gives only its delay.
    s.snippets = {music("210"), label("Test scene"), {"6", false, {{"0", "1"}}}};
    // The two numbers after a joint's own id are actor instance ids: the stick ties crates 2 and
    // 3, the hinge platform 10 to crate 4, the slider platform 11 to crate 5. Renumbering actors
    // means updating these.
    s.joints = {
        {"STICK_JOINT", 0, 2, 3, false, {{"damping", "0.5"}, {"freq", "4"}}},
        {"HINGE_JOINT", 1, 10, 4, false,
         {{"limit", "true"}, {"motor", "true"}, {"lower", "-45"}, {"upper", "45"}, {"torque", "100"}, {"speed", "2"}}},
        {"SLIDING_JOINT", 2, 11, 5, true,
         {{"limit", "true"}, {"motor", "false"}, {"lower", "-50"}, {"upper", "50"}, {"force", "10"}, {"speed", "0"},
          {"x", "1"}, {"y", "0"}}},
    };
    // A box is placed by its centre, so the exit zone, 96 wide and high at 1152, 416, spans 1104
    // to 1200 by 368 to 464. The circle has no width or height and gives its radius of 32 last.
    s.regions = {
        {"box", 0, "Exit Zone", 1152, 416, 96, 96},
        {"poly", 1, "Pit", 640, 448, 192, 64, 0, {{0, 0}, {192, 0}, {192, 64}, {96, 24}, {0, 64}}},
        {"circle", 2, "Checkpoint", 480, 400, 0, 0, 32},
    };
    s.terrainRegions = {
        {{"box", 0, "Ledge", 192, 256, 128, 16}, 1, 120, 80, 40},
        {{"poly", 1, "Ramp", 864, 320, 128, 64, 0, {{0, 64}, {128, 0}, {128, 64}}}, 1, 90, 160, 60},
        {{"circle", 2, "Boulder", 1000, 150, 0, 0, 24}, 3, 128, 128, 128},
    };
    // Points are offsets from the outline's own position. The first one traces the border of the
    // whole 1280 x 640 scene.
    s.wireframes = {
        {0, 0, {{0, 0}, {1280, 0}, {1280, 640}, {0, 640}}},
        {600, 100, {{0, 40}, {30, 0}, {70, 10}, {100, 40}, {60, 60}, {20, 60}}},
    };
    // All three are named because the scene draws on each: the bird, the Special tiles and Stars
    // are in atlas 1, and Hills is in atlas 2.
    s.atlasMembers = "0,1,2,";
    return s;
}

// --- the physics scene: crates fall onto a tile floor, some into a region,
// past a motor-driven bar hinged to the world ---

ScenePlan physicsScene(const SceneEntry& e) {
    // Crates 2 to 4 start above the pit region (x 256 to 448), 5 and 6 above the bar (x 480 to
    // 544), and 1 alone at x 96 with clear floor below. Moving a crate sideways can therefore
    // change which of these cases it tests.
    ScenePlan s = named(e);
    s.width = 1280;
    s.height = 480;
    s.gravityY = 10;
    s.color = std::array<int, 3>{70, 110, 170};
    TileLayerPlan tiles{1, "Tiles", 0};
    tiles.rows = {
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=...f......g....p.........f.....g......=",
        "=..........................~~~~........=",
        "########################################",
        "########################################",
    };
    s.tileLayers = {tiles};
    s.backgroundLayers = {{0, "Clouds", 1, 0.5, 0.5, 100, "normal", 130, false}};
    // Crates 1-6 (1 is the one to follow), the bar 7.
    s.actors = {
        {1, 10, 96, 320, 1},  {2, 10, 288, 96, 1},  {3, 10, 336, 32, 1},
        {4, 10, 384, 160, 1}, {5, 10, 464, 64, 1},  {6, 10, 512, 128, 1},
        {7, 24, 480, 256, 1},
    };
    // Floor and walls as the terrain outlines of their solid tiles.
    s.wireframes = {
        {0, 416, {{0, 0}, {1280, 0}, {1280, 64}, {0, 64}}},
        {0, 0, {{0, 0}, {32, 0}, {32, 416}, {0, 416}}},
        {1248, 0, {{0, 0}, {32, 0}, {32, 416}, {0, 416}}},
    };
    // Everything starts on the first screen: bodies off screen wait for the camera.
    // A region's position is its centre: the pit spans 256..448 x 320..416, on the floor.
    s.regions = {{"box", 0, "Pit", 352, 368, 192, 96}};
    // Instance 7 is the bar, and -1 in place of a second actor stands for the world. The limit is
    // off, so the equal lower and upper angles of 0 do not hold the bar still while the motor
    // turns it.
    s.joints = {
        {"HINGE_JOINT", 0, 7, -1, false,
         {{"limit", "false"}, {"motor", "true"}, {"lower", "0"}, {"upper", "0"}, {"torque", "500"}, {"speed", "1"}}},
    };
    s.atlasMembers = "0,";
    return s;
}

// --- the small scenes: 20 x 15 rooms ---

const std::vector<std::vector<std::string>>& roomLayouts() {
    // Callers pick a layout by its position. Position 0 must remain the flat room, which the title
    // and hub scenes ask for, and the ones from 2 on are those that use Special tiles. In all of
    // them row 14 is solid under columns 2 and 18, where room() puts the player and the door.
    static const std::vector<std::vector<std::string>> layouts = {
        {
            // flat room
            "====================",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=...f......g....p..=",
            "####################",
        },
        {
            // steps
            "====================",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..............----=",
            "=..................=",
            "=..........sss.....=",
            "=..................=",
            "=......sss.........=",
            "=..................=",
            "=...sss............=",
            "=..................=",
            "=..................=",
            "=.........../\\.....=",
            "####################",
        },
        {
            // lava pit with a bridge
            "mmmmmmmmmmmmmmmmmmmm",
            "m..................m",
            "m..................m",
            "m...t..........t...m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m.......mmmm.......m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m..................m",
            "######LLLLLLLL######",
        },
        {
            // grass mounds and water
            "BBBBBBBBBBBBBBBBBBBB",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B...GGG............B",
            "B..GGGGG......GG...B",
            "B..GGGGG.....GGGG..B",
            "B............GGGG..B",
            "B..................B",
            "#######~~~~~########",
        },
    };
    return layouts;
}

ScenePlan room(const SceneEntry& e, int layout, bool withPlayer) {
    ScenePlan s = named(e);
    // Derives a steady colour from the id, so a scene looks the same on each run while neighbours
    // differ. The remainders keep red in 30 to 149, green in 40 to 159 and blue in 90 to 209; an
    // id of 30 gives 60, 70, 120.
    s.color = std::array<int, 3>{30 + (e.id * 37) % 120, 40 + (e.id * 53) % 120, 90 + (e.id * 29) % 120};
    TileLayerPlan tiles{1, "Tiles", 0};
    // The index is not checked, so layout must be 0 to 3.
    tiles.rows = roomLayouts()[static_cast<std::size_t>(layout)];
    s.tileLayers = {tiles};
    s.backgroundLayers = {{0, "Sky", 1, 1, 1, 100, "normal", 129, false}};
    // The floor's top is row 14, y 448: the player (416 + 32) and the door (400 + 48) both stand
    // on it, and the three coins hang in rising steps.
    if (withPlayer) {
        s.actors = {
            {0, 4, 64, 416, 1},
            {1, 22, 576, 400, 1},
            {2, 16, 200, 320, 1},
            {3, 16, 300, 288, 1},
            {4, 16, 400, 256, 1},
        };
    }
    s.snippets = {music("210")};
    // Layouts 2 and 3 contain characters of tileset 153, which atlas 1 lists; layouts 0 and 1 use
    // tileset 44 alone and leave the member string at its default.
    if (layout >= 2) s.atlasMembers = "1,";
    return s;
}

ScenePlan emptyScene(const SceneEntry& e, std::array<int, 3> color) {
    ScenePlan s = named(e);
    s.color = color;
    TileLayerPlan layer{0, "Layer 0", 0};
    layer.inTileFile = false;
    s.tileLayers = {layer};
    return s;
}

// Ids with a case of their own get a special scene, and the rest become rooms. The named constants
// must differ from each other and from 64, 65, 66 and 71, or the switch does not compile.
ScenePlan scenePlan(const SceneEntry& e) {
    switch (e.id) {
        case TEST_SCENE: return testScene(e);
        case PHYSICS_SCENE: return physicsScene(e);
        // The logo is 128 x 64, so placing it at 256, 208 puts its centre at 320, 240, the middle
        // of a 640 x 480 screen. The snippet switches to scene 62 with a delay of 2.5 and a fade.
        case LOGO_SCENE: {
            ScenePlan s = emptyScene(e, {0, 0, 0});
            s.actors = {{0, 38, 256, 208, 0}};
            s.snippets = {{"6", true, {{"0", "2.5"}, {"1", "62"}, {"2", "fade"}}}};
            s.atlasMembers = "2,";
            return s;
        }
        // Starts from the flat room without actors, then replaces the background and the snippets
        // outright, so the room's own music 210 is gone and only 211 plays. Hills is in atlas 2,
        // hence the member string.
        case TITLE_SCENE: {
            ScenePlan s = room(e, 0, false);
            s.backgroundLayers = {{0, "Hills", 1, 0.5, 0, 100, "normal", 249, false}};
            s.snippets = {music("211"), label("VEXTORRA")};
            s.atlasMembers = "2,";
            return s;
        }
        // The additions continue the instance ids after the 0 to 4 that room() assigns. Adding an
        // actor to room() would make 5 clash. They stand on the same floor: 400 + 48 and 440 + 8
        // are both 448.
        case HUB_SCENE: {
            ScenePlan s = room(e, 0, true);
            s.actors.push_back({5, 22, 160, 400, 1});
            s.actors.push_back({6, 22, 320, 400, 1});
            s.actors.push_back({7, 28, 448, 440, 1});
            return s;
        }
        case 64:
        case 66: {
            ScenePlan s = emptyScene(e, {250, 245, 230});
            s.snippets = {label(e.id == 64 ? "Once upon a time" : "Gravity turned", "144")};
            return s;
        }
        case 65: return emptyScene(e, {255, 255, 255});
        case 71: {
            ScenePlan s = emptyScene(e, {20, 20, 30});
            s.snippets = {label("Press a button", "144")};
            return s;
        }
        // The 4 is the number of layouts, so a fifth one stays out of use until it is raised. An
        // id of 29 reaching this line takes layout 1, 30 layout 2 and 31 layout 3.
        default: return room(e, e.id % 4, true);
    }
}


// Values are written as text whatever their type, and both spellings, bool and boolean, appear.
// List items carry an order and map items a key; they are added to the node that add() returned
// for the container, not to attrs.
void fixtureAttributes(pugi::xml_node attrs) {
    add(attrs, "number", {{"name", "Score"}, {"value", "0"}});
    add(attrs, "number", {{"name", "Gravity"}, {"value", "20.5"}});
    add(attrs, "text", {{"name", "PlayerName"}, {"value", "Runner"}});
    add(attrs, "bool", {{"name", "MusicOn"}, {"value", "true"}});
    add(attrs, "boolean", {{"name", "Tutorial Done"}, {"value", "false"}});
    pugi::xml_node levels = add(attrs, "list", {{"name", "Unlocked Levels"}});
    add(levels, "item", {{"order", "0"}, {"value", "29"}});
    add(levels, "item", {{"order", "1"}, {"value", "30"}});
    add(levels, "item", {{"order", "2"}, {"value", "31"}});
    pugi::xml_node settings = add(attrs, "map", {{"name", "Settings"}});
    add(settings, "item", {{"key", "language"}, {"value", "en"}});
    add(settings, "item", {{"key", "volume"}, {"value", "0.8"}});
}

}  // namespace fixture_tables

// The set is filled once, on the first call, and shared as const afterwards, so callers that want
// to change it must take a copy.
const DataSet& fixtureSet() {
    using namespace fixture_tables;
    static const DataSet set = [] {
        DataSet s;
        s.name = "fixture";
        s.firstScene = LOGO_SCENE;
        s.sprites = sprites();
        s.actorTypes = actorTypes();
        s.tilesets = tilesets();
        s.backgrounds = backgrounds();
        s.fonts = fonts();
        s.sounds = sounds();
        s.behaviors = designedBehaviors();
        s.groups = groups();
        s.collidingGroups = collidingGroups();
        s.atlases = atlases();
        s.tileShapes = tileShapes();
        s.tileLegend = legend();
        s.scenes = sceneTable();
        // Stored as a function, so a plan is built afresh whenever it is asked for, unlike the
        // tables, which are copied here.
        s.scene = scenePlan;
        s.gameAttributes = fixtureAttributes;
        // The art lambdas capture nothing and pick their drawing by id, so they remain usable with
        // a copy of the set.
        s.spriteArt = [](const SpriteDef& sp, const AnimationDef& a, int f) {
            return spriteFrame(sp.id, a.id, f, a.frames, a.frameWidth, a.frameHeight);
        };
        // Any tileset other than 44 is drawn as Special, so a third tileset needs its own branch
        // here.
        s.tileArt = [](const TilesetDef& ts, int f) { return ts.id == 44 ? groundTile(f) : specialTile(f); };
        s.backgroundArt = [](const BackgroundDef& b, int f) { return backgroundFrame(b.id, f); };
        return s;
    }();
    return set;
}

}  // namespace quarvel::datagen
