#pragma once
// The scene's regions and terrain regions: made in pixels or physics units,
// registered by id, looked up and removed. The tables are the scene state's.

#include <cstdint>

#include "engine/world/ActorHost.h"
#include "engine/world/SceneState.h"
#include "runtime/Dynamic.h"

class b2Shape;

namespace runtime {
class IntMap;
}  // namespace runtime

namespace quarvel {

class Actor;
class ActorTable;
class Region;
class Terrain;

class RegionTable {
public:
    RegionTable(ActorHost& host, const ActorTable& actors) : host_(host), actors_(actors) {}
    RegionTable(const RegionTable&) = delete;
    RegionTable& operator=(const RegionTable&) = delete;

    // Scene loading: the scene's regions (the table starts empty), its
    // terrain regions (none without Box2D), and its terrain outlines as
    // stationary terrain actors on the layer given (none without Box2D).
    void loadRegions();
    void loadTerrainRegions();
    void loadTerrainOutlines(std::int32_t layerID);

    // createRegion and createTerrainRegion take physics units and a Box2D
    // shape; with `offset` the top-left corner goes to (x, y). The box and
    // circle forms take pixels and always place by the top-left corner.
    runtime::Ref<Region> createRegion(double x, double y, const b2Shape& shape, bool offset = false);
    runtime::Ref<Region> createBoxRegion(double x, double y, double w, double h);
    runtime::Ref<Region> createCircularRegion(double x, double y, double r);
    // Registers under the region's ID (replacing), or the next free one for -1.
    void addRegion(const runtime::Ref<Region>& region);
    // Unregisters and destroys the region; an unknown id is traced and ignored.
    void removeRegion(std::int32_t ID);
    runtime::Ref<Actor> getRegion(std::int32_t ID) const;
    std::int32_t nextRegionID() const;
    // Traces "Region does not exist." for a region that is not registered.
    bool isInRegion(const runtime::Ref<Actor>& actor, const runtime::Ref<Region>& region) const;

    runtime::Ref<Terrain> createTerrainRegion(double x, double y, const b2Shape& shape, bool offset = false,
                                              std::int32_t groupID = 1);
    runtime::Ref<Terrain> createBoxTerrainRegion(double x, double y, double w, double h, std::int32_t groupID = 1);
    runtime::Ref<Terrain> createCircularTerrainRegion(double x, double y, double r, std::int32_t groupID = 1);
    void addTerrainRegion(const runtime::Ref<Terrain>& terrain);
    void removeTerrainRegion(std::int32_t ID);
    runtime::Ref<Terrain> getTerrainRegion(std::int32_t ID) const;
    runtime::Ref<runtime::IntMap> getTerrainRegions() const { return state().terrainRegions; }
    std::int32_t nextTerrainRegionID() const;

private:
    SceneState& state() const { return host_.state(); }

    ActorHost& host_;
    const ActorTable& actors_;
};

}  // namespace quarvel
