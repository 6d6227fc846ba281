/*
 * Assembles the complete data set of the game, once, inside gameSet(). Tables of sprites, actor
 * types, behaviours and sounds are joined first, with one atlas listing their ids; then the hub,
 * title, comic, calibration and touch groups each append their rows. These groups also replace the
 * set's art or scene functions with closures that answer for their own ids and pass the rest to
 * the function before them. Level texts are parsed before the hub is added, and levels that cannot
 * be built are dropped at the end, so the order of these calls matters.
 */
#include "tools/datagen/DataSet.h"

#include <algorithm>
#include <optional>

#include "tools/datagen/Art.h"
#include "tools/datagen/Backdrops.h"
#include "tools/datagen/DecorContent.h"
#include "tools/datagen/GameArt.h"
#include "tools/datagen/ComicArt.h"
#include "tools/datagen/Levels.h"
#include "tools/datagen/ObjectArt.h"
#include "tools/datagen/TitleArt.h"

// The game's own data: the ids, names and animations its behaviours name, one
// palette of art, and the levels of levels/*.level. Scenes without a level
// are empty rooms until their own content comes.

namespace quarvel::datagen {

namespace game_tables {

// The player's states: the first six in the four gravity directions, then
// "exit" and "bulk"; animation ids as the game's registration lists them.
struct HeroState {
    // The animation name without its direction; gameSprites appends "_0" to "_3" for a directional
    // state, and the sprite art function takes the suffix off again.
    const char* name;
    // True makes four animations of the state, one for each gravity direction; false makes a
    // single one with the feet-down body box.
    bool directional;
    int frames;
    // Given to each frame of the state alike.
    int duration;
    bool loop;
};
// The order is tied to HERO_ANIMATION_IDS, which is read straight through: six states in four
// directions and two single ones use 6 * 4 + 2 = 26 ids. Adding or moving a state means changing
// the id list with it, or the ids shift and the last read runs past the array.
constexpr HeroState HERO_STATES[] = {
    {"idle", true, 2, 500, true},   {"walk_left", true, 4, 100, true}, {"walk_right", true, 4, 100, true},
    {"fall", true, 2, 150, true},   {"land", true, 3, 70, false},      {"die", true, 6, 90, false},
    {"exit", false, 4, 120, false}, {"bulk", false, 4, 120, false},
};
// Read in the order state, then direction: "idle_0" to "idle_3" get 0, 2, 9 and 13, "walk_left_0"
// gets 17, and "exit" and "bulk" get 40 and 41.
constexpr int HERO_ANIMATION_IDS[] = {0,  2,  9,  13, 17, 21, 22, 23, 24, 25, 26, 27, 28,
                                      29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};

// Writes a box as a polygon text: the point count 4, then the corners from the top left, along the
// top, down the right side and back along the bottom. gameBox(8, 6, 24, 32) gives
// "4,8,6,24,6,24,32,8,32".
std::string gameBox(int x0, int y0, int x1, int y1) {
    return "4," + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
           std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x0) +
           "," + std::to_string(y1);
}

// The player's body box with its feet toward gravity direction d.
std::string heroBox(int d) {
    // The box is 16 across and 26 from head to feet, and touches the side of the 32 x 32 frame
    // where the feet are: the top for 1, the left for 2, the right for 3 and the bottom otherwise.
    // The numbering is the one heroFrame turns the picture by, so the two must change together.
    switch (d) {
        case 1: return gameBox(8, 0, 24, 26);
        case 2: return gameBox(0, 8, 26, 24);
        case 3: return gameBox(6, 8, 32, 24);
        default: return gameBox(8, 6, 24, 32);
    }
}

// An animation of one frame. The name arrives as a C string, so callers may pass c_str() of a
// temporary: it lives until the call's full expression ends, and the definition keeps its own
// string.
AnimationDef still(int id, const char* name, int w, int h, std::vector<ShapeDef> shapes = {}) {
    return {id, name, w, h, 1, 1, 1, true, false, {0}, std::move(shapes)};
}

// An animation whose frames share one duration. The list of durations is made from `frames`, so
// its length cannot drift from the frame count.
AnimationDef strip(int id, const std::string& name, int w, int h, int frames, int duration, bool loop,
                   std::vector<ShapeDef> shapes = {}) {
    return {id, name, w, h, frames, frames, 1, loop, false, std::vector<int>(static_cast<std::size_t>(frames), duration),
            std::move(shapes)};
}

std::vector<SpriteDef> gameSprites() {
    std::vector<SpriteDef> t;
    // It starts falling: the first refresh shows the state Walking asks for.
    SpriteDef hero{3, "Hero", 0, 28, {}};
    // Runs on across both loops below, so each animation takes the next id whatever its state or
    // direction.
    int next = 0;
    for (const HeroState& s : HERO_STATES) {
        // A state without directions passes once with d = 0, which gives it the feet-down box and
        // a name without a suffix.
        for (int d = 0; d < (s.directional ? 4 : 1); ++d) {
            const std::string name = s.directional ? std::string(s.name) + "_" + std::to_string(d) : s.name;
            hero.animations.push_back(strip(HERO_ANIMATION_IDS[next++], name, 32, 32, s.frames, s.duration, s.loop,
                                            {{"poly", 0, -1000, false, heroBox(d), 0, 1, 0}}));
        }
    }
    t.push_back(hero);
    // The box starts 2 pixels below the tips of the drawn teeth and 2 pixels in from each side of
    // the cell, so it is a little smaller than the picture.
    t.push_back({9, "Spikes", 0, 0, {still(0, "idle", 32, 32, {{"poly", 0, -1000, false, gameBox(2, 14, 30, 32)}})}});
    // A sensor, so the player passes through the star. Only "idle" carries it: a star playing
    // "pickup" has no shape left to touch.
    const ShapeDef starSensor{"circle", 0, -1000, true, "10,6,7", 0, 0.1, 0};
    t.push_back({15, "Star", 0, 0,
                 {strip(0, "idle", 32, 32, 2, 400, true, {starSensor}), strip(1, "pickup", 32, 32, 5, 100, false)}});
    // Two cells wide and high: the player stands in it at (16, 32).
    const ShapeDef doorway{"poly", 0, -1000, true, gameBox(22, 24, 42, 64)};
    // The doorway is 20 pixels wide. A player at x 16 has a body from 24 to 40, inside the
    // doorway's 22 to 42 with 2 pixels to spare on each side. Both animations keep the sensor, so
    // changing to "closing" does not take it away.
    t.push_back({27, "Exit", 0, 0,
                 {strip(0, "opened", 64, 64, 2, 300, true, {doorway}), strip(1, "closing", 64, 64, 4, 100, false, {doorway})}});
    const ShapeDef solid{"poly", 0, -1000, false, gameBox(0, 0, 32, 32)};
    // "idle" and "stay" are solid while "break" has no shape, so the brick stops carrying the
    // player as soon as it starts to break.
    t.push_back({37, "Brick", 0, 0,
                 {still(0, "idle", 32, 32, {solid}), strip(1, "stay", 32, 32, 2, 80, true, {solid}),
                  strip(2, "break", 32, 32, 5, 80, false)}});
    // The crusher by the sides it is mounted on; each has the same body.
    for (int mounted = 0; mounted < 16; ++mounted)
        t.push_back({crusherType(mounted) + 1, "Crusher", 0, 0,
                     {still(0, "idle", 32, 32, {{"poly", 0, -1000, false, gameBox(0, 0, 32, 30)}})}});
    SpriteDef badge{71, "Star Badge", 0, 0, {}};
    // The animation name is the number of stars, and gameSpriteFrame reads the count back from its
    // first character.
    for (int n = 0; n <= 3; ++n) badge.animations.push_back(still(n, std::to_string(n).c_str(), 32, 12));
    t.push_back(badge);
    SpriteDef digit{73, "Door Digit", 0, 0, {}};
    int id = 0;
    // Ids 0 to 9 are the lit digits "e0" to "e9" and 10 to 19 the dim ones "d0" to "d9". The
    // picture code takes the first letter as the lighting and the rest as the digit to draw.
    for (const char* lit : {"e", "d"})
        for (int n = 0; n <= 9; ++n) digit.animations.push_back(still(id++, (lit + std::to_string(n)).c_str(), 12, 17));
    t.push_back(digit);
    t.push_back({107, "Debris", 0, 0, {still(0, "idle", 6, 6, {{"poly", 0, -1000, false, gameBox(0, 0, 6, 6), 0.6, 1, 0.3}})}});
    // Has neither a shape nor a picture of its own: gameSpriteFrame leaves its canvas untouched.
    t.push_back({273, "Fly Label", 0, 0, {still(0, "idle", 8, 8)}});
    t.push_back({338, "Wheel", 0, 0, {still(0, "idle", 32, 32, {{"circle", 0, -1000, true, "14,2,2", 0, 0.1, 0}})}});
    return t;
}

// --- the level objects: moving platforms, buttons and doors, floor buttons
// and receivers, breaking platforms ---

std::vector<SpriteDef> objectSprites() {
    namespace sp = object_sprites;
    // A box shape that is solid and in the default group unless told otherwise. Its id is 0, which
    // is enough for an animation with one shape.
    const auto box = [](int x0, int y0, int x1, int y1, int gid = -1000, bool sensor = false) {
        return ShapeDef{"poly", 0, gid, sensor, gameBox(x0, y0, x1, y1)};
    };
    // Numbers the shapes by their place in the list. Lists of two boxes need this, because box()
    // gives both of them id 0.
    const auto ids = [](std::vector<ShapeDef> shapes) {
        for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i].id = static_cast<int>(i);
        return shapes;
    };
    std::vector<SpriteDef> t;
    // The two differ in id, name and width only, so they share the deck rule. The first row spells
    // out the tuple type and the second takes it from there.
    for (auto [id, name, w] : {std::tuple{sp::PLATFORM, "Moving Platform", 64}, {sp::FOLLOWER, "Path Follower", 32}}) {
        // The deck is the top half of the cell it is placed in: level with the
        // ground beside it.
        const std::vector<ShapeDef> deck = {box(0, 0, w, 16)};
        // Both animations have the same deck, so what the player stands on does not change when
        // the platform starts running.
        t.push_back({id, name, 0, 0, {still(0, "idle", w, 32, deck), strip(1, "running", w, 32, 3, 120, true, deck)}});
    }
    for (auto [id, name] : {std::pair{sp::BUTTON, "Button"}, {sp::KEY, "Key"}}) {
        // A sensor over the lower middle of the cell: it notices the player without blocking the
        // way.
        const std::vector<ShapeDef> touch = {box(6, 14, 26, 32, -1000, true)};
        t.push_back({id, name, 0, 0, {still(0, "idle", 32, 32, touch), still(1, "down", 32, 32, touch)}});
    }
    for (auto [id, name] : {std::pair{sp::DOOR, "Door"}, {sp::LASER_DOOR, "Laser Door"}}) {
        const std::vector<ShapeDef> leaf = {box(6, 0, 26, 64)};
        // The leaf is solid in "closed" and in "opening" alike, so playing the opening does not by
        // itself clear the passage.
        t.push_back({id, name, 0, 0, {still(0, "closed", 32, 64, leaf), strip(1, "opening", 32, 64, 4, 120, false, leaf)}});
    }
    // The pressing zone ("Button", 7) and the holding zone ("Button_Off", 14)
    // lie on the floor the player stands on.
    const std::vector<ShapeDef> zones = ids({box(6, 24, 26, 32, 7, true), box(0, 14, 32, 32, 14, true)});
    // All four animations carry both zones, so switching the picture does not alter what the
    // player is touching. The holding zone spans the full cell and is 18 pixels high, against 20 x
    // 8 for the pressing zone, so a player who steps off leaves the pressing zone first.
    t.push_back({sp::FLOOR_BUTTON, "Floor Button", 0, 0,
                 {still(0, "off", 32, 32, zones), strip(1, "switch_on", 32, 32, 3, 50, false, zones),
                  still(2, "on", 32, 32, zones), strip(3, "switch_off", 32, 32, 3, 50, false, zones)}});
    // A gate: solid (group 8) when "on", open when "off"; its holding zone
    // keeps it open while anything stands in it.
    const std::vector<ShapeDef> open = {box(0, 0, 32, 64, 14, true)};
    // The holding zone stays shape 0, as in the open list, and the blocking leaf is added as shape
    // 1.
    const std::vector<ShapeDef> closed = ids({box(0, 0, 32, 64, 14, true), box(6, 0, 26, 64, 8)});
    // The shapes change at the start of a switching animation, not at its end: "switch_on" already
    // blocks and "switch_off" already lets the player through.
    t.push_back({sp::GATE, "Gate", 0, 0,
                 {still(0, "on", 32, 64, closed), strip(1, "switch_on", 32, 64, 3, 100, false, closed),
                  still(2, "off", 32, 64, open), strip(3, "switch_off", 32, 64, 3, 100, false, open)}});
    // No shapes at all: the lamp is there to be seen, not touched.
    t.push_back({sp::LAMP, "Signal Lamp", 0, 0,
                 {still(0, "off", 32, 32), strip(1, "switch_on", 32, 32, 3, 100, false), still(2, "on", 32, 32),
                  strip(3, "switch_off", 32, 32, 3, 100, false)}});
    // The plank fills the top 12 pixels of its cell. "break" below leaves it out, so the player
    // falls as the pieces do.
    const std::vector<ShapeDef> plank = {box(0, 0, 32, 12)};
    t.push_back({sp::BREAKING, "Breaking Platform", 0, 0,
                 {still(0, "idle", 32, 32, plank), strip(1, "stay", 32, 32, 2, 80, true, plank),
                  strip(2, "break", 32, 32, 5, 80, false)}});
    return t;
}

