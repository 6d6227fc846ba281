#pragma once
// Reads a scene's files into its description (engine/data/Scene.h): the scene
// file's sizes, gravity, placed actors, behaviour values, joints, regions,
// terrain regions, terrain outlines, layers and atlases, and the big-endian
// tile file's tile layers. Installed as every scene's reader, it also answers
// the scene's reading members by name (Scene.readRegion, ...). It reads into
// the scene it is made for: the working shape list and its position are the
// scene's own fields.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Scene.h"
#include "engine/io/Xml.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "runtime/Dynamic.h"

namespace platform {
class Rectangle;
}  // namespace platform

namespace quarvel {

class SceneReader {
public:
    using LayerTable = Scene::LayerTable;
    using TileLayerTable = Scene::TileLayerTable;

    explicit SceneReader(Scene& scene) : scene_(scene) {}

    // Reads both files. A missing or unreadable scene file, or a required
    // attribute or element that is missing, raises an xml::XmlError naming the
    // file; the fields read before stay filled. A load whose files read without
    // a trace keeps what it read in the scene (kept across unload): the next
    // load of the same file contents, under the same resource database and
    // physics setting, takes the definitions from there and builds its own
    // layers, tile grids, placed actors and behaviour values afresh.
    void load();

    std::map<std::int32_t, runtime::Ref<RegionDef>> readRegions(const std::vector<xml::Node>& list);
    runtime::Ref<RegionDef> readRegion(xml::Node e);
    void addPolygonRegion(const std::vector<PolyPoint>& points);
    void addPolygonTerrain(const std::vector<PolyPoint>& points);
    std::map<std::int32_t, runtime::Ref<TerrainDef>> readTerrainRegions(const std::vector<xml::Node>& list);
    runtime::Ref<TerrainDef> readTerrainRegion(xml::Node e);
    std::map<std::int32_t, runtime::Ref<JointDefinition>> readJoints(const std::vector<xml::Node>& list);
    runtime::Ref<JointDefinition> readJoint(xml::Node e);
    std::unique_ptr<LayerTable> readAllLayers(const std::vector<xml::Node>& list, TileLayerTable& tileLayers);
    // The tile file: `count` block lengths, then the blocks. Lengths are checked
    // against the file: a bad block is traced and its layer left empty, and the
    // next block is read from where the bad one ends.
    std::unique_ptr<TileLayerTable> readRawLayers(std::span<const std::uint8_t> bytes, std::int32_t count);
    // One block of `length` bytes (at least 8, a multiple of 8 past the first 8).
    runtime::Ref<TileLayer> readRawLayer(std::span<const std::uint8_t> block);
    std::vector<std::int32_t> readAtlases(xml::Node e);
    std::vector<runtime::Ref<Wireframe>> readWireframes(const std::vector<xml::Node>& list);
    std::map<std::int32_t, runtime::Ref<ActorInstance>> readActors(const std::vector<xml::Node>& list);
    runtime::Ref<ActorInstance> readActorInstance(xml::Node e);

    // Makes this every scene's reader (Scene::reading).
    static void install();
    // The scene's reading member of that name, called by name.
    static runtime::Dynamic byName(Scene& scene, std::string_view member, runtime::Args args);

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
    void loadKept(const Kept& k);
    // Reads the behaviour values of the scene and its event from the root element.
    void readSceneBehaviors(xml::Node root);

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

    Scene& scene_;
};

}  // namespace quarvel
