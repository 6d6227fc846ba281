/*
 * Holds the scene's size arithmetic and its loading cycle, with the reading itself delegated to
 * the installed reader.
 */
#include "engine/data/Scene.h"

#include <algorithm>

#include "runtime/Error.h"

namespace quarvel {

Scene::Reading Scene::reading;

Scene::Scene(std::int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}

Scene::~Scene() = default;

std::int32_t Scene::numCols() const {
    // Whole tiles only: 650 / 32 gives 20; an unset size gives 0.
    return tileWidth > 0 && sceneWidth > 0 ? sceneWidth / tileWidth : 0;
}
std::int32_t Scene::numRows() const {
    return tileHeight > 0 && sceneHeight > 0 ? sceneHeight / tileHeight : 0;
}

// For 20 columns and 15 rows: 300 + 120 = 420. Zero columns count as one.
std::int64_t Scene::layerCost(std::int32_t cols, std::int32_t rows) {
    // A row's own storage costs about as much as eight cells.
    return std::int64_t{std::max(cols, 1)} * std::max(rows, 1) + std::int64_t{8} * std::max(rows, 0);
}

void Scene::load() {
    if (!reading.load)
        throw runtime::ScriptError("Scene " + std::to_string(ID) + " - no reader is installed to read " + xmlPath());
    reading.load(*this);
}

// Sizes, atlases and `kept` stay.
void Scene::unload() {
    colorBackground = nullptr;
    layers.reset();
    actors.clear();
    behaviorValues = nullptr;
    wireframes.clear();
    joints.clear();
    regions.clear();
    terrainRegions.clear();
    animatedTiles.clear();
}

}  // namespace quarvel