// Attribute rows as the data shows them: type, field, display name, default.
using AttributeRow = std::tuple<const char*, const char*, const char*, const char*>;

// Attribute ids are the row numbers, from 0. A row put in the middle shifts the ids of those after
// it, and snippet values refer to attributes by id, so add new rows at the end.
std::vector<AttributeDef> objectAttributes(const std::vector<AttributeRow>& rows) {
    std::vector<AttributeDef> out;
    int id = 0;
    // The two flags are the same for each row here: the second one marks the attribute as having a
    // default, even where that default is an empty text.
    for (auto [type, field, display, value] : rows) out.push_back({type, id++, field, display, false, true, value});
    return out;
}

// The path attributes "Follow Path" and "Platform" share, in their order.
std::vector<AttributeRow> pathAttributes() {
    // These 23 rows take ids 0 to 22. In "Platform" its own rows follow and start at 23.
    return {{"list", "_Coordinates", "Coordinates", ""},
            {"number", "_X", "X", "0"},
            {"number", "_Y", "Y", "0"},
            {"list", "_XY", "XY", ""},
            {"number", "_PreviousX", "Previous X", "0"},
            {"number", "_PreviousY", "Previous Y", "0"},
            {"boolean", "_First", "First", "false"},
            {"boolean", "_Loop", "Loop", "true"},
            {"number", "_FirstX", "First X", "0"},
            {"number", "_FirstY", "First Y", "0"},
            {"number", "_DistanceX", "Distance X", "0"},
            {"number", "_DistanceY", "Distance Y", "0"},
            {"number", "_Distance", "Distance", "0"},
            {"number", "_Direction", "Direction", "0"},
            {"number", "_DefaultSpeed", "Default Speed", "10"},
            {"number", "_CurrentNode", "Current Node", "0"},
            {"number", "_CurrentSpeed", "Current Speed", "0"},
            {"boolean", "_JumptoStart", "Jump to Start", "true"},
            {"number", "_CurrentPause", "CurrentPause", "0"},
            {"number", "_CurrentAngle", "CurrentAngle", "0"},
            {"boolean", "_isPaused", "isPaused", "false"},
            {"boolean", "_loopFromFirstPoint", "loopFromFirstPoint", "true"},
            {"number", "_StartPause", "StartPause", "0"}};
}

std::vector<BehaviorDef> objectBehaviors() {
    std::vector<BehaviorDef> t;
    t.push_back({FOLLOW_PATH, "Follow Path", "scripts.Design_54_54_FollowPath", "actor", false,
                 objectAttributes(pathAttributes())});
    // A copy of the shared rows, extended below. The whole list is numbered in one go by
    // objectAttributes, so the shared attributes have the same ids in both behaviours.
    std::vector<AttributeRow> platform = pathAttributes();
    for (const AttributeRow& row : std::vector<AttributeRow>{{"list", "_CoordinatesTiles", "CoordinatesTiles", "5,0"},
                                                             {"text", "_listValue", "listValue", ""},
                                                             {"number", "_tempX", "tempX", "0"},
                                                             {"number", "_tempY", "tempY", "0"},
                                                             {"number", "_DefaultPause", "DefaultPause", "0"},
                                                             {"number", "_tileWidth", "tileWidth", "32"},
                                                             {"number", "_tileHeight", "tileHeight", "32"},
                                                             {"text", "_xlist", "xlist", ""},
                                                             {"text", "_ylist", "ylist", ""},
                                                             {"text", "_speedlist", "speedlist", ""},
                                                             {"text", "_pauselist", "pauselist", ""}})
        platform.push_back(row);
    t.push_back({PLATFORM, "Platform", "scripts.Design_103_103_Platform", "actor", false, objectAttributes(platform)});
    t.push_back({MOVING_PLATFORM, "MovingPlatform", "scripts.Design_101_101_MovingPlatform", "actor", false, {}});
    // One behaviour serves both the button and the key. objectActorTypes turns on isButton or
    // isKey, and with the defaults alone it is neither.
    t.push_back({BUTTON_EVENT, "buttonEvent", "scripts.Design_12_12_buttonEvent", "actor", false,
                 objectAttributes({{"number", "_buttonId", "buttonId", "0"},
                                   {"boolean", "_isButton", "isButton", "false"},
                                   {"boolean", "_isKey", "isKey", "false"},
                                   {"boolean", "_isTouched", "isTouched", "false"}})});
    t.push_back({DOOR_EVENT, "doorEvent", "scripts.Design_16_16_doorEvent", "actor", false,
                 objectAttributes({{"number", "_buttonId", "buttonId", "0"},
                                   {"number", "_TimeOut", "TimeOut", "0.5"},
                                   {"boolean", "_killYourself", "killYourself", "true"},
                                   {"number", "_killAfter", "killAfter", "1"}})});
    // The hand-written ones are named by their fields.
    t.push_back({TRIGGER, "Trigger", "scripts.Trigger", "actor", false,
                 objectAttributes({{"int", "buttonID", "buttonID", "0"},
                                   {"boolean", "isOneOff", "isOneOff", "false"},
                                   {"number", "offTimer", "offTimer", "0"},
                                   {"boolean", "isOffSignal", "isOffSignal", "false"},
                                   {"boolean", "isInitSignal", "isInitSignal", "false"}})});
    // "Reciever" and its event names are looked up as text, so the spelling has to stay the same
    // here, in the class name and in the snippets that fill in its values.
    t.push_back({RECIEVER, "Reciever", "scripts.Reciever", "actor", false,
                 objectAttributes({{"int", "buttonID", "buttonID", "0"},
                                   {"number", "onDelay", "onDelay", "0"},
                                   {"number", "offDelay", "offDelay", "0"},
                                   {"text", "behavior", "behavior", ""},
                                   {"text", "onEventName", "onEventName", ""},
                                   {"text", "offEventName", "offEventName", ""},
                                   {"boolean", "autoOff", "autoOff", "false"},
                                   {"number", "autoOffTime", "autoOffTime", "0"},
                                   {"boolean", "byOrder", "byOrder", "true"},
                                   {"text", "initEventName", "initEventName", ""},
                                   {"boolean", "inversed", "inversed", "false"},
                                   {"boolean", "collisionControl", "collisionControl", "false"}})});
    // The default is 0; the breaking platform's actor type sets its own time of 1.5.
    t.push_back({BREAKING_PLATFORM, "BreakingPlatform", "scripts.BreakingPlatform", "actor", false,
                 objectAttributes({{"number", "breakingTime", "breakingTime", "0"}})});
    return t;
}

// A behaviour's defaults with some values changed, by display name.
Snippet objectSnippet(int behaviorID, std::initializer_list<std::pair<const char*, const char*>> values = {}) {
    // The table is built anew on each call, and the loop keeps that temporary alive until the
    // return, so `b` is valid throughout.
    for (const BehaviorDef& b : objectBehaviors()) {
        if (b.id != behaviorID) continue;
        Snippet sn = snippetWithDefaults(b);
        // Goes from display name to attribute, and from the attribute's id to the value to
        // replace: "isButton" is attribute 1, so the value with id "1" is changed. A name that
        // matches no attribute changes nothing and raises no error, so a misspelled name leaves
        // the default in place.
        for (auto [name, value] : values)
            for (const AttributeDef& a : b.attributes)
                if (a.fullName == name)
                    for (Value& v : sn.values)
                        if (v.id == num(a.id)) v = attributeValue(a, value);
        return sn;
    }
    // A behaviour that is not in this table still gets a snippet, with no values.
    return {num(behaviorID), true, {}};
}

std::vector<ActorTypeDef> objectActorTypes() {
    namespace ty = object_types;
    namespace sp = object_sprites;
    std::vector<ActorTypeDef> t;
    // Group 13 is "Platforms" in gameSet's group list; the path follower below uses it too.
    ActorTypeDef platform{ty::PLATFORM, "Moving Platform", 0, sp::PLATFORM, 13, "1", true};
    // The platform follows its path in tile coordinates through "Platform", and the follower uses
    // "Follow Path" instead. Both add "MovingPlatform" after it.
    platform.snippets = {objectSnippet(PLATFORM), objectSnippet(MOVING_PLATFORM)};
    t.push_back(platform);
    ActorTypeDef follower{ty::FOLLOWER, "Path Follower", 0, sp::FOLLOWER, 13, "1", true};
    follower.snippets = {objectSnippet(FOLLOW_PATH), objectSnippet(MOVING_PLATFORM)};
    t.push_back(follower);
    ActorTypeDef button{ty::BUTTON, "Button", 0, sp::BUTTON, 7, "0", true};
    button.snippets = {objectSnippet(BUTTON_EVENT, {{"isButton", "true"}})};
    t.push_back(button);
    ActorTypeDef key{ty::KEY, "Key", 0, sp::KEY, 7, "0", true};
    key.snippets = {objectSnippet(BUTTON_EVENT, {{"isKey", "true"}})};
    t.push_back(key);
    // The two doors behave alike and differ by group: a plain door is in 8, "Blocks", and a laser
    // door in 4, "Deadly".
    for (auto [id, name, sprite, group] :
         {std::tuple{ty::DOOR, "Door", sp::DOOR, 8}, {ty::LASER_DOOR, "Laser Door", sp::LASER_DOOR, 4}}) {
        ActorTypeDef door{id, name, 0, sprite, group, "0", true};
        door.snippets = {objectSnippet(DOOR_EVENT)};
        t.push_back(door);
    }
    ActorTypeDef floorButton{ty::FLOOR_BUTTON, "Floor Button", 0, sp::FLOOR_BUTTON, 7, "0", true};
    // offTimer is raised from 0 to 2 here; the trigger's other values stay at their defaults.
    floorButton.snippets = {objectSnippet(TRIGGER, {{"offTimer", "2"}})};
    t.push_back(floorButton);
    ActorTypeDef gate{ty::GATE, "Gate", 0, sp::GATE, 8, "0", true};
    // The gate and the lamp run the same behaviour and are told apart by these event names. The
    // gate also has an init event, which the lamp leaves at its empty default.
    gate.snippets = {objectSnippet(RECIEVER, {{"behavior", "Reciever"},
                                              {"onEventName", "twoSideOn"},
                                              {"offEventName", "twoSideOff"},
                                              {"initEventName", "twoInit"}})};
    t.push_back(gate);
    ActorTypeDef lamp{ty::LAMP, "Signal Lamp", 0, sp::LAMP, 3, "0", true};
    lamp.snippets = {objectSnippet(RECIEVER, {{"behavior", "Reciever"}, {"onEventName", "testOn"}, {"offEventName", "testOff"}})};
    t.push_back(lamp);
    ActorTypeDef breaking{ty::BREAKING, "Breaking Platform", 0, sp::BREAKING, 8, "0", true};
    // Without this override the time would be the behaviour's default of 0.
    breaking.snippets = {objectSnippet(BREAKING_PLATFORM, {{"breakingTime", "1.5"}})};
    t.push_back(breaking);
    return t;
}

