#pragma once
// The description of one scene, read from assets/data/scene-<ID>.xml and its
// big-endian tile file assets/data/scene-<ID>.scn: sizes, gravity, layers with
// their tile grids, placed actors, regions, terrain regions, terrain outlines,
// joints, behaviour values and the atlases the scene needs. The scene list makes
// one per scene with its id and name; load() fills the rest, unload() drops it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/data/XmlTypes.h"
#include "engine/data/Resource.h"
#include "engine/data/ActorInstance.h"
#include "engine/data/JointDefinition.h"
#include "engine/data/RegionDef.h"
#include "engine/data/RegionShape.h"
#include "engine/data/TerrainDef.h"
#include "engine/data/Tile.h"
#include "engine/data/Wireframe.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "runtime/ClassInfo.h"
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
    std::unique_ptr<LayerTable> layers;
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

    // Reads both files. A missing or unreadable scene file, or a required
    // attribute or element that is missing, raises an xml::XmlError naming the
    // file; the fields read before stay filled. A load whose files read without
    // a trace keeps what it read (kept across unload): the next load of the
    // same file contents, under the same resource database and physics
    // setting, takes the definitions from there and builds its own layers,
    // tile grids, placed actors and behaviour values afresh.
    virtual void load();
    virtual void unload();
    virtual std::map<std::int32_t, runtime::Ref<RegionDef>> readRegions(const std::vector<xml::Node>& list);
    virtual runtime::Ref<RegionDef> readRegion(xml::Node e);
    virtual void addPolygonRegion(const std::vector<PolyPoint>& points);
    virtual void addPolygonTerrain(const std::vector<PolyPoint>& points);
    virtual std::map<std::int32_t, runtime::Ref<TerrainDef>> readTerrainRegions(const std::vector<xml::Node>& list);
    virtual runtime::Ref<TerrainDef> readTerrainRegion(xml::Node e);
    virtual std::map<std::int32_t, runtime::Ref<JointDefinition>> readJoints(const std::vector<xml::Node>& list);
    virtual runtime::Ref<JointDefinition> readJoint(xml::Node e);
    virtual std::unique_ptr<LayerTable> readAllLayers(const std::vector<xml::Node>& list, TileLayerTable& tileLayers);
    // The tile file: `count` block lengths, then the blocks. Lengths are checked
    // against the file: a bad block is traced and its layer left empty, and the
    // next block is read from where the bad one ends.
    virtual std::unique_ptr<TileLayerTable> readRawLayers(std::span<const std::uint8_t> bytes, std::int32_t count);
    // One block of `length` bytes (at least 8, a multiple of 8 past the first 8).
    virtual runtime::Ref<TileLayer> readRawLayer(std::span<const std::uint8_t> block);
    virtual std::vector<std::int32_t> readAtlases(xml::Node e);
    virtual std::vector<runtime::Ref<Wireframe>> readWireframes(const std::vector<xml::Node>& list);
    virtual std::map<std::int32_t, runtime::Ref<ActorInstance>> readActors(const std::vector<xml::Node>& list);
    virtual runtime::Ref<ActorInstance> readActorInstance(xml::Node e);
    std::int32_t getID() const { return ID; }

    // Columns and rows of a tile layer of this scene.
    std::int32_t numCols() const;
    std::int32_t numRows() const;
    std::string xmlPath() const { return "assets/data/scene-" + std::to_string(ID) + ".xml"; }
    std::string tilePath() const { return "assets/data/scene-" + std::to_string(ID) + ".scn"; }

private:
    struct Kept;
    struct LayerRead;
    // One element of the layer list read; the layer it describes made and
    // put in its table (a colour or gradient backdrop into colorBackground).
    LayerRead readLayer(xml::Node e);
    void addLayer(const LayerRead& r, LayerTable& out, TileLayerTable& tileLayers);
    // readAllLayers, keeping what each element said in `read` when given.
    std::unique_ptr<LayerTable> readLayers(const std::vector<xml::Node>& list, TileLayerTable& tileLayers,
                                           std::vector<LayerRead>* read);
    // Reads the parsed files into the fields; `tiles` is the tile file when
    // already read.
    void readFiles(const std::string& path, const std::string& text,
                   const std::optional<std::vector<std::uint8_t>>* tiles);
    // Keeps what readFiles read for the next load of the same files.
    void keep(std::unique_ptr<xml::Document> doc, std::string text, std::optional<std::vector<std::uint8_t>> tiles,
              const TileLayerTable& tileLayers, std::vector<LayerRead> layersRead);
    // Fills the fields from what was kept.
    void loadKept();
    // Reads the behaviour values of the scene and its event from the root element.
    void readSceneBehaviors(xml::Node root);
    std::unique_ptr<Kept> kept_;

    // Builds the shapes of a region or terrain region by its type into shapeList.
    void readShapes(xml::Node e, const std::string& type, double x, double y, bool terrain,
                    runtime::Ref<platform::Rectangle>* simpleBounds);
    void addPolygon(const std::vector<PolyPoint>& points);
    // Drops joints naming actors the scene does not place.
    void checkJoints();
    // The file and element, for traces.
    std::string where(xml::Node e) const;
    // Whether the element's x and y are finite positions of a usable size (traced when not).
    bool placeable(xml::Node e) const;
    // Renumbers layer orders that leave gaps or repeat, keeping their sequence.
    void checkLayerOrders();
    void checkSize(const std::string& path, std::int32_t depth, const std::vector<xml::Node>& layerElements) const;
};

// Registers the scene model classes by name. Safe to call more than once.

}  // namespace quarvel
