#pragma once
// The description of one scene, as assets/data/scene-<ID>.xml and its
// big-endian tile file assets/data/scene-<ID>.scn describe it: sizes, gravity,
// layers with their tile grids, placed actors, regions, terrain regions,
// terrain outlines, joints, behaviour values and the atlases the scene needs.
// The scene list makes one per scene with its id and name; load() fills the
// rest through the scene's reader (engine/io/SceneReader.h), unload() drops it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Resource.h"
#include "engine/data/ActorInstance.h"
#include "engine/data/JointDefinition.h"
#include "engine/data/RegionDef.h"
#include "engine/data/RegionShape.h"
#include "engine/data/TerrainDef.h"
#include "engine/data/Tile.h"
#include "engine/data/Wireframe.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/IntHashTable.h"

namespace quarvel {

class RegularLayer;
class TileLayer;

class Scene : public runtime::Object {
    RUNTIME_CLASS()
public:
    using LayerTable = runtime::IntHashTable<runtime::Ref<RegularLayer>>;
    using TileLayerTable = runtime::IntHashTable<runtime::Ref<TileLayer>>;

    static constexpr std::int32_t MAX_VERTICES = 200;
    // A scene whose tile layers together hold more than this many cells (a
    // row counting as eight) is refused, as is one of more layers than MAX_LAYERS.
    static constexpr std::int64_t MAX_CELLS = 1 << 24;
    static constexpr std::int64_t MAX_LAYERS = 256;
    // What one tile layer of that size costs against MAX_CELLS.
    static std::int64_t layerCost(std::int32_t cols, std::int32_t rows);

    // What a scene asks of the folders above it, which its reader installs
    // with the data classes' registration: reading its files, its reading
    // members by name, and its layer table by name (the layers are of a folder
    // above this one). Until then load() raises a ScriptError and so does a
    // reading member called by name; the layer table reads as null.
    struct Reading {
        // Reads the scene's files into it (load()).
        void (*load)(Scene& scene) = nullptr;
        // The reading member of that name (readRegion, readRawLayers, ...)
        // called by name.
        runtime::Dynamic (*byName)(Scene& scene, std::string_view member, runtime::Args args) = nullptr;
        // The layer table as an integer map of its layers (null without one).
        runtime::Dynamic (*layerTable)(Scene& scene) = nullptr;
    };
    static Reading reading;

    // What the reader keeps of a load for the next one; its own record.
    struct Kept {
        virtual ~Kept() = default;
    };

    Scene(std::int32_t ID, std::string name);
    ~Scene() override;

    std::int32_t ID = 0;
    std::string name;
    std::int32_t sceneWidth = 0;
    std::int32_t sceneHeight = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    double gravityX = 0;
    double gravityY = 0;
    std::int32_t eventID = 0;
    runtime::Ref<Resource> colorBackground;
    // Layer ID -> Layer or BackgroundLayer; null until loaded and after unload.
    // Shared only so that the table is destroyed by the deleter of the code
    // that made it, which sees the layers.
    std::shared_ptr<LayerTable> layers;
    std::map<std::int32_t, runtime::Ref<ActorInstance>> actors;
    // Behaviour id text -> BehaviorInstance.
    runtime::Ref<runtime::Map> behaviorValues;
    std::vector<std::int32_t> atlases;
    bool retainsAtlases = false;
    std::vector<runtime::Ref<Wireframe>> wireframes;
    std::map<std::int32_t, runtime::Ref<JointDefinition>> joints;
    std::map<std::int32_t, runtime::Ref<RegionDef>> regions;
    std::map<std::int32_t, runtime::Ref<TerrainDef>> terrainRegions;
    // Each animated tile kind found in the tile layers, once.
    std::vector<runtime::Ref<Tile>> animatedTiles;
    // Working state of the region or terrain region being read.
    std::vector<RegionShape> shapeList;
    double currX = 0;
    double currY = 0;
    double currW = 0;
    double currH = 0;

    // What the reader kept of the last load that read without a trace (kept
    // across unload).
    std::unique_ptr<Kept> kept;

    // Reads both files (the reader's SceneReader::load).
    virtual void load();
    virtual void unload();
    std::int32_t getID() const { return ID; }

    // Columns and rows of a tile layer of this scene.
    std::int32_t numCols() const;
    std::int32_t numRows() const;
    std::string xmlPath() const { return "assets/data/scene-" + std::to_string(ID) + ".xml"; }
    std::string tilePath() const { return "assets/data/scene-" + std::to_string(ID) + ".scn"; }
};

}  // namespace quarvel