// Takes the second list by value, so that a list returned by a table function is moved in and its
// elements are then moved out one by one. The target's own elements keep their order in front.
template <class T>
void append(std::vector<T>& to, std::vector<T> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The behaviours of a level, by the ids of the game data (the class names
// carry their own numbers). Attribute names are the fields, full names the
// display names.
std::vector<BehaviorDef> gameBehaviors() {
    // Ids are written out here instead of being counted. "nextScene" is the one attribute in this
    // table marked as having no default.
    return {
        {GRAVITY_CONTROL, "GravityControl", "scripts.Design_19_19_GravityControl", "scene", false,
         {{"number", 0, "_gravityDirection", "gravityDirection", false, true, "0"},
          {"number", 1, "_gravity", "gravity", false, true, "0"},
          {"boolean", 2, "_isDead", "isDead", false, true, "false"}}},
        {LEVEL, "Level", "scripts.Design_48_48_Level", "scene", false,
         {{"scene", 0, "_nextScene", "nextScene", false, false, ""},
          {"boolean", 1, "_goOnMainMenu", "goOnMainMenu", false, true, "false"},
          {"boolean", 2, "_showKeyHelp", "showKeyHelp", false, true, "false"}}},
        {WALKING, "Walking", "scripts.Design_47_47_Walking", "actor", false,
         {{"control", 0, "_moveRightControl", "moveRightControl", false, true, "right"},
          {"control", 1, "_moveLeftControl", "moveLeftControl", false, true, "left"},
          {"control", 2, "_moveUpControl", "moveUpControl", false, true, "up"},
          {"control", 3, "_moveDownControl", "moveDownControl", false, true, "down"},
          {"number", 4, "_playerSpeed", "playerSpeed", false, true, "12"},
          {"number", 5, "_FallLimitSpeed", "FallLimitSpeed", false, true, "50"},
          {"number", 6, "_JumpLimitSpeed", "JumpLimitSpeed", false, true, "10"}}},
        {ON_GROUND, "OnGround", "scripts.Design_45_45_OnGround", "actor", false, {}},
        {DIE_PLAYER, "DiePlayer", "scripts.Design_47_47_DiePlayer", "actor", false, {}},
        {PLAYER_COLLIDE, "PlayerCollide", "scripts.Design_50_50_PlayerCollide", "actor", false, {}},
        {ANIMATION_PLAYER, "AnimationPlayer", "scripts.Design_27_27_AnimationPlayer", "actor", false, {}},
        {CAMERA_FOLLOW, "Camera Follow", "scripts.Design_43_43_CameraFollow", "actor", false,
         {{"number", 0, "_ScrollSpeed", "Scroll Speed", false, true, "4"}}},
        {UNBREAKABLE, "Unbreakable", "scripts.Design_51_51_Unbreakable", "actor", false,
         {{"number", 0, "_timeout", "timeout", false, true, "0"}}},
    };
}

// A behaviour's values: its definition's defaults.
Snippet defaultSnippet(int behaviorID) {
    // Looks among gameBehaviors() only, so behaviours of the level objects and of the later groups
    // need their own snippet functions.
    for (const BehaviorDef& b : gameBehaviors())
        if (b.id == behaviorID) return snippetWithDefaults(b);
    return {num(behaviorID), true, {}};
}

// The player's behaviours, in the order they start.
std::vector<Snippet> playerSnippets() {
    std::vector<Snippet> out;
    // Both player types take this list. addTouch later appends the player marker to type 2, after
    // these six.
    for (int id : {WALKING, ON_GROUND, DIE_PLAYER, PLAYER_COLLIDE, ANIMATION_PLAYER, CAMERA_FOLLOW})
        out.push_back(defaultSnippet(id));
    return out;
}

std::vector<ActorTypeDef> gameActorTypes() {
    std::vector<ActorTypeDef> t;
    // Type 2 with sprite 3 and group 0, the group most of gameSet's colliding pairs start with.
    // The id is also written out in addTouch, which searches for it.
    ActorTypeDef hero{2, "Player", 0, 3, 0, "2", true, 0, 0, 0, 0, 1, 1};
    hero.continuous = true;
    hero.snippets = playerSnippets();
    t.push_back(hero);
    // Group 4 is "Deadly". The crushers further down are in group 9, "Bulk", so the two kinds of
    // death can be told apart by group.
    t.push_back({8, "Spikes", 0, 9, 4, "0", true});
    ActorTypeDef star{14, "Star", 0, 15, 5, "0", true};
    star.ignoreGravity = true;
    t.push_back(star);
    t.push_back({26, "Exit", 0, 27, 6, "0", true});
    ActorTypeDef brick{36, "Brick", 0, 37, 10, "0", true};
    // A brick gives way one second after the player first stands on it.
    brick.snippets = {{num(UNBREAKABLE), true, {{"0", "1"}}}};
    t.push_back(brick);
    for (int mounted = 0; mounted < 16; ++mounted) {
        // The sprite id is the type id plus one, the same rule gameSprites uses to number the
        // sixteen crusher sprites, so the two loops must agree.
        ActorTypeDef crusher{crusherType(mounted), "Crusher", 0, crusherType(mounted) + 1, 9, "0", true};
        crusher.eventScript = crusherType(mounted) == CRUSHER_TYPE;  // the others have no event script of their own
        t.push_back(crusher);
    }
    // Borrows the sprite of the crusher with no mounted side, which shows teeth all round and no
    // bracket.
    ActorTypeDef movingCrusher{MOVING_CRUSHER_TYPE, "Moving Crusher", 0, crusherType(0) + 1, 9, "1", true};
    movingCrusher.eventScript = false;
    t.push_back(movingCrusher);
    // Decorations of group 3, which has no colliding pair with the player's group 0. The fly label
    // gets another physics mode and a behaviour of its own later, in addHub.
    for (auto [typeID, name, sprite] : {std::tuple{70, "Star Badge", 71}, {72, "Door Digit", 73}, {272, "Fly Label", 273}}) {
        ActorTypeDef deco{typeID, name, 0, sprite, 3, "0", true};
        deco.ignoreGravity = true;
        deco.physicsMode = 2;
        t.push_back(deco);
    }
    t.push_back({106, "Debris", 0, 107, 2, "2", false, 0.2, 0.2, 0.6, 0.3, 0.2, 0.2});
    // A second player type with its own door offsets; it has no event script.
    ActorTypeDef dog{274, "hero_dog", 0, 3, 0, "2", true, 0, 0, 0, 0, 1, 1};
    dog.snippets = playerSnippets();
    dog.eventScript = false;
    t.push_back(dog);
    ActorTypeDef wheel{337, "Wheel", 0, 338, 3, "1", false};
    wheel.ignoreGravity = true;
    t.push_back(wheel);
    // Types were added by topic, not by number: the moving crusher and the second player come
    // between others. Each later group that appends types sorts again in the same way.
    std::sort(t.begin(), t.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });
    return t;
}

std::vector<SoundDef> gameSounds() {
    using W = Wave;
    // Short effects are written as wave steps or as a melody text. The four loops, 120 to 123, are
    // the rows with both flags set.
    std::vector<SoundDef> t = {
        {95, "walk", 0, false, false, 0, 0.5, {W::Noise, {{1, 0.06, 0, 0.25}, {1, 0.1, 0, 0.0}, {1, 0.06, 0, 0.2}}}},
        {96, "land", 0, false, false, 0, 0.8, {W::Noise, {{1, 0.12, 0, 0.6}}}},
        {97, "gravity", 0, false, false, 0, 0.8, {W::Triangle, {{220, 0.25, 660, 0.6}}}},
        {98, "bulk", 0, false, false, 0, 0.9, {W::Square, {{180, 0.4, 60, 0.5}}}},
        {99, "key", 0, false, false, 0, 0.7, {W::Square, melody("E6:0.05 B6:0.08", 0.4)}},
        {100, "button", 0, false, false, 0, 0.7, {W::Square, {{500, 0.08, 300, 0.5}}}},
        {101, "door", 0, false, false, 0, 0.8, {W::Triangle, melody("C4:0.1 G3:0.15", 0.5)}},
        {102, "star", 0, false, false, 0, 0.8, {W::Sine, melody("C6:0.06 E6:0.06 G6:0.14", 0.5)}},
        {103, "death", 0, false, false, 0, 0.9, {W::Square, {{440, 0.35, 110, 0.5}}}},
        {104, "click", 0, false, false, 0, 0.6, {W::Square, {{900, 0.04, 0, 0.4}}}},
        {105, "close", 0, false, false, 0, 0.8, {W::Noise, {{1, 0.2, 0, 0.5}}}},
        {110, "push_button", 0, false, false, 0, 0.7, {W::Square, {{400, 0.06, 250, 0.5}}}},
        {111, "release_button", 0, false, false, 0, 0.7, {W::Square, {{250, 0.06, 400, 0.5}}}},
        {120, "menu_loop", 0, true, true, 0, 0.6,
         {W::Sine, melody("A4:0.4 C5:0.4 E5:0.4 -:0.1 D5:0.4 F5:0.4 A5:0.6 G5:0.3 E5:0.6", 0.4)}},
        {121, "normal_fast_loop", 0, true, true, 0, 0.6,
         {W::Triangle, melody("C5:0.15 E5:0.15 G5:0.15 E5:0.15 F5:0.15 A5:0.15 G5:0.3 E5:0.15 D5:0.15 C5:0.3", 0.4)}},
        {122, "hardcore_fast_loop", 0, true, true, 0, 0.6,
         {W::Square, melody("A4:0.12 A4:0.12 C5:0.12 A4:0.12 D5:0.12 C5:0.12 E5:0.24 D5:0.12 C5:0.24", 0.3)}},
        {123, "comix_loop", 0, true, true, 0, 0.6, {W::Sine, melody("G4:0.5 B4:0.5 D5:0.5 B4:0.5 C5:1.0", 0.35)}},
    };
    return t;
}

// Handed to the set as a function and called with the node to fill. "achive" is a text attribute
// although its first value is a digit, so its type here must not be changed to a number.
void gameAttributes(pugi::xml_node attrs) {
    add(attrs, "number", {{"name", "CurrentScore"}, {"value", "0"}});
    add(attrs, "number", {{"name", "TimeScore"}, {"value", "0"}});
    add(attrs, "text", {{"name", "achive"}, {"value", "0"}});
    add(attrs, "number", {{"name", "LevelLastX"}, {"value", "0"}});
    add(attrs, "number", {{"name", "LevelLastY"}, {"value", "0"}});
}

// A scene of the table that has no level yet: one empty layer on a plain colour.
ScenePlan emptyRoom(const SceneEntry& e) {
    // Also the fallback for a level that fails to build: the caller puts its message into `error`
    // and returns this room in the level's place.
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    s.gravityY = 85;
    s.color = std::array<int, 3>{26, 28, 44};
    // An empty room still has layer 0, so that an actor can be placed in it, as emptyScene does.
    TileLayerPlan layer{0, "Layer 0", 0};
    layer.inTileFile = false;
    s.tileLayers = {layer};
    return s;
}

}  // namespace game_tables

