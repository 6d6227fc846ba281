#pragma once
// One data set the generator writes: its tables, its scenes, its art. The
// game's own data and the engine's test fixture are two such sets.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tools/datagen/Canvas.h"
#include "tools/datagen/Content.h"
#include "tools/datagen/Scenes.h"

namespace quarvel::datagen {

struct DataSet {
    std::string name;
    int firstScene = 0;
    std::vector<SpriteDef> sprites;
    std::vector<ActorTypeDef> actorTypes;
    std::vector<TilesetDef> tilesets;
    std::vector<BackgroundDef> backgrounds;
    std::vector<FontDef> fonts;
    std::vector<SoundDef> sounds;
    std::vector<BehaviorDef> behaviors;
    std::vector<GroupDef> groups;
    std::vector<std::pair<int, int>> collidingGroups;
    std::vector<AtlasDef> atlases;
    std::vector<TileShapeDef> tileShapes;
    // Tile map characters: tileset and tile.
    std::map<char, CellDef> tileLegend;
    std::vector<SceneEntry> scenes;
    std::function<ScenePlan(const SceneEntry&)> scene;
    // Game attributes written into game.xml.
    std::function<void(pugi::xml_node attributes)> gameAttributes;
    // The pictures: a sprite frame, a tile of a sheet, a background frame.
    std::function<Canvas(const SpriteDef&, const AnimationDef&, int frame)> spriteArt;
    std::function<Canvas(const TilesetDef&, int frame)> tileArt;
    std::function<Canvas(const BackgroundDef&, int frame)> backgroundArt;

    // What went wrong while the set was made (a level that does not read).
    std::vector<std::string> errors;

    const ActorTypeDef* findActorType(int id) const;
    const TilesetDef* findTileset(int id) const;
    // The group of an actor type, 0 for an unknown type.
    int typeGroup(int type) const;
};

// The game's own data, written to the folder the game plays.
const DataSet& gameSet();
// The engine's test fixture: every kind of element the readers take.
const DataSet& fixtureSet();

struct Level;
// The game's level maps from their texts (file name -> text) by scene id:
// each read, its scene id one of the scene table's and no other map's; a
// level of the level table is marked as finished at its exit (all but the
// pan's, which its scene script ends). What does not read goes to `errors`.
std::map<int, Level> readGameLevels(const std::map<std::string, std::string>& texts, std::vector<std::string>& errors);
// Makes each level's scene on `set`, as the generator will, and moves what
// it refuses (file, line and why) to `errors`, dropping that level.
void checkLevels(const DataSet& set, std::map<int, Level>& levels, std::vector<std::string>& errors);

}  // namespace quarvel::datagen
