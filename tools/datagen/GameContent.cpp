#include "tools/datagen/DataSet.h"

#include <algorithm>

#include "tools/datagen/Art.h"
#include "tools/datagen/GameArt.h"
#include "tools/datagen/Levels.h"

// The game's own data: the ids, names and animations its behaviours name, one
// palette of art, and the levels of levels/*.level. Scenes without a level
// are empty rooms until their own content comes.

namespace quarvel::datagen {

namespace game_tables {

// The player's states: the first six in the four gravity directions, then
// "exit" and "bulk"; animation ids as the game's registration lists them.
struct HeroState {
    const char* name;
    bool directional;
    int frames;
    int duration;
    bool loop;
};
constexpr HeroState HERO_STATES[] = {
    {"idle", true, 2, 500, true},   {"walk_left", true, 4, 100, true}, {"walk_right", true, 4, 100, true},
    {"fall", true, 2, 150, true},   {"land", true, 3, 70, false},      {"die", true, 6, 90, false},
    {"exit", false, 4, 120, false}, {"bulk", false, 4, 120, false},
};
constexpr int HERO_ANIMATION_IDS[] = {0,  2,  9,  13, 17, 21, 22, 23, 24, 25, 26, 27, 28,
                                      29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};

std::string gameBox(int x0, int y0, int x1, int y1) {
    return "4," + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," +
           std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x0) +
           "," + std::to_string(y1);
}

// The player's body box with its feet toward gravity direction d.
std::string heroBox(int d) {
    switch (d) {
        case 1: return gameBox(8, 0, 24, 26);
        case 2: return gameBox(0, 8, 26, 24);
        case 3: return gameBox(6, 8, 32, 24);
        default: return gameBox(8, 6, 24, 32);
    }
}

AnimationDef still(int id, const char* name, int w, int h, std::vector<ShapeDef> shapes = {}) {
    return {id, name, w, h, 1, 1, 1, true, false, {0}, std::move(shapes)};
}

AnimationDef strip(int id, const std::string& name, int w, int h, int frames, int duration, bool loop,
                   std::vector<ShapeDef> shapes = {}) {
    return {id, name, w, h, frames, frames, 1, loop, false, std::vector<int>(static_cast<std::size_t>(frames), duration),
            std::move(shapes)};
}

std::vector<SpriteDef> gameSprites() {
    std::vector<SpriteDef> t;
    // It starts falling: the first refresh shows the state Walking asks for.
    SpriteDef hero{3, "Hero", 0, 28, {}};
    int next = 0;
    for (const HeroState& s : HERO_STATES) {
        for (int d = 0; d < (s.directional ? 4 : 1); ++d) {
            const std::string name = s.directional ? std::string(s.name) + "_" + std::to_string(d) : s.name;
            hero.animations.push_back(strip(HERO_ANIMATION_IDS[next++], name, 32, 32, s.frames, s.duration, s.loop,
                                            {{"poly", 0, -1000, false, heroBox(d), 0, 1, 0}}));
        }
    }
    t.push_back(hero);
    t.push_back({9, "Spikes", 0, 0, {still(0, "idle", 32, 32, {{"poly", 0, -1000, false, gameBox(2, 14, 30, 32)}})}});
    const ShapeDef starSensor{"circle", 0, -1000, true, "10,6,7", 0, 0.1, 0};
    t.push_back({15, "Star", 0, 0,
                 {strip(0, "idle", 32, 32, 2, 400, true, {starSensor}), strip(1, "pickup", 32, 32, 5, 100, false)}});
    // Two cells wide and high: the player stands in it at (16, 32).
    const ShapeDef doorway{"poly", 0, -1000, true, gameBox(22, 24, 42, 64)};
    t.push_back({27, "Exit", 0, 0,
                 {strip(0, "opened", 64, 64, 2, 300, true, {doorway}), strip(1, "closing", 64, 64, 4, 100, false, {doorway})}});
    const ShapeDef solid{"poly", 0, -1000, false, gameBox(0, 0, 32, 32)};
    t.push_back({37, "Brick", 0, 0,
                 {still(0, "idle", 32, 32, {solid}), strip(1, "stay", 32, 32, 2, 80, true, {solid}),
                  strip(2, "break", 32, 32, 5, 80, false)}});
    t.push_back({39, "Crusher", 0, 0, {still(0, "idle", 32, 32, {{"poly", 0, -1000, false, gameBox(0, 0, 32, 30)}})}});
    SpriteDef badge{71, "Star Badge", 0, 0, {}};
    for (int n = 0; n <= 3; ++n) badge.animations.push_back(still(n, std::to_string(n).c_str(), 32, 12));
    t.push_back(badge);
    SpriteDef digit{73, "Door Digit", 0, 0, {}};
    int id = 0;
    for (const char* lit : {"e", "d"})
        for (int n = 0; n <= 9; ++n) digit.animations.push_back(still(id++, (lit + std::to_string(n)).c_str(), 10, 12));
    t.push_back(digit);
    t.push_back({107, "Debris", 0, 0, {still(0, "idle", 6, 6, {{"poly", 0, -1000, false, gameBox(0, 0, 6, 6), 0.6, 1, 0.3}})}});
    t.push_back({273, "Fly Label", 0, 0, {still(0, "idle", 8, 8)}});
    t.push_back({338, "Wheel", 0, 0, {still(0, "idle", 32, 32, {{"circle", 0, -1000, true, "14,2,2", 0, 0.1, 0}})}});
    return t;
}

// The behaviours of a level, by the ids of the game data (the class names
// carry their own numbers). Attribute names are the fields, full names the
// display names.
std::vector<BehaviorDef> gameBehaviors() {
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
    Snippet sn{num(behaviorID), true, {}};
    for (const BehaviorDef& b : gameBehaviors())
        if (b.id == behaviorID)
            for (const AttributeDef& a : b.attributes)
                if (a.hasDefault) sn.values.push_back({num(a.id), a.defaultValue});
    return sn;
}

// The player's behaviours, in the order they start.
std::vector<Snippet> playerSnippets() {
    std::vector<Snippet> out;
    for (int id : {WALKING, ON_GROUND, DIE_PLAYER, PLAYER_COLLIDE, ANIMATION_PLAYER, CAMERA_FOLLOW})
        out.push_back(defaultSnippet(id));
    return out;
}

std::vector<ActorTypeDef> gameActorTypes() {
    std::vector<ActorTypeDef> t;
    ActorTypeDef hero{2, "Player", 0, 3, 0, "2", true, 0, 0, 0, 0, 1, 1};
    hero.continuous = true;
    hero.snippets = playerSnippets();
    t.push_back(hero);
    t.push_back({8, "Spikes", 0, 9, 4, "0", true});
    ActorTypeDef star{14, "Star", 0, 15, 5, "0", true};
    star.ignoreGravity = true;
    t.push_back(star);
    t.push_back({26, "Exit", 0, 27, 6, "0", true});
    ActorTypeDef brick{36, "Brick", 0, 37, 10, "0", true};
    // A brick gives way one second after the player first stands on it.
    brick.snippets = {{num(UNBREAKABLE), true, {{"0", "1"}}}};
    t.push_back(brick);
    t.push_back({38, "Crusher", 0, 39, 9, "0", true});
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
    std::sort(t.begin(), t.end(), [](const ActorTypeDef& a, const ActorTypeDef& b) { return a.id < b.id; });
    return t;
}

std::vector<SoundDef> gameSounds() {
    using W = Wave;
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

void gameAttributes(pugi::xml_node attrs) {
    add(attrs, "number", {{"name", "CurrentScore"}, {"value", "0"}});
    add(attrs, "number", {{"name", "TimeScore"}, {"value", "0"}});
    add(attrs, "text", {{"name", "achive"}, {"value", "0"}});
    add(attrs, "number", {{"name", "LevelLastX"}, {"value", "0"}});
    add(attrs, "number", {{"name", "LevelLastY"}, {"value", "0"}});
}

// A scene of the table that has no level yet: one empty layer on a plain colour.
ScenePlan emptyRoom(const SceneEntry& e) {
    ScenePlan s;
    s.id = e.id;
    s.name = e.name;
    s.gravityY = 85;
    s.color = std::array<int, 3>{26, 28, 44};
    TileLayerPlan layer{0, "Layer 0", 0};
    layer.inTileFile = false;
    s.tileLayers = {layer};
    return s;
}

}  // namespace game_tables

const DataSet& gameSet() {
    using namespace game_tables;
    static const DataSet set = [] {
        DataSet s;
        s.name = "game";
        s.firstScene = LOGO_SCENE;
        s.sprites = gameSprites();
        s.actorTypes = gameActorTypes();
        s.behaviors = gameBehaviors();
        s.tilesets = {{44, "Ground", 0, 4, 1, {{0, 0, "", 0}, {1, 0, "", 1}, {2, 0, "", 2}, {3, -1, "decor", 3}}}};
        s.backgrounds = {{129, "Sky", 0, 0, 0, 0, 0, {0}, false}};
        s.fonts = {
            {133, "Title", 0, {2, palette::GOLD, true, palette::INK}},
            {144, "Small", 0, {1, palette::WHITE, false}},
            {269, "Best Time", 0, {1, palette::GOLD, true, palette::INK}},
            {270, "Label", 0, {2, palette::WHITE, true, palette::INK}},
            {271, "Hint", 0, {1, palette::WHITE, true, palette::INK}},
        };
        s.sounds = gameSounds();
        s.groups = {{4, "Deadly"}, {5, "Stars"},      {6, "Exit"}, {7, "Button"},     {8, "Blocks"},
                    {9, "Bulk"},   {10, "Bricks"},    {11, "LevelDoors"}, {12, "bird"}, {13, "Platforms"},
                    {14, "Button_Off"}};
        s.collidingGroups = {{0, 1}, {0, 4}, {0, 5}, {0, 6}, {0, 7},  {0, 8},  {0, 9},
                             {0, 10}, {0, 11}, {0, 13}, {0, 14}, {2, 1}, {3, 1}};
        std::vector<int> members;
        for (const auto& x : s.sprites) members.push_back(x.id);
        for (const auto& x : s.actorTypes) members.push_back(x.id);
        for (const auto& x : s.tilesets) members.push_back(x.id);
        for (const auto& x : s.backgrounds) members.push_back(x.id);
        for (const auto& x : s.fonts) members.push_back(x.id);
        for (const auto& x : s.sounds) members.push_back(x.id);
        std::sort(members.begin(), members.end());
        s.atlases = {{0, "Main", members, AtlasDef::Flag::AllScenes}};
        s.tileShapes = {{0, "box", {{0, 0}, {32, 0}, {32, 32}, {0, 32}}}};
        s.tileLegend = {{'#', {44, 0}}, {'%', {44, 1}}, {'S', {44, 2}}, {'\'', {44, 3}}};
        s.scenes = sceneTable();
        s.gameAttributes = gameAttributes;
        s.spriteArt = [](const SpriteDef& sp, const AnimationDef& a, int f) {
            if (sp.id != 3) return gameSpriteFrame(sp.id, a.name, f, a.frames, a.frameWidth, a.frameHeight);
            // "<state>_<direction>", or a state without a direction
            std::string state = a.name;
            int d = 0;
            if (const auto u = a.name.rfind('_'); u != std::string::npos && u + 2 == a.name.size() &&
                                                   a.name[u + 1] >= '0' && a.name[u + 1] <= '3') {
                state = a.name.substr(0, u);
                d = a.name[u + 1] - '0';
            }
            return heroFrame(state, d, f, a.frames);
        };
        s.tileArt = [](const TilesetDef&, int f) { return gameTile(f); };
        s.backgroundArt = [](const BackgroundDef&, int f) { return gameSky(f); };

        // The levels, by scene id.
        std::map<int, Level> levels;
        for (const auto& [file, text] : builtInLevels()) {
            std::string error;
            Level l = parseLevel(text, file, error);
            if (error.empty()) error = sceneTableFault(l, sceneTable());
            if (!error.empty()) s.errors.push_back(error);
            else if (levels.count(l.header.scene)) s.errors.push_back(file + ": a second level for scene " + std::to_string(l.header.scene));
            else levels[l.header.scene] = std::move(l);
        }
        auto shared = std::make_shared<std::map<int, Level>>(std::move(levels));
        s.scene = [shared](const SceneEntry& e) {
            auto it = shared->find(e.id);
            if (it == shared->end()) return emptyRoom(e);
            std::string error;
            ScenePlan plan = levelScene(gameSet(), it->second, e.name, error);
            if (!error.empty()) {
                ScenePlan bad = emptyRoom(e);
                bad.error = error;
                return bad;
            }
            return plan;
        };
        return s;
    }();
    return set;
}

}  // namespace quarvel::datagen