// The logo (scene 63) and the title menu (scene 62):
// their behaviours, button sprites, panels and scenes, added to the set by
// addTitleMenu().
namespace title_tables {

using game_tables::still;

// Behaviour ids of the title; addCalibration and the comic pages reuse SCREEN_BUTTON for their own
// buttons.
constexpr int SCREEN_BUTTON = 700, TITLE_SCRIPT = 701, TITLE_ROCK = 702, ON_START_GAME = 704;

std::vector<BehaviorDef> titleBehaviors() {
    // Takes one name and uses it both as field and as display name.
    const auto text = [](int id, const char* name, const char* value = "") {
        return AttributeDef{"text", id, name, name, false, true, value};
    };
    const auto boolean = [](int id, const char* name, bool value) {
        return AttributeDef{"boolean", id, name, name, false, true, value ? "true" : "false"};
    };
    // The "ScreenButton" row has many attributes, so snippets fill it in by name through
    // titleSnippet and nothing outside has to know these ids.
    return {
        {SCREEN_BUTTON, "ScreenButton", "scripts.ScreenButton", "actor", false,
         {text(0, "SceneName"), text(1, "LayerName"), text(2, "Command"), text(3, "HideLayers"),
          text(4, "GrayLayers"), boolean(5, "IsEnabled", true), text(6, "ButtonName"), text(7, "Group", "none"),
          text(8, "behavior"), text(9, "initEventName"), text(10, "loadEventName"), text(11, "changeEventName"),
          boolean(12, "IsSwitcher", false), text(13, "animPrefix"), boolean(14, "boolValue", false)}},
        {TITLE_SCRIPT, "TitleScript", "scripts.TitleScript", "scene", false,
         {{"number", 0, "dtime", "dtime", false, true, "0"},
          {"number", 1, "unit", "unit", false, true, "0"},
          boolean(2, "firstInit", false)}},
        {TITLE_ROCK, "TitleRock", "scripts.TitleRock", "actor", false,
         {{"int", 0, "deep", "deep", false, true, "0"}}},
        {ON_START_GAME, "OnStartGame", "scripts.OnStartGame", "scene", false, {}},
    };
}

// A behaviour's snippet: every default, then the values given by attribute name.
Snippet titleSnippet(int behaviorID, std::initializer_list<std::pair<const char*, std::string>> values) {
    // Stays without values if the id is not one of the title's behaviours.
    Snippet sn{num(behaviorID), true, {}};
    for (const BehaviorDef& b : titleBehaviors()) {
        if (b.id != behaviorID) continue;
        // Walks the definition, not the given list, so each attribute gets a value in id order, an
        // empty default included. A given name is compared with the field name; objectSnippet
        // compares the display name instead.
        for (const AttributeDef& a : b.attributes) {
            std::string v = a.defaultValue;
            // If a name is given twice the last one wins, and a name that matches no attribute is
            // passed over.
            for (const auto& [name, given] : values)
                if (a.name == name) v = given;
            sn.values.push_back({num(a.id), v});
        }
    }
    return sn;
}

// A menu button: its sprite and actor type, its size, and the text each
// caption suffix (animPrefix) shows.
struct TitleButton {
    // The type id is the sprite id plus 20 throughout the table, but both are written out, since
    // scenes place buttons by the type number.
    int sprite, type;
    const char* name;
    int width, height;
    std::vector<std::pair<std::string, std::string>> captions;  // suffix -> text
};

// Kept for the whole run, because titleButton hands out pointers into it. The captions decide the
// animations: "New Game Button" has the suffixes "New" and "", so it gets "idleNew" beside plain
// "idle".
const std::vector<TitleButton>& titleButtons() {
    static const std::vector<TitleButton> t = {
        {603, 623, "New Game Button", 192, 44, {{"New", "NEW GAME"}, {"", "CONTINUE"}}},
        {604, 624, "Settings Button", 192, 44, {{"", "SETTINGS"}}},
        {605, 625, "About Button", 192, 44, {{"", "ABOUT"}}},
        {606, 626, "Exit Button", 192, 44, {{"", "EXIT"}}},
        {607, 627, "Switch Button", 96, 40, {{"On", "ON"}, {"Off", "OFF"}}},
        {608, 628, "Volume Button", 112, 40,
         {{"0", "VOL 0"}, {"25", "VOL 25"}, {"50", "VOL 50"}, {"75", "VOL 75"}, {"100", "VOL 100"}}},
        {609, 629, "Close Button", 128, 40, {{"", "CLOSE"}}},
        {610, 630, "Next Button", 128, 40, {{"", "NEXT"}}},
    };
    return t;
}

// Returns null for a sprite that is no title button, which the picture code uses as its test.
const TitleButton* titleButton(int sprite) {
    for (const TitleButton& b : titleButtons())
        if (b.sprite == sprite) return &b;
    return nullptr;
}

// The position in this list is the state number passed to menuButton, and the word is the front
// part of the animation name. Reordering it would change which look belongs to which name.
constexpr const char* BUTTON_STATES[] = {"idle", "selected", "pressed"};

// titleSprites, the sprites 600 to 610, is what the title's art closure answers for; a sprite
// numbered outside that range would be passed on to the older art.
constexpr int LOGO_SPRITE = 600, CAMERA_TARGET_SPRITE = 601, ROCK_SPRITE = 602;
constexpr int LOGO_TYPE = 620, CAMERA_TARGET_TYPE = 621, ROCK_TYPE = 622;
// Used both for the sprite frames and for centring the logo in its scene, so one change keeps them
// in step.
constexpr int LOGO_W = 320, LOGO_H = 160, ROCK_W = 64, ROCK_H = 48;

// The panels: each a picture cut into a tileset of its own, placed at a cell.
struct TitlePanel {
    int tileset;
    const char* name;
    // Position and size in cells of TILE pixels. Multiplied out, they give the panel's picture
    // size and the origin for the buttons on it.
    int col, row, across, down;
};
constexpr TitlePanel ABOUT_PANEL{640, "About Panel", 3, 2, 14, 11};
constexpr TitlePanel SETTINGS_PANEL{641, "Settings Panel", 4, 3, 12, 9};
// Covers the same cells as SETTINGS_PANEL. The two are separate layers, so the settings' front and
// back can be handled apart.
constexpr TitlePanel SETTINGS_BACK{642, "Settings Back", 4, 3, 12, 9};
constexpr TitlePanel TITLE_PANELS[] = {ABOUT_PANEL, SETTINGS_PANEL, SETTINGS_BACK};
constexpr int TITLE_BACKDROP = 650;
// The dim behind an open panel: a background repeated over the whole screen,
// however wide, where a tile layer would end at the scene's sides.
constexpr int TITLE_DIM = 644;

Canvas titlePanelPicture(int tileset) {
    // 14 x 11 cells make the about picture 448 x 352 pixels, and 12 x 9 make the settings pictures
    // 384 x 288.
    const int aw = ABOUT_PANEL.across * TILE, ah = ABOUT_PANEL.down * TILE;
    const int sw = SETTINGS_PANEL.across * TILE, sh = SETTINGS_PANEL.down * TILE;
    switch (tileset) {
        // The numbers repeat the tileset ids of ABOUT_PANEL and, below, SETTINGS_PANEL. Any other
        // id gets the settings back, which has no title and no rows.
        case 640:
            return panelPicture(aw, ah, "ABOUT",
                                {{"ARROWS", "WALK"},
                                 {"W A S D", "TURN GRAVITY"},
                                 {"E", "ENTER A DOOR"},
                                 {"R", "RESTART THE LEVEL"},
                                 {"ESCAPE", "BACK, CLOSE A PANEL"},
                                 {"ENTER", "NEW GAME, CONTINUE"},
                                 {"", ""},
                                 {"VEXTORRA RUNS ON QUARVEL", ""}},
                                150, 70, 26, true);
        case 641: return panelPicture(sw, sh, "SETTINGS", {{"MUSIC", ""}, {"SOUND", ""}}, 0, 84, 70, false);
        default: return panelPicture(sw, sh, "", {}, 0, 0, 0, true);
    }
}

std::vector<SpriteDef> titleSprites() {
    std::vector<SpriteDef> t;
    t.push_back({LOGO_SPRITE, "Logo", 0, 0, {still(0, "idle", LOGO_W, LOGO_H)}});
    // No art branch handles this sprite, so titleSpriteFrame returns its canvas untouched: it
    // gives the camera something to follow without being seen.
    t.push_back({CAMERA_TARGET_SPRITE, "Camera Target", 0, 0, {still(0, "idle", 2, 2)}});
    t.push_back({ROCK_SPRITE, "Title Rock", 0, 0, {still(0, "idle", ROCK_W, ROCK_H)}});
    for (const TitleButton& b : titleButtons()) {
        SpriteDef sp{b.sprite, b.name, 0, 0, {}};
        // Counts through the states of one caption before going to the next: "idleNew",
        // "selectedNew" and "pressedNew" are 0 to 2, and "idle", "selected" and "pressed" are 3 to
        // 5.
        int id = 0;
        for (const auto& [suffix, text] : b.captions)
            for (const char* state : BUTTON_STATES)
                sp.animations.push_back(still(id++, (state + suffix).c_str(), b.width, b.height));
        t.push_back(sp);
    }
    return t;
}

Canvas titleSpriteFrame(const SpriteDef& sp, const AnimationDef& a) {
    if (sp.id == LOGO_SPRITE) return logoPicture(a.frameWidth, a.frameHeight);
    if (sp.id == ROCK_SPRITE) return titleRock(0, a.frameWidth, a.frameHeight);
    // Rebuilds each state and suffix name and compares it with the animation's, so the caption
    // text comes from the same table that named the animation.
    if (const TitleButton* b = titleButton(sp.id)) {
        for (const auto& [suffix, text] : b->captions)
            for (int state = 0; state < 3; ++state)
                if (a.name == BUTTON_STATES[state] + suffix) return menuButton(text, state, a.frameWidth, a.frameHeight);
    }
    // Reached by the camera target, and by a button animation whose name fits no caption.
    return Canvas(a.frameWidth, a.frameHeight);
}

std::vector<ActorTypeDef> titleActorTypes() {
    std::vector<ActorTypeDef> t;
    // Simple physics: an actor without physics runs no behaviours.
    const auto fixed = [](int id, const char* name, int sprite) {
        // Group 3, like the other decorations, so these do not collide with the player's group.
        ActorTypeDef d{id, name, 0, sprite, 3, "0", true};
        d.ignoreGravity = true;
        d.physicsMode = 1;
        d.eventScript = false;
        return d;
    };
    t.push_back(fixed(LOGO_TYPE, "Logo", LOGO_SPRITE));
    t.push_back(fixed(CAMERA_TARGET_TYPE, "Camera Target", CAMERA_TARGET_SPRITE));
    ActorTypeDef rock = fixed(ROCK_TYPE, "Title Rock", ROCK_SPRITE);
    rock.snippets = {titleSnippet(TITLE_ROCK, {})};
    t.push_back(rock);
    for (const TitleButton& b : titleButtons()) {
        ActorTypeDef button = fixed(b.type, b.name, b.sprite);
        // Default values only. Scenes place the buttons with a customised snippet that names the
        // handlers.
        button.snippets = {titleSnippet(SCREEN_BUTTON, {})};
        t.push_back(button);
    }
    return t;
}

ActorPlacement titleActor(int aid, int type, int x, int y, int layer, std::vector<Snippet> snippets = {}) {
    ActorPlacement a{aid, type, x, y, layer};
    // Has to come before the move in the next line: a moved-from vector would be found empty and
    // the actor would lose its mark.
    a.customised = !snippets.empty();
    a.snippets = std::move(snippets);
    return a;
}

// A button of the title menu: calls TitleScript's handlers. The panels'
// buttons start locked, as their panels start hidden.
ActorPlacement menuButtonAt(int aid, int type, int x, int y, int layer, const char* group, const char* load,
                            const char* press, bool switcher = false, const char* command = "") {
    // Compares the text, not the pointers. Only this group starts enabled; buttons of the groups
    // "settings" and "about" begin locked.
    const bool mainMenu = std::string(group) == "mainMenu";
    // `load` and `press` are names of handlers in "TitleScript", looked up as text; an empty name
    // stands for no handler.
    return titleActor(aid, type, x, y, layer,
                      {titleSnippet(SCREEN_BUTTON, {{"Group", group},
                                                    {"IsEnabled", mainMenu ? "true" : "false"},
                                                    {"behavior", "TitleScript"},
                                                    {"loadEventName", load},
                                                    {"initEventName", press},
                                                    {"IsSwitcher", switcher ? "true" : "false"},
                                                    {"Command", command}})});
}

TileLayerPlan pictureLayer(int id, const char* name, int order, const TitlePanel& p) {
    TileLayerPlan l{id, name, order};
    // Puts the panel's tileset as one block of cells at the panel's place, so the tiles fit
    // together to the picture they were cut from.
    l.pictures = {{p.tileset, p.col, p.row, p.across, p.down, -1}};
    return l;
}

ScenePlan logoScene(const SceneEntry& e) {
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    s.color = std::array<int, 3>{0, 0, 0};
    s.tileLayers = {TileLayerPlan{0, "logo", 0}};
    // Centred on the 640 x 480 screen: (640 - 320) / 2 and (480 - 160) / 2 both give 160.
    s.actors = {titleActor(1, LOGO_TYPE, (640 - LOGO_W) / 2, (480 - LOGO_H) / 2, 0)};
    // The behaviour has no attributes, so the snippet is just its id.
    s.snippets = {titleSnippet(ON_START_GAME, {})};
    s.atlasMembers = "0,";
    return s;
}

ScenePlan titleScene(const SceneEntry& e) {
    // Layer ids, shared by tile layers, background layers and actor placements. addCalibration
    // puts its extra button on layer 0 by number, so SETTINGS must stay first.
    enum { SETTINGS, ABOUT, BACK, BLACK, MENU, ROCKS, BACKDROP };
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    s.color = std::array<int, 3>{0, 0, 0};
    // The third value is the order, and lower ones lie in front: panels at 0 to 2, the dim at 3,
    // the menu at 4, the rocks at 5 and the backdrop at 6. An open panel is therefore drawn over
    // the dimmed menu.
    s.tileLayers = {pictureLayer(SETTINGS, "settings", 0, SETTINGS_PANEL),
                    pictureLayer(ABOUT, "about", 1, ABOUT_PANEL),
                    pictureLayer(BACK, "settings_back", 2, SETTINGS_BACK),
                    TileLayerPlan{MENU, "menu", 4},
                    TileLayerPlan{ROCKS, "rocks", 5}};
    // The dim takes the order 3 left free between the tile layers, which puts it behind the panels
    // and in front of the menu and the rocks.
    s.backgroundLayers = {{BLACK, "black_back", 3, 0, 0, 100, "normal", TITLE_DIM},
                          {BACKDROP, "backdrop", 6, 1, 1, 100, "normal", TITLE_BACKDROP}};
    s.snippets = {titleSnippet(TITLE_SCRIPT, {})};
    // The target is 2 x 2 pixels, so placing it at 319, 239 puts its middle at 320, 240, the
    // centre of the screen.
    s.actors.push_back(titleActor(1, CAMERA_TARGET_TYPE, 319, 239, MENU));
    // the main menu, actor 21 first: Enter presses it
    const char* none = "";
    s.actors.push_back(menuButtonAt(21, 623, 224, 196, MENU, "mainMenu", "load_newgame", "press_newgame"));
    s.actors.push_back(menuButtonAt(22, 624, 224, 252, MENU, "mainMenu", none, "press_settings"));
    s.actors.push_back(menuButtonAt(23, 625, 224, 308, MENU, "mainMenu", none, "press_about"));
    // The one menu entry without handlers: it works through its command "exit" instead.
    s.actors.push_back(menuButtonAt(24, 626, 224, 364, MENU, "mainMenu", none, none, false, "exit"));
    // the settings panel: the rows MUSIC and SOUND, then CLOSE, with GAMEPAD
    // at its right (addCalibration) the two centred in the panel
    const int px = SETTINGS_PANEL.col * TILE, py = SETTINGS_PANEL.row * TILE;
    // Types 627 and 628 are used once for music and once for sound; the handler names tell the two
    // rows apart. The on/off buttons are the ones marked as switchers.
    s.actors.push_back(menuButtonAt(31, 627, px + 120, py + 70, SETTINGS, "settings", "load_music", "press_music", true));
    s.actors.push_back(menuButtonAt(32, 628, px + 240, py + 70, SETTINGS, "settings", "load_music_scale", "press_music_scale"));
    s.actors.push_back(menuButtonAt(33, 627, px + 120, py + 140, SETTINGS, "settings", "load_sound", "press_sound", true));
    s.actors.push_back(menuButtonAt(34, 628, px + 240, py + 140, SETTINGS, "settings", "load_sound_scale", "press_sound_scale"));
    // CLOSE is 128 wide and starts 48 pixels into the panel. GAMEPAD, added later at 192 with a
    // width of 144, ends at 336 of 384, so both sides keep a margin of 48.
    s.actors.push_back(menuButtonAt(35, 629, px + 48, py + 220, SETTINGS, "settings", none, "close_settings"));
    // the about panel's CLOSE
    const int ax = ABOUT_PANEL.col * TILE, ay = ABOUT_PANEL.row * TILE;
    // The panel is 448 wide and the button 128, so an offset of 160 centres it.
    s.actors.push_back(menuButtonAt(41, 629, ax + 160, ay + 292, ABOUT, "about", none, "close_about"));
    // the floating rocks, both phases
    const struct {
        // `deep` goes to the rock's behaviour as text; here it runs from -2 to 2.
        int x, y, deep;
    } rocks[] = {{28, 150, -2}, {92, 330, 1}, {536, 170, 2}, {560, 336, -1}, {430, 270, 0}};
    // The rocks take the actor ids 51 to 55, clear of the buttons' 21 to 41.
    int aid = 51;
    for (const auto& r : rocks)
        s.actors.push_back(titleActor(aid++, ROCK_TYPE, r.x, r.y, ROCKS,
                                      {titleSnippet(TITLE_ROCK, {{"deep", std::to_string(r.deep)}})}));
    s.atlasMembers = "0,";
    return s;
}

// Adds the title's tables to the set and its two scenes, pictures and
// panels over the set's own.
void addTitleMenu(DataSet& s) {
    // The loop owns the temporary table, so its rows can be moved out instead of copied. The id
    // lists further down call the table functions again for fresh copies.
    for (BehaviorDef& b : titleBehaviors()) s.behaviors.push_back(std::move(b));
    for (SpriteDef& x : titleSprites()) s.sprites.push_back(std::move(x));
    for (ActorTypeDef& x : titleActorTypes()) s.actorTypes.push_back(std::move(x));
    for (const TitlePanel& p : TITLE_PANELS) {
        TilesetDef ts{p.tileset, p.name, 0, p.across, p.down, {}};
        // Tile i shows piece i of the picture and has -1 in place of a collision shape, as the
        // ground set's decor tile has.
        for (int i = 0; i < p.across * p.down; ++i) ts.tiles.push_back({i, -1, "", i});
        s.tilesets.push_back(std::move(ts));
    }
    s.backgrounds.push_back({TITLE_BACKDROP, "Title Back", 0, 0, 0, 0, 0, {0}, false});
    s.backgrounds.push_back({TITLE_DIM, "Dim", 0, 0, 0, 0, 0, {0}, true});
    std::sort(s.actorTypes.begin(), s.actorTypes.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });

    // Needs the atlas to exist already: front() on an empty list is undefined. gameSet creates the
    // atlas before it calls any of the groups.
    std::vector<int>& members = s.atlases.front().members;
    for (const SpriteDef& x : titleSprites()) members.push_back(x.id);
    for (const ActorTypeDef& x : titleActorTypes()) members.push_back(x.id);
    for (const TitlePanel& p : TITLE_PANELS) members.push_back(p.tileset);
    members.push_back(TITLE_BACKDROP);
    members.push_back(TITLE_DIM);
    // Keeps the combined id list in rising order, as gameSet first made it.
    std::sort(members.begin(), members.end());

    // The capture copies the present function before the assignment replaces it. A closure that
    // read s.spriteArt when called would end up calling itself.
    s.spriteArt = [art = s.spriteArt](const SpriteDef& sp, const AnimationDef& a, int f) {
        // The range covers the logo, the camera target, the rock and the eight buttons. A new
        // title sprite above 610 needs this bound moved.
        if (sp.id >= LOGO_SPRITE && sp.id <= 610) return titleSpriteFrame(sp, a);
        return art(sp, a, f);
    };
    // The whole panel is drawn again for each tile and piece f is cut out of it, which is simple
    // and keeps no state between calls.
    s.tileArt = [art = s.tileArt](const TilesetDef& ts, int f) {
        for (const TitlePanel& p : TITLE_PANELS)
            if (p.tileset == ts.id) return pictureTile(titlePanelPicture(ts.id), f);
        return art(ts, f);
    };
    s.backgroundArt = [art = s.backgroundArt](const BackgroundDef& b, int f) {
        // wider than the scene: it stands centred on it and fills a wide screen
        if (b.id == TITLE_BACKDROP) return titleBackdrop(1280, 480);
        // One cell is enough, because this background is repeated over the screen.
        if (b.id == TITLE_DIM) return Canvas(TILE, TILE, 0xA0000000u);
        return art(b, f);
    };
    // Takes the logo and title scenes away from the older function, which would give empty rooms
    // for them if they have no level.
    s.scene = [scene = s.scene](const SceneEntry& e) {
        if (e.id == LOGO_SCENE) return logoScene(e);
        if (e.id == TITLE_SCENE) return titleScene(e);
        return scene(e);
    };
}

}  // namespace title_tables

// --- the hub: level doors, blockers, statistics boards and the fly label ---
namespace hub_tables {

using game_tables::append;
using game_tables::gameBox;
using game_tables::still;
using game_tables::strip;

// The game's level table by id (game/flow/LevelFactory.cpp): a level without
// a map has no scene in the data, and its door stays locked.
constexpr const char* LEVEL_NAMES[] = {
    "first tutorial", "second tutorial", "easy", "just level", "just go", "third tutorial", "upside down",
    "flappy bird", "first run", "platforms", "down to depth", "labyrinth", "hard level", "fly away", "open air",
    "tetris", "i like to fly", "follow the arrows", "run baby run", "blood much blood", "christmas tree",
    "the hardest", "fire river", "islands", "crocodiles jaws", "hedgehogs", "fast and furious", "danger place",
    "another run", "deep hole", "pan", "easy hardcore", "just level hardcore", "just go hardcore",
    "upside down hardcore", "first run hardcore", "platforms hardcore", "down to depth hardcore",
    "hard level hardcore", "fly away hardcore", "open air hardcore", "i like to fly hardcore",
    "run baby run hardcore", "blood much blood hardcore", "christmas tree hardcore", "fire river hardcore",
    "islands hardcore", "crocodiles jaws hardcore", "hedgehogs hardcore", "fast and furious hardcore"};

// Shorthand for an attribute with a default; the field and the display name may differ.
AttributeDef attribute(const char* type, int id, const char* field, const char* display, const char* value) {
    return {type, id, field, display, false, true, value};
}
// The flag before the value is false here, which sets "no default" apart from an empty default
// text.
AttributeDef noDefault(const char* type, int id, const char* field, const char* display) {
    return {type, id, field, display, false, false, ""};
}

std::vector<BehaviorDef> hubBehaviors() {
    // Doors and blockers share the attributes unlockLevel, unlockLevels and unlockStars, with the
    // same ids 1 to 3 in both. Fonts and regions are marked as having no default, so a placement
    // that needs one must supply it.
    return {
        {MAIN_LEVEL, "MainLevel", "scripts.Design_61_61_MainLevel", "scene", false,
         {attribute("number", 0, "_stars", "stars", "0"), attribute("number", 1, "_waitTime", "waitTime", "0"),
          attribute("text", 2, "_LevelName", "LevelName", ""),
          attribute("text", 3, "_parentSceneName", "parentSceneName", "")}},
        {LEVEL_DOOR, "LevelDoor", "scripts.Design_49_49_LevelDoor", "actor", false,
         {attribute("number", 0, "_LevelNumber", "LevelNumber", "0"),
          attribute("number", 1, "_unlockLevel", "unlockLevel", "0"),
          attribute("text", 2, "_unlockLevels", "unlockLevels", ""),
          attribute("number", 3, "_unlockStars", "unlockStars", "0")}},
        {BLOCK_ITEM, "BlockItem", "scripts.Design_59_59_BlockItem", "actor", false,
         {attribute("text", 0, "_IdleAnimation", "IdleAnimation", "idle"),
          attribute("number", 1, "_unlockLevel", "unlockLevel", "0"),
          attribute("text", 2, "_unlockLevels", "unlockLevels", ""),
          attribute("number", 3, "_unlockStars", "unlockStars", "0"),
          attribute("boolean", 4, "_useRegion", "useRegion", "false"),
          attribute("text", 5, "_regionLabel", "regionLabel", ""), noDefault("region", 6, "_region", "region"),
          attribute("number", 7, "_X", "X", "-8"), attribute("number", 8, "_Y", "Y", "-32"),
          noDefault("font", 9, "_font", "font")}},
        {STATISTIC_BOARD, "statisticBehavior", "scripts.Design_97_97_statisticBehavior", "actor", false,
         {attribute("text", 0, "_TableName", "TableName", "Scores"),
          attribute("boolean", 1, "_isTimeRecord", "isTimeRecord", "false")}},
        {LABEL_BEHAVIOR, "LabelBehavior", "scripts.Design_174_174_LabelBehavior", "actor", false,
         {noDefault("font", 0, "_font", "font"), attribute("text", 1, "_text", "text", ""),
          attribute("number", 2, "_time", "time", "2"), attribute("number", 3, "_type", "type", "0")}},
        {PAUSE, "Pause", "scripts.Design_805_805_Pause", "scene", false, {}},
    };
}

std::vector<SpriteDef> hubSprites() {
    namespace ty = hub_types;
    // The player stands in a door at (16, 32): its sensor is the doorway.
    const ShapeDef doorway{"poly", 0, -1000, true, gameBox(16, 16, 48, 64)};
    // Solid, so a blocker stands in the way; its "empty" animation has no shape and lets the
    // player through.
    const ShapeDef wall{"poly", 0, -1000, false, gameBox(0, 0, 32, 64)};
    // The same size as the wall but a sensor, so the player walks past a board.
    const ShapeDef board{"poly", 0, -1000, true, gameBox(0, 0, 32, 64)};
    // Sprite ids are the type ids plus one, which hubActorTypes and the art closure in addHub
    // count on. The animation names are part of the picture choice too: "locked" and "time" are
    // tested there.
    return {
        {ty::LEVEL_DOOR + 1, "Level Door", 0, 0,
         {still(0, "locked", 64, 64, {doorway}), strip(1, "opened", 64, 64, 2, 300, true, {doorway}),
          strip(2, "closing", 64, 64, 4, 100, false, {doorway})}},
        {ty::BLOCKER + 1, "Blocker", 0, 0, {still(0, "idle", 32, 64, {wall}), still(1, "empty", 32, 64)}},
        // "idle" the scores' board, "time" the play time's
        {ty::BOARD + 1, "Statistics Board", 0, 0, {still(0, "idle", 32, 64, {board}), still(1, "time", 32, 64, {board})}},
    };
}

Snippet hubSnippet(int behaviorID) {
    // Same pattern as defaultSnippet, searching the hub's own behaviours.
    for (const BehaviorDef& b : hubBehaviors())
        if (b.id == behaviorID) return snippetWithDefaults(b);
    return {num(behaviorID), true, {}};
}

std::vector<ActorTypeDef> hubActorTypes() {
    namespace ty = hub_types;
    // Doors and boards are in group 11, "LevelDoors", and the blocker is in 8, "Blocks".
    ActorTypeDef door{ty::LEVEL_DOOR, "Level Door", 0, ty::LEVEL_DOOR + 1, 11, "0", true};
    door.snippets = {hubSnippet(LEVEL_DOOR)};
    ActorTypeDef blocker{ty::BLOCKER, "Blocker", 0, ty::BLOCKER + 1, 8, "0", true};
    blocker.snippets = {hubSnippet(BLOCK_ITEM)};
    ActorTypeDef board{ty::BOARD, "Statistics Board", 0, ty::BOARD + 1, 11, "0", true};
    board.snippets = {hubSnippet(STATISTIC_BOARD)};
    // no event scripts of their own
    for (ActorTypeDef* t : {&door, &blocker, &board}) t->eventScript = false;
    return {door, blocker, board};
}

// Adds the hub's tables to the set: its behaviours and types, "LabelBehavior"
// on the fly label, and drops the level table's scenes that have no map.
void addHub(DataSet& s, const std::map<int, Level>& levels) {
    // The base tables must be in place before this call: the loop below changes the fly label's
    // type, which gameActorTypes made.
    append(s.behaviors, hubBehaviors());
    append(s.sprites, hubSprites());
    append(s.actorTypes, hubActorTypes());
    std::sort(s.actorTypes.begin(), s.actorTypes.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });
    for (ActorTypeDef& t : s.actorTypes)
        if (t.id == hub_types::LABEL) {
            // simple physics: an actor without physics runs no behaviours
            t.physicsMode = 1;
            // Replaces the type's snippets with the label behaviour at its default values.
            t.snippets = {hubSnippet(LABEL_BEHAVIOR)};
        }
    // Adds the new sprites and types to the atlas list, which was filled before the hub's rows
    // existed.
    std::vector<int>& members = s.atlases.front().members;
    for (const SpriteDef& x : hubSprites()) members.push_back(x.id);
    for (const ActorTypeDef& x : hubActorTypes()) members.push_back(x.id);
    std::sort(members.begin(), members.end());
    // The doors' pictures borrow the exit's (a locked door is a closed exit),
    // the blockers' the level objects' door; the boards are boards.
    s.spriteArt = [art = s.spriteArt](const SpriteDef& sp, const AnimationDef& a, int f) {
        const int w = a.frameWidth, h = a.frameHeight;
        // A locked door asks for the last of four "closing" frames. There the opening is (w - 12)
        // * (4 - 1 - 3) / 3 = 0, so no light shows. Other states pass their own name and frame
        // through.
        if (sp.id == hub_types::LEVEL_DOOR + 1)
            return gameSpriteFrame(27, a.name == "locked" ? "closing" : a.name, a.name == "locked" ? 3 : f,
                                   a.name == "locked" ? 4 : a.frames, w, h);
        // The state and frame are fixed, so the blocker's picture does not depend on the animation
        // asked for.
        if (sp.id == hub_types::BLOCKER + 1) return objectSpriteFrame(object_sprites::DOOR, "closed", 0, 1, w, h);
        if (sp.id == hub_types::BOARD + 1) return boardFrame(a.name == "time", w, h);
        return art(sp, a, f);
    };
    // A scene goes only if it has no level and its name is in the level table. The title, the
    // comics and other rooms survive because their names are not listed there. This reads
    // `levels`, so it must run before gameSet moves the map away.
    std::erase_if(s.scenes, [&](const SceneEntry& e) {
        return !levels.count(e.id) && std::find(std::begin(LEVEL_NAMES), std::end(LEVEL_NAMES), e.name) != std::end(LEVEL_NAMES);
    });
}

}  // namespace hub_tables
// The two comic pages, "comix0" (scene 64) and "comix1" (scene 66): their
// panels (one sprite and actor type each, with "ComixFrame") and the "next"
// button, added to the set by addComics().
namespace comic_tables {

constexpr int COMIX_FRAME = 740;
// The six panels use sprites 760 to 765 and types 790 to 795. The calibration icons begin at 770
// and 800, which leaves room for four more panels.
constexpr int PANEL_SPRITE = 760, PANEL_TYPE = 790;  // + the panel's index
// Must match the type of "Next Button" in titleButtons(); the page places that type without
// defining one of its own.
constexpr int NEXT_BUTTON_TYPE = 630;                // the title's NEXT button
constexpr int PAGE_BUTTON = 6;

BehaviorDef comixFrameBehavior() {
    // comixFrameSnippet writes its values by these ids, so the two have to be changed together.
    return {COMIX_FRAME, "ComixFrame", "scripts.ComixFrame", "actor", false,
            {{"int", 0, "Order", "Order", false, true, "0"},
             {"number", 1, "ShowTime", "ShowTime", false, true, "0"},
             {"boolean", 2, "DontMove", "DontMove", false, true, "false"}}};
}

struct ComicPanel {
    ComicPicture picture;
    const char* name;
    const char* caption;
    int x, y, width, height;
    // Becomes the behaviour's "DontMove" value; it is set for the wide bottom panel of each page.
    bool fixed;
};

struct ComicPage {
    int scene;
    // The scene's name, not its id: it goes into the NEXT button's "SceneName".
    const char* nextScene;
    std::vector<ComicPanel> panels;  // in Order
};

// Must stay one lasting list: allPanels stores addresses of its panels and comicScene finds a
// panel by address.
const std::vector<ComicPage>& comicPages() {
    using P = ComicPicture;
    static const std::vector<ComicPage> t = {
        {64, "first tutorial",
         {{P::Hero, "Comic Hero", "A QUIET LITTLE WORLD", 24, 24, 288, 200, false},
          {P::GravityTurn, "Comic Gravity Turn", "ONE DAY GRAVITY TURNED", 328, 24, 288, 200, false},
          {P::Door, "Comic Door", "FIND THE DOORS, TURN THE WORLD BACK", 24, 236, 592, 176, true}}},
        {66, "MainIos",
         {{P::Pan, "Comic Pan", "AT LAST, THE PAN", 24, 24, 288, 200, false},
          {P::Still, "Comic Still", "THE WORLD STANDS STILL", 328, 24, 288, 200, false},
          {P::TheEnd, "Comic The End", "", 24, 236, 592, 176, true}}},
    };
    return t;
}

// Every panel of both pages in one list: its index gives its sprite and type.
std::vector<const ComicPanel*> allPanels() {
    std::vector<const ComicPanel*> v;
    // Binds by reference on purpose; a copy of a page or a panel would leave a dangling pointer in
    // the list.
    for (const ComicPage& p : comicPages())
        for (const ComicPanel& panel : p.panels) v.push_back(&panel);
    return v;
}

Snippet comixFrameSnippet(int order, bool fixed) {
    // The ids "0", "1" and "2" are Order, ShowTime and DontMove. ShowTime is 3 for each panel.
    return {num(COMIX_FRAME), true, {{"0", std::to_string(order)}, {"1", "3"}, {"2", fixed ? "true" : "false"}}};
}

ScenePlan comicScene(const SceneEntry& e, const ComicPage& page) {
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    s.color = std::array<int, 3>{0, 0, 0};
    s.tileLayers = {TileLayerPlan{0, "page", 0}};
    const std::vector<const ComicPanel*> panels = allPanels();
    // Order counts from 1 on each page, while the index below runs on over both pages.
    int order = 1;
    for (const ComicPanel& panel : page.panels) {
        // Compares addresses, which works because `panel` refers to the same lasting table. The
        // first panel of the second page has order 1 but index 3, so its type is 793.
        const int index = static_cast<int>(std::find(panels.begin(), panels.end(), &panel) - panels.begin());
        // Actor ids are 11 to 13, clear of PAGE_BUTTON's 6.
        ActorPlacement a{10 + order, PANEL_TYPE + index, panel.x, panel.y, 0};
        a.customised = true;
        a.snippets = {comixFrameSnippet(order, panel.fixed)};
        s.actors.push_back(std::move(a));
        ++order;
    }
    // The button is 128 wide, so x = 256 centres it on the 640-pixel page.
    ActorPlacement next{PAGE_BUTTON, NEXT_BUTTON_TYPE, 256, 424, 0};
    next.customised = true;
    // Starts disabled, in the group "next", so something has to enable it before it leads to the
    // next scene.
    next.snippets = {title_tables::titleSnippet(title_tables::SCREEN_BUTTON, {{"Group", "next"},
                                                                              {"IsEnabled", "false"},
                                                                              {"SceneName", page.nextScene}})};
    s.actors.push_back(std::move(next));
    s.atlasMembers = "0,";
    return s;
}

void addComics(DataSet& s) {
    s.behaviors.push_back(comixFrameBehavior());
    const std::vector<const ComicPanel*> panels = allPanels();
    // The reference stays good through the loop because the loop adds to sprites, types and this
    // list but not to the atlases.
    std::vector<int>& members = s.atlases.front().members;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const ComicPanel& p = *panels[i];
        const int sprite = PANEL_SPRITE + static_cast<int>(i), type = PANEL_TYPE + static_cast<int>(i);
        // The frame has the panel's own size, and the art closure draws the panel to the frame's
        // size, so a panel is resized in comicPages() alone.
        s.sprites.push_back({sprite, p.name, 0, 0, {game_tables::still(0, "idle", p.width, p.height)}});
        ActorTypeDef d{type, p.name, 0, sprite, 3, "0", true};
        d.ignoreGravity = true;
        // The same physics setting as the title's actors, so that the panel's behaviour runs.
        d.physicsMode = 1;
        d.eventScript = false;
        s.actorTypes.push_back(std::move(d));
        members.push_back(sprite);
        members.push_back(type);
    }
    std::sort(s.actorTypes.begin(), s.actorTypes.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });
    std::sort(members.begin(), members.end());

    s.spriteArt = [art = s.spriteArt](const SpriteDef& sp, const AnimationDef& a, int f) {
        const std::vector<const ComicPanel*> panels = allPanels();
        // Negative for lower sprite ids and too large for higher ones; both fall through to the
        // older art.
        const int index = sp.id - PANEL_SPRITE;
        if (index >= 0 && index < static_cast<int>(panels.size()))
            return comicPanel(panels[index]->picture, panels[index]->caption, a.frameWidth, a.frameHeight);
        return art(sp, a, f);
    };
    s.scene = [scene = s.scene](const SceneEntry& e) {
        // Pages are matched by scene id before the older function is asked.
        for (const ComicPage& page : comicPages())
            if (page.scene == e.id) return comicScene(e, page);
        return scene(e);
    };
}

}  // namespace comic_tables

// The gamepad calibration scene (scene 71): its two behaviours, eleven
// labelled control icons, the player figure, the gamepad icon, the buttons
// CALIBRATE, SENSITIVITY and BACK, and a GAMEPAD button in the title's
// settings panel; added to the set by addCalibration().
namespace calibration_tables {

using game_tables::still;

constexpr int GAMEPAD_SCENE = 741, GAMEPAD_ACTOR = 742;
constexpr int CALIBRATION_SCENE = 71;
// Eleven icons fill sprites 770 to 780 and types 800 to 810, and the figure's 781 and 811 follow
// directly. A twelfth icon would collide with them, so the later ids must move first.
constexpr int ICON_SPRITE = 770, ICON_TYPE = 800;  // + the control's index
constexpr int FIGURE_SPRITE = 781, FIGURE_TYPE = 811, PAD_SPRITE = 782, PAD_TYPE = 812;
constexpr int ICON_W = 100, ICON_H = 84, FIGURE_W = 64, FIGURE_H = 64, PAD_W = 84, PAD_H = 56;

struct ControlIcon {
    // Does three jobs: it is the value of the icon actor's "Control", part of the sprite's name
    // and the name of the figure's animation for that control.
    const char* control;
    const char* glyph;
    const char* line1;
    const char* line2;
};

// The order sets the sprite and type numbers and the place on the screen: the first six make up
// the upper row.
const std::vector<ControlIcon>& controlIcons() {
    static const std::vector<ControlIcon> t = {
        {"left", "<", "MOVE", "LEFT"},           {"right", ">", "MOVE", "RIGHT"},
        {"up", "^", "MOVE", "UP"},               {"down", "v", "MOVE", "DOWN"},
        {"gravityLeft", "G<", "GRAVITY", "LEFT"}, {"gravityRight", "G>", "GRAVITY", "RIGHT"},
        {"gravityUp", "G^", "GRAVITY", "UP"},    {"gravityDown", "Gv", "GRAVITY", "DOWN"},
        {"DoorEnterKey", "E", "DOOR", "ENTER"},  {"Restart", "R", "RESTART", "LEVEL"},
        {"Exit", "ESC", "BACK", ""},
    };
    return t;
}

// Passed to controlIcon as the animation's name, so each word here must be one that drawing code
// knows.
constexpr const char* ICON_STATES[] = {"idle", "wait_calibration", "calibrated", "pressed"};

// The scene's buttons: sprite, type, size and caption suffix -> text.
struct CalibrationButton {
    int sprite, type;
    const char* name;
    int width, height;
    // The same scheme as the title's buttons: the suffix completes the animation name and the text
    // is what gets painted.
    std::vector<std::pair<std::string, std::string>> captions;
};

// Scenes place these by type number, 813 to 816. The sensitivity suffixes are the values that
// "animPrefix" can take.
const std::vector<CalibrationButton>& calibrationButtons() {
    static const std::vector<CalibrationButton> t = {
        {783, 813, "Calibrate Button", 176, 40, {{"", "CALIBRATE"}}},
        {784, 814, "Sensitivity Button", 176, 40,
         {{"0", "SENS 0"}, {"25", "SENS 25"}, {"50", "SENS 50"}, {"75", "SENS 75"}, {"100", "SENS 100"}}},
        {785, 815, "Back Button", 128, 40, {{"", "BACK"}}},
        {786, 816, "Gamepad Button", 144, 40, {{"", "GAMEPAD"}}},
    };
    return t;
}
constexpr const char* BUTTON_STATES[] = {"idle", "selected", "pressed"};

std::vector<BehaviorDef> calibrationBehaviors() {
    // The scene behaviour has no attributes. The actor behaviour has one, with id 0, which
    // gamepadActorSnippet fills.
    return {{GAMEPAD_SCENE, "GamepadScene", "scripts.GamepadScene", "scene", false, {}},
            {GAMEPAD_ACTOR, "GamepadActor", "scripts.GamepadActor", "actor", false,
             {{"text", 0, "Control", "Control", false, true, ""}}}};
}

std::vector<SpriteDef> calibrationSprites() {
    std::vector<SpriteDef> t;
    int index = 0;
    for (const ControlIcon& icon : controlIcons()) {
        SpriteDef sp{ICON_SPRITE + index++, std::string("Icon ") + icon.control, 0, 0, {}};
        int id = 0;
        for (const char* state : ICON_STATES) sp.animations.push_back(still(id++, state, ICON_W, ICON_H));
        t.push_back(std::move(sp));
    }
    // Animation 0 is the resting figure, and the controls follow from 1 in the order of
    // controlIcons().
    SpriteDef figure{FIGURE_SPRITE, "Calibration Figure", 0, 0, {still(0, "idle", FIGURE_W, FIGURE_H)}};
    int id = 1;
    for (const ControlIcon& icon : controlIcons()) figure.animations.push_back(still(id++, icon.control, FIGURE_W, FIGURE_H));
    t.push_back(std::move(figure));
    t.push_back({PAD_SPRITE, "Gamepad Icon", 0, 0, {still(0, "off", PAD_W, PAD_H), still(1, "on", PAD_W, PAD_H)}});
    for (const CalibrationButton& b : calibrationButtons()) {
        SpriteDef sp{b.sprite, b.name, 0, 0, {}};
        int n = 0;
        // Numbering runs through the three states of a caption and then on to the next caption, as
        // in titleSprites.
        for (const auto& [suffix, text] : b.captions)
            for (const char* state : BUTTON_STATES) sp.animations.push_back(still(n++, (state + suffix).c_str(), b.width, b.height));
        t.push_back(std::move(sp));
    }
    return t;
}

// An empty result means the sprite is none of these, and tells addCalibration's closure to ask the
// older art instead.
std::optional<Canvas> calibrationFrame(const SpriteDef& sp, const AnimationDef& a) {
    const int icon = sp.id - ICON_SPRITE;
    // The size test keeps the figure and the button sprites, which have higher ids, out of the
    // icon list.
    if (icon >= 0 && icon < static_cast<int>(controlIcons().size())) {
        const ControlIcon& c = controlIcons()[icon];
        return controlIcon(c.glyph, a.name, c.line1, c.line2, a.frameWidth, a.frameHeight);
    }
    if (sp.id == FIGURE_SPRITE) return calibrationFigure(a.name, a.frameWidth, a.frameHeight);
    if (sp.id == PAD_SPRITE) return gamepadIcon(a.name == "on", a.frameWidth, a.frameHeight);
    for (const CalibrationButton& b : calibrationButtons()) {
        if (b.sprite != sp.id) continue;
        for (const auto& [suffix, text] : b.captions)
            for (int state = 0; state < 3; ++state)
                if (a.name == BUTTON_STATES[state] + suffix) return menuButton(text, state, a.frameWidth, a.frameHeight);
    }
    // Also reached by one of the scene's buttons whose animation name matches no state and suffix.
    return std::nullopt;
}

// The calibration's version of the fixed title actor: no gravity, simple physics so that
// behaviours run, and one snippet moved in.
ActorTypeDef fixedType(int id, const std::string& name, int sprite, Snippet snippet) {
    ActorTypeDef d{id, name, 0, sprite, 3, "0", true};
    d.ignoreGravity = true;
    d.physicsMode = 1;
    d.eventScript = false;
    d.snippets = {std::move(snippet)};
    return d;
}

Snippet gamepadActorSnippet(const std::string& control) { return {num(GAMEPAD_ACTOR), true, {{"0", control}}}; }

std::vector<ActorTypeDef> calibrationActorTypes() {
    std::vector<ActorTypeDef> t;
    int index = 0;
    for (const ControlIcon& icon : controlIcons()) {
        // Type and sprite step together by `index`, so icon i is always type 800 + i showing
        // sprite 770 + i.
        t.push_back(fixedType(ICON_TYPE + index, std::string("Icon ") + icon.control, ICON_SPRITE + index,
                              gamepadActorSnippet(icon.control)));
        ++index;
    }
    // "player" here and "gamepad" below are not entries of controlIcons(): they name the two
    // actors that stand for no single control.
    t.push_back(fixedType(FIGURE_TYPE, "Calibration Figure", FIGURE_SPRITE, gamepadActorSnippet("player")));
    t.push_back(fixedType(PAD_TYPE, "Gamepad Icon", PAD_SPRITE, gamepadActorSnippet("gamepad")));
    for (const CalibrationButton& b : calibrationButtons())
        t.push_back(fixedType(b.type, b.name, b.sprite, title_tables::titleSnippet(title_tables::SCREEN_BUTTON, {})));
    return t;
}

ActorPlacement placed(int aid, int type, int x, int y, std::vector<Snippet> snippets = {}) {
    ActorPlacement a{aid, type, x, y, 0};
    // Read before the move for the same reason as in titleActor. Layer 0 is fixed, which suits
    // this scene's single layer and the title's settings layer alike.
    a.customised = !snippets.empty();
    a.snippets = std::move(snippets);
    return a;
}

Snippet buttonSnippet(std::initializer_list<std::pair<const char*, std::string>> values) {
    return title_tables::titleSnippet(title_tables::SCREEN_BUTTON, values);
}

ScenePlan calibrationScene(const SceneEntry& e) {
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    s.color = std::array<int, 3>{41, 54, 111};
    s.tileLayers = {TileLayerPlan{0, "calibration", 0}};
    s.snippets = {Snippet{num(GAMEPAD_SCENE), true, {}}};
    // the player figure first: actor 1, the camera's
    s.actors.push_back(placed(1, FIGURE_TYPE, 288, 236));
    // No snippets are passed, so the actor is not marked as customised; its type already carries
    // the behaviour with the right control.
    s.actors.push_back(placed(2, PAD_TYPE, 400, 240));
    // the icons: six across, then five
    const int count = static_cast<int>(controlIcons().size());
    // Icon i becomes actor 11 + i of type ICON_TYPE + i. With eleven icons the ids end at 21,
    // below the buttons' 31.
    for (int i = 0; i < count; ++i) {
        const int row = i < 6 ? 0 : 1, col = row ? i - 6 : i;
        // Icons are 100 wide with a gap of 2. The lower row starts 52 pixels further right, about
        // half a step, so its five icons sit centred under the six: icon 8 is in row 1, column 2,
        // at x = 72 + 204 = 276, y = 128.
        const int x0 = row ? 20 + ICON_W / 2 + 2 : 20;
        s.actors.push_back(placed(11 + i, ICON_TYPE + i, x0 + col * 102, 28 + row * 100));
    }
    s.actors.push_back(placed(31, 813, 40, 340,
                              {buttonSnippet({{"behavior", "GamepadScene"}, {"initEventName", "press_calibration"}})}));
    // Begins with the prefix "75", which is one of the button's caption suffixes. The load and
    // press handlers are named for "GamepadScene".
    s.actors.push_back(placed(32, 814, 232, 340,
                              {buttonSnippet({{"behavior", "GamepadScene"},
                                              {"initEventName", "press_analog_sens"},
                                              {"loadEventName", "load_analog_sens"},
                                              {"animPrefix", "75"}})}));
    // Needs no handler: a scene name alone is given.
    s.actors.push_back(placed(33, 815, 472, 340, {buttonSnippet({{"SceneName", "TitleScene"}})}));
    s.atlasMembers = "0,";
    return s;
}

void addCalibration(DataSet& s) {
    for (BehaviorDef& b : calibrationBehaviors()) s.behaviors.push_back(std::move(b));
    std::vector<int>& members = s.atlases.front().members;
    for (SpriteDef& x : calibrationSprites()) {
        // The id is noted before the row is moved into the set in the next line.
        members.push_back(x.id);
        s.sprites.push_back(std::move(x));
    }
    for (ActorTypeDef& x : calibrationActorTypes()) {
        members.push_back(x.id);
        s.actorTypes.push_back(std::move(x));
    }
    std::sort(s.actorTypes.begin(), s.actorTypes.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });
    std::sort(members.begin(), members.end());

    // Asks this group first and falls back on the older art when there is no picture.
    s.spriteArt = [art = s.spriteArt](const SpriteDef& sp, const AnimationDef& a, int f) {
        if (std::optional<Canvas> c = calibrationFrame(sp, a)) return *c;
        return art(sp, a, f);
    };
    s.scene = [scene = s.scene](const SceneEntry& e) {
        if (e.id == CALIBRATION_SCENE) return calibrationScene(e);
        // The older function makes the plan first, so that the title scene can be extended. This
        // requires addTitleMenu to have run before addCalibration; the other scenes pass through
        // unchanged.
        ScenePlan plan = scene(e);
        if (e.id == TITLE_SCENE) {
            // GAMEPAD in the settings panel's last row, right of CLOSE; locked
            // with the panel's other buttons while the panel (layer 0) is hidden.
            plan.actors.push_back(placed(36, 816, 128 + 192, 96 + 220,
                                         {buttonSnippet({{"Group", "settings"},
                                                         {"IsEnabled", "false"},
                                                         {"SceneName", "GamepadCalibration"}})}));
        }
        return plan;
    };
}

}  // namespace calibration_tables

// The behaviours of the touch screen's controls, the native joystick
// settings, the player marker and the developer's test behaviours, for
// levels and rooms that attach them, and the empty scene (65) with the two
// test behaviours; added to the set by addTouch().
namespace touch_tables {

// Numbers follow on from the calibration's 741 and 742.
constexpr int TOUCH_CONTROL = 743, VIRTUAL_BUTTON = 744, NATIVE_JOYSTICKS = 745, PLAYER_MARKER = 746, TEST11 = 747,
              TEST_SCENE = 748;

std::vector<BehaviorDef> touchBehaviors() {
    // The default is "0" unless given. The text and actor helpers below mark their attributes as
    // having no default, so a defaults snippet does not supply them.
    const auto number = [](int id, const char* field, const char* display, const char* value = "0") {
        return AttributeDef{"number", id, field, display, false, true, value};
    };
    const auto boolean = [](int id, const char* field, const char* display, bool value) {
        return AttributeDef{"boolean", id, field, display, false, true, value ? "true" : "false"};
    };
    const auto text = [](int id, const char* field, const char* display) {
        return AttributeDef{"text", id, field, display, false, false, ""};
    };
    const auto actor = [](int id, const char* field, const char* display) {
        return AttributeDef{"actor", id, field, display, false, false, ""};
    };
    // The ids matter for "Multitouch VirtualButton": templateScene writes its values by number, 0
    // to 2 for the texts and 5 for "discreet".
    return {
        {TOUCH_CONTROL, "TouchControl", "scripts.Design_105_105_TouchControl", "scene", false,
         {actor(0, "_btLeft", "btLeft"), actor(1, "_btRight", "btRight"), actor(2, "_btUp", "btUp"),
          actor(3, "_btDown", "btDown"), number(4, "_deltaSwipe", "deltaSwipe", "34"),
          number(5, "_deltaTime", "deltaTime", "20"), number(6, "_leftBound", "leftBound"),
          actor(7, "_btEnterDoor", "btEnterDoor"), actor(8, "_btPause", "btPause"), actor(9, "_btMain", "btMain"),
          actor(10, "_btRestart", "btRestart"), actor(11, "_btSound", "btSound"),
          actor(12, "_btUnpause", "btUnpause"), actor(13, "_btSoundOff", "btSoundOff")}},
        {VIRTUAL_BUTTON, "Multitouch VirtualButton", "scripts.Design_107_107_MultitouchVirtualButton", "actor", false,
         {text(0, "_control", "control"), text(1, "_AnimationTouched", "AnimationTouched"),
          text(2, "_AnimationReleased", "AnimationReleased"), boolean(3, "_Continues", "Continues", true),
          boolean(4, "_anchored", "anchored", true), boolean(5, "_discreet", "discreet", false)}},
        {NATIVE_JOYSTICKS, "NativeJoysticks", "scripts.Design_104_104_NativeJoysticks", "scene", false,
         {number(0, "_ScreenResolutionX", "ScreenResolutionX"), number(1, "_ScreenResolutionY", "ScreenResolutionY"),
          number(2, "_JoystickSize", "JoystickSize", "100"), number(3, "_JoystickDelta", "JoystickDelta", "5"),
          boolean(4, "_LeftJoystickOn", "LeftJoystickOn", true), boolean(5, "_RightJoystickOn", "RightJoystickOn", true)}},
        {PLAYER_MARKER, "player", "scripts.Design_25_25_player", "actor", false, {}},
        {TEST11, "test11", "scripts.Design_217_217_test11", "actor", false, {}},
        {TEST_SCENE, "testScene", "scripts.Design_261_261_testScene", "scene", false, {}},
    };
}

constexpr int EMPTY_SCENE = 65;
// Must match CAMERA_TARGET_TYPE in the title's tables, whose actor type this scene borrows.
constexpr int MARKER_TYPE = 621;  // the title's camera target: a small invisible actor

// "emty_scene": testScene, and one actor with test11.
ScenePlan emptyScene(const SceneEntry& e) {
    // Starts from the plain room and adds to it; the actor below goes on the room's layer 0.
    ScenePlan s = game_tables::emptyRoom(e);
    s.snippets = {Snippet{num(TEST_SCENE), true, {}}};
    ActorPlacement a{1, MARKER_TYPE, 319, 239, 0};
    a.customised = true;
    a.snippets = {Snippet{num(TEST11), true, {}}};
    s.actors = {a};
    s.atlasMembers = "0,";
    return s;
}

// The on-screen buttons: one type, "released" and a touched picture per kind.
constexpr int BUTTON_SPRITE = 787, BUTTON_TYPE = 817, BUTTON_SIZE = 56;
// These are the animation names and, in this order, their ids. Each `touched` word in
// templateButtons() has to be one of them.
constexpr const char* BUTTON_PICTURES[] = {"released", "walk", "door", "pause", "menu"};
constexpr int TEMPLATE_SCENE = 6;

// The template's eleven buttons: TouchControl's attribute, the control, the
// touched picture, a tap instead of a held key, and the place on the screen.
struct TouchButtonPlace {
    // The display name of the "TouchControl" attribute that will hold this button's actor id.
    const char* attribute;
    const char* control;
    const char* touched;
    // True for a tap, false for a key that is held; written to the behaviour's value 5.
    bool discreet;
    int x, y;
};

// Movement buttons are the held ones along the left edge. The five "menu" buttons stand in a row
// at y = 212, 64 pixels apart.
const std::vector<TouchButtonPlace>& templateButtons() {
    static const std::vector<TouchButtonPlace> t = {
        {"btLeft", "left", "walk", false, 16, 408},        {"btRight", "right", "walk", false, 88, 408},
        {"btUp", "up", "walk", false, 16, 264},            {"btDown", "down", "walk", false, 16, 336},
        {"btEnterDoor", "DoorEnterKey", "door", true, 568, 408},
        {"btPause", "showPause", "pause", true, 568, 16},  {"btMain", "Exit", "menu", true, 164, 212},
        {"btRestart", "Restart", "menu", true, 228, 212},  {"btSound", "musicOff", "menu", true, 292, 212},
        {"btUnpause", "hidePause", "menu", true, 356, 212}, {"btSoundOff", "musicOff", "menu", true, 420, 212},
    };
    return t;
}
// The eleven buttons take 201 to 211, starting well above the room's own actors.
constexpr int FIRST_BUTTON_ID = 201;

// A level in the same text form as the level files: 20 x 15 cells of 32 pixels, exactly one 640 x
// 480 screen.
const char* const TEMPLATE_ROOM = R"(scene: 6
gravity: down
music: none
map:
SSSSSSSSSSSSSSSSSSSS
S..................S
S..................S
S..................S
S..................S
S..................S
S..................S
S..................S
S..................S
S..................S
S..................S
S..................S
S.P................S
S##################S
SSSSSSSSSSSSSSSSSSSS
)";

// "template": a small room whose scene carries the touch control with its
// eleven buttons and the native joystick settings (no values: the class's
// own); no flow enters it.
ScenePlan templateScene(const DataSet& set, const SceneEntry& e) {
    // One message string is carried through each step; once it is set, the steps after it are
    // skipped.
    std::string error;
    const Level room = parseLevel(TEMPLATE_ROOM, "template", error);
    // The room is turned into a scene only if it was parsed; otherwise an empty plan stands in
    // until the check at the end replaces it.
    ScenePlan s = error.empty() ? levelScene(set, room, e.name, error) : ScenePlan{};
    int aid = FIRST_BUTTON_ID;
    for (const TouchButtonPlace& b : templateButtons()) {
        if (!error.empty()) break;
        // Supplies the attributes with defaults, which are the three booleans. The three texts
        // have none and are pushed below.
        Snippet sn = snippetWithDefaults(set, VIRTUAL_BUTTON);
        // Changes a value that is already there and adds nothing, so it works for "discreet" but
        // not for the texts. It holds a reference to `sn`, so it must not be used after `sn` is
        // moved.
        const auto value = [&sn](const char* id, std::string v) {
            for (Value& x : sn.values)
                if (x.id == id) x.val = std::move(v);
        };
        sn.values.push_back({"0", b.control});
        sn.values.push_back({"1", b.touched});
        sn.values.push_back({"2", "released"});
        value("5", b.discreet ? "true" : "false");
        ActorPlacement a{aid, BUTTON_TYPE, b.x, b.y, s.tileLayers.empty() ? 0 : s.tileLayers.front().id};
        a.customised = true;
        a.snippets = {std::move(sn)};
        s.actors.push_back(std::move(a));
        // Writes the id of the actor just placed into the scene's behaviour and only then counts
        // up. This link tells "TouchControl" which actor is which button.
        setSceneAttribute(set, s.snippets, "TouchControl", b.attribute, std::to_string(aid++), error);
    }
    s.snippets.push_back({num(NATIVE_JOYSTICKS), true, {}});
    // A partly built scene is not returned: the caller gets an empty room with the message, marked
    // as coming from the template.
    if (!error.empty()) {
        ScenePlan bad = game_tables::emptyRoom(e);
        bad.error = "template: " + error;
        return bad;
    }
    return s;
}

void addTouch(DataSet& s) {
    for (BehaviorDef& b : touchBehaviors()) s.behaviors.push_back(std::move(b));
    std::vector<int>& members = s.atlases.front().members;
    SpriteDef button{BUTTON_SPRITE, "Touch Button", 0, 0, {}};
    int id = 0;
    // Picture names become animations 0 to 4, and touchButton is later called with the name to
    // draw.
    for (const char* picture : BUTTON_PICTURES) button.animations.push_back(game_tables::still(id++, picture, BUTTON_SIZE, BUTTON_SIZE));
    s.sprites.push_back(std::move(button));
    // One type for all eleven buttons; what a button does comes from its customised snippet.
    ActorTypeDef type{BUTTON_TYPE, "Touch Button", 0, BUTTON_SPRITE, 3, "0", true};
    type.ignoreGravity = true;
    type.physicsMode = 1;
    type.eventScript = false;
    s.actorTypes.push_back(std::move(type));
    // Sorting moves the types about, so the player is searched for by id below and not by
    // position.
    std::sort(s.actorTypes.begin(), s.actorTypes.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });
    for (int x : {BUTTON_SPRITE, BUTTON_TYPE}) members.push_back(x);
    std::sort(members.begin(), members.end());
    // The player carries the player marker.
    for (ActorTypeDef& t : s.actorTypes)
        if (t.id == 2) t.snippets.push_back({num(PLAYER_MARKER), true, {}});
    // Claims a single sprite id and leaves the rest to the older art.
    s.spriteArt = [art = s.spriteArt](const SpriteDef& sp, const AnimationDef& a, int f) {
        return sp.id == BUTTON_SPRITE ? touchButton(a.name, a.frameWidth, a.frameHeight) : art(sp, a, f);
    };
    s.scene = [scene = s.scene](const SceneEntry& e) {
        if (e.id == EMPTY_SCENE) return emptyScene(e);
        // gameSet() is called when the scene is asked for, not now. Calling it while the set is
        // still being built would enter its own initialiser again, which is not allowed.
        if (e.id == TEMPLATE_SCENE) return templateScene(gameSet(), e);
        return scene(e);
    };
}

}  // namespace touch_tables

// The static is set up once, on the first call, and later calls return the same object. The
// closures stored in it refer back to gameSet(), so scenes may be asked for only after this
// function has returned.
const DataSet& gameSet() {
    using namespace game_tables;
    static const DataSet set = [] {
        DataSet s;
        s.name = "game";
        s.firstScene = LOGO_SCENE;
        s.sprites = gameSprites();
        s.actorTypes = gameActorTypes();
        s.behaviors = gameBehaviors();
        // Sprites, types and behaviours of the level objects go into the same lists, since
        // everything below treats them alike.
        append(s.sprites, objectSprites());
        append(s.actorTypes, objectActorTypes());
        append(s.behaviors, objectBehaviors());
        // The first three tiles use shape 0, the full box defined below. The fourth has -1 and the
        // name "decor", so it does not collide. The last number of each tile is the frame that
        // gameTile draws.
        s.tilesets = {{44, "Ground", 0, 4, 1, {{0, 0, "", 0}, {1, 0, "", 1}, {2, 0, "", 2}, {3, -1, "decor", 3}}}};
        // Repeated across the view however wide it is; a slow drift sideways.
        s.backgrounds = {{129, "Sky", 0, 0, 0, 0.3, 0, {0}, true}};
        append(s.backgrounds, backdropBackgrounds());
        // The style values follow the order of FontStyle: dot size, ink, shadow, shadow ink,
        // outline, stretch. "Small" spells out an outline of 0 just to reach the stretch of 2.
        s.fonts = {
            {133, "Title", 0, {2, palette::GOLD, true, palette::INK}},
            // The plates': dots twice as tall as wide, so that a plate's line fits its board.
            {144, "Small", 0, {1, palette::WHITE, false, palette::INK, 0, 2}},
            // The HUD's: readable over any room at 1080p.
            {269, "Best Time", 0, {3, palette::GOLD, false, palette::INK, 1}},
            {270, "Label", 0, {3, palette::WHITE, false, palette::INK, 1}},
            {271, "Hint", 0, {3, palette::WHITE, false, palette::INK, 1}},
        };
        s.sounds = gameSounds();
        // Names for the group numbers used in the actor types and shapes above, from 4 upwards.
        s.groups = {{4, "Deadly"}, {5, "Stars"},      {6, "Exit"}, {7, "Button"},     {8, "Blocks"},
                    {9, "Bulk"},   {10, "Bricks"},    {11, "LevelDoors"}, {12, "bird"}, {13, "Platforms"},
                    {14, "Button_Off"}};
        // Pairs of groups that meet. Most start with 0, the player's group; there is no pair of 0
        // and 3, so decorations, labels and menu buttons do not touch the player.
        s.collidingGroups = {{0, 1}, {0, 4}, {0, 5}, {0, 6}, {0, 7},  {0, 8},  {0, 9},
                             {0, 10}, {0, 11}, {0, 13}, {0, 14}, {2, 1}, {3, 1}};
        // Comes before the id list is gathered, so that sprites and types it adds are in the atlas
        // from the start.
        addDecor(s);
        // Lists what is in the set at this moment. Each later group therefore has to add its own
        // ids to the atlas itself.
        std::vector<int> members;
        for (const auto& x : s.sprites) members.push_back(x.id);
        for (const auto& x : s.actorTypes) members.push_back(x.id);
        for (const auto& x : s.tilesets) members.push_back(x.id);
        for (const auto& x : s.backgrounds) members.push_back(x.id);
        for (const auto& x : s.fonts) members.push_back(x.id);
        for (const auto& x : s.sounds) members.push_back(x.id);
        std::sort(members.begin(), members.end());
        // One atlas for everything, marked for all scenes. The groups reach it as the front of the
        // list, so it must exist before they are called.
        s.atlases = {{0, "Main", members, AtlasDef::Flag::AllScenes}};
        s.tileShapes = {{0, "box", {{0, 0}, {32, 0}, {32, 32}, {0, 32}}}};
        // Map characters to tileset and tile number: 'S' is tile 2 of set 44, the stone block.
        s.tileLegend = {{'#', {44, 0}}, {'%', {44, 1}}, {'S', {44, 2}}, {'\'', {44, 3}}};
        s.scenes = sceneTable();
        s.gameAttributes = gameAttributes;
        // The innermost art function, which the later closures fall back on. The tests go from
        // level objects to crushers to the other sprites, and sprite 3, the hero, is left for the
        // end.
        s.spriteArt = [](const SpriteDef& sp, const AnimationDef& a, int f) {
            if (isObjectSprite(sp.id)) return objectSpriteFrame(sp.id, a.name, f, a.frames, a.frameWidth, a.frameHeight);
            // Zero is a valid result, a crusher with no mounted side, so the test is for >= 0 and
            // not for non-zero.
            if (const int mounted = crusherMounting(sp.id); mounted >= 0) return crusherFrame(mounted);
            if (sp.id != 3) return gameSpriteFrame(sp.id, a.name, f, a.frames, a.frameWidth, a.frameHeight);
            // "<state>_<direction>", or a state without a direction
            std::string state = a.name;
            int d = 0;
            // Only a last part of one digit from 0 to 3 counts as a direction. "walk_left_2"
            // splits into "walk_left" and 2; in plain "walk_left" the last underscore is followed
            // by more than one character, so the name stays whole.
            if (const auto u = a.name.rfind('_'); u != std::string::npos && u + 2 == a.name.size() &&
                                                   a.name[u + 1] >= '0' && a.name[u + 1] <= '3') {
                state = a.name.substr(0, u);
                d = a.name[u + 1] - '0';
            }
            return heroFrame(state, d, f, a.frames);
        };
        s.tileArt = [](const TilesetDef&, int f) { return gameTile(f); };
        // Backdrops are recognised by id; any other background gets the sky.
        s.backgroundArt = [](const BackgroundDef& b, int f) {
            return isBackdropBackground(b.id) ? backdropPicture(b.id) : gameSky(f);
        };
        // Follows the three assignments above, so that there are base functions for it to build
        // on.
        addDecorArt(s);

        // The levels, by scene id.
        std::map<int, Level> levels = readGameLevels(builtInLevels(), s.errors);
        // Reads the levels to decide which scenes to drop, so it has to come before the map is
        // moved into shared storage.
        hub_tables::addHub(s, levels);
        // The closure below has to keep the levels alive for as long as the set lives. checkLevels
        // works on this same map, so a level it removes later is also gone for the closure.
        auto shared = std::make_shared<std::map<int, Level>>(std::move(levels));
        s.scene = [shared](const SceneEntry& e) {
            auto it = shared->find(e.id);
            // A scene without a level, or with a level that was refused, becomes an empty room.
            if (it == shared->end()) return emptyRoom(e);
            std::string error;
            // Runs after the set is finished, so gameSet() returns the complete object here.
            // checkLevels, which runs earlier, is handed `s` instead.
            ScenePlan plan = levelScene(gameSet(), it->second, e.name, error);
            // A failed build is shown as an empty room that carries the message; the half-made
            // plan is dropped.
            if (!error.empty()) {
                ScenePlan bad = emptyRoom(e);
                bad.error = error;
                return bad;
            }
            return plan;
        };
        // The order of these four matters: the comics and the calibration use the title's button
        // behaviour, the calibration extends the title's scene, and the touch group places the
        // title's camera target.
        title_tables::addTitleMenu(s);
        comic_tables::addComics(s);
        calibration_tables::addCalibration(s);
        touch_tables::addTouch(s);
        // Every level refused now, with its file and line, once.
        checkLevels(s, *shared, s.errors);
        return s;
    }();
    return set;
}

// Returns the levels that can be used, keyed by scene id, and adds one message for each text that
// is refused. A bad level does not stop the others from being read.
std::map<int, Level> readGameLevels(const std::map<std::string, std::string>& texts, std::vector<std::string>& errors) {
    using hub_tables::LEVEL_NAMES;
    std::map<int, Level> levels;
    // The map hands the files over in order of name, so of two levels for one scene the file that
    // sorts first is kept.
    for (const auto& [file, text] : texts) {
        std::string error;
        Level l = parseLevel(text, file, error);
        // The scene table is consulted only for a text that parsed, so a syntax error is not
        // followed by a second message about the same file.
        if (error.empty()) error = sceneTableFault(l, sceneTable());
        if (!error.empty()) {
            errors.push_back(error);
            continue;
        }
        // Checked before storing, because the assignment at the end would silently replace the
        // first level.
        if (levels.count(l.header.scene)) {
            errors.push_back(file + " line " + std::to_string(l.header.sceneLine) + ": a second level for scene " +
                             std::to_string(l.header.scene) + " (the first is " + levels.at(l.header.scene).source + ")");
            continue;
        }
        // The pan's level ends when the player meets the pan (its scene script).
        for (const SceneEntry& e : sceneTable())
            if (e.id == l.header.scene)
                l.needsExit = !l.header.hub && e.name != "pan" &&
                              std::find(std::begin(LEVEL_NAMES), std::end(LEVEL_NAMES), e.name) != std::end(LEVEL_NAMES);
        // Last step, since it empties `l`: the exit rule above has to be settled before it. The
        // key is still readable, as the move takes effect only in the assignment.
        levels[l.header.scene] = std::move(l);
    }
    return levels;
}

// Tries to build each level and takes out those that fail, so the map afterwards holds only levels
// that built. It gets the set as a parameter because it runs while gameSet() is still
// initialising.
void checkLevels(const DataSet& set, std::map<int, Level>& levels, std::vector<std::string>& errors) {
    // No step in the loop header: a good level moves the iterator on, and a refused one takes the
    // iterator that erase returns.
    for (auto it = levels.begin(); it != levels.end();) {
        std::string name, error;
        for (const SceneEntry& e : set.scenes)
            if (e.id == it->first) name = e.name;
        // The plan is thrown away; the call is made for its error message. The scene function
        // builds the plan again when it is wanted.
        levelScene(set, it->second, name, error);
        if (error.empty()) {
            ++it;
            continue;
        }
        errors.push_back(error);
        // erase returns the next entry. Stepping on from the erased iterator would be undefined.
        it = levels.erase(it);
    }
}

}  // namespace quarvel::datagen
