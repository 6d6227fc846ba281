/*
 * Builds the scene's regions and terrain regions, either from scene data or from shapes given at
 * run time, and files them by ID in tables held by the shared scene state. The pixel forms convert
 * to physics units first and, with physics on, hand a Box2D shape to the general create call,
 * which constructs, positions and registers in that order. Without physics a region gets pixel
 * bounds instead of a shape and also joins the regions group, so adding and removing must keep
 * table and group in step. Loading starts from an emptied table or a new map, so anything
 * registered earlier is no longer found.
 */
#include "engine/world/RegionTable.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/collision/CollisionGroups.h"
#include "engine/data/GameModel.h"
#include "engine/data/RegionDef.h"
#include "engine/data/Scene.h"
#include "engine/data/TerrainDef.h"
#include "engine/data/Wireframe.h"
#include "engine/utils/Utils.h"
#include "engine/run/RunValues.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorTable.h"
#include "engine/world/Group.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"
#include "platform/geom/Rectangle.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Regions hold polygons and circles; other Box2D shapes give an empty list.
std::vector<RegionShape> regionShapesOf(const b2Shape& shape) {
    std::vector<RegionShape> out;
    // The type tag must be tested before the downcast. The result holds one shape at most, and an
    // empty list still lets the caller build and register a region.
    if (shape.GetType() == b2Shape::e_circle)
        out.emplace_back(static_cast<const b2CircleShape&>(shape));
    else if (shape.GetType() == b2Shape::e_polygon)
        out.emplace_back(static_cast<const b2PolygonShape&>(shape));
    else
        QTRACE("A region takes a polygon or a circle; the shape is left out");
    return out;
}

b2PolygonShape regionBoxShape(double w, double h) {
    b2PolygonShape box;
    // SetAsBox takes half extents, so a box 4 wide and 2 high is passed as 2 and 1.
    box.SetAsBox(static_cast<float>(w * 0.5), static_cast<float>(h * 0.5));
    return box;
}

b2CircleShape regionCircleShape(double r) {
    b2CircleShape circle;
    circle.m_radius = static_cast<float>(r);
    return circle;
}

// Puts the centre half the size past (x, y) physics units, so that the
// top-left corner is at (x, y).
template <class R>
void offsetByHalf(R& region, double x, double y) {
    // The setters take pixels while x and y are physics units, hence the conversion before the
    // pixel size is added. A corner at pixel 100 with a width of 40 puts the centre at 120. The
    // size must already be known, so this runs after construction.
    region.setX(RunValues::toPixelUnits(x) + region.regionWidth * 0.5);
    region.setY(RunValues::toPixelUnits(y) + region.regionHeight * 0.5);
}

}  // namespace

// ---- scene loading ----

void RegionTable::loadRegions() {
    SceneState& st = state();
    // Cleared before the scene check, so having no scene leaves an empty table and not the
    // previous regions.
    st.regions.removeAll();
    Scene* s = st.scene.get();
    if (!s) return;
    for (const auto& [id, def] : s->regions) {
        if (!def) continue;
        auto region = make<Region>(ActorHost::engineOf(&host_), def->x, def->y, def->shapes, def->simpleBounds);
        region->setName(def->name);
        // Without a body the region's box already stands where the file puts
        // its top-left corner; setLocation keeps it there (an extra half size
        // would move the box off its place).
        if (RunValues::NO_PHYSICS)
            region->setLocation(def->x * RunValues::physicsScale, def->y * RunValues::physicsScale);
        // The ID must be set before addRegion, which files the region under it and picks a new
        // number only for UNSET_ID.
        region->ID = def->ID;
        addRegion(region);
    }
}

void RegionTable::loadTerrainRegions() {
    SceneState& st = state();
    // A new map replaces the old one even when nothing gets loaded, so without physics or a scene
    // lookups find an empty map. Code that still holds the earlier map keeps the old entries.
    st.terrainRegions = make<runtime::IntMap>();
    Scene* s = st.scene.get();
    if (RunValues::NO_PHYSICS || !s) return;
    for (const auto& [id, def] : s->terrainRegions) {
        if (!def) continue;
        auto terrain =
            make<Terrain>(ActorHost::engineOf(&host_), def->x, def->y, def->shapes, def->groupID, def->fillColor);
        terrain->setName(def->name);
        // The position in the data is the top-left corner in physics units; scaling to pixels and
        // adding half the size gives the centre.
        terrain->setX(def->x * RunValues::physicsScale + terrain->regionWidth * 0.5);
        terrain->setY(def->y * RunValues::physicsScale + terrain->regionHeight * 0.5);
        terrain->ID = def->ID;
        addTerrainRegion(terrain);
    }
}

void RegionTable::loadTerrainOutlines(std::int32_t layerID) {
    Scene* s = state().scene.get();
    if (RunValues::NO_PHYSICS || !s) return;
    Ref<Group> terrain = runtime::cast<Group>(actors_.getGroup(GameModel::TERRAIN_ID, nullptr));
    for (const Ref<Wireframe>& w : s->wireframes) {
        if (!w) continue;
        std::vector<const b2Shape*> edges;
        edges.reserve(w->shape.size());
        // These are pointers to the wireframe's own edges, not copies, so the wireframe's edge
        // list must not change while they are in use.
        for (const b2EdgeShape& edge : w->shape) edges.push_back(&edge);
        // Each outline gets the same ID, so the ID cannot tell them apart. They are not entered in
        // the terrain region table; the terrain group, when there is one, is what receives them.
        auto a = make<Actor>(ActorDef{.engine = &host_,
                                      .ID = Utils::INTEGER_MAX,
                                      .groupID = GameModel::TERRAIN_ID,
                                      .x = w->x,
                                      .y = w->y,
                                      .layerID = layerID,
                                      .width = static_cast<double>(runtime::truncate(w->width)),
                                      .height = static_cast<double>(runtime::truncate(w->height)),
                                      .behaviorValues = make<runtime::Map>(),
                                      .isStationary = true,
                                      .bodyShapes = edges});
        a->setName("Terrain");
        a->typeID = -1;
        a->setVisible(false);
        if (terrain) terrain->addChild(Dynamic(a));
    }
}

// ---- regions ----

Ref<Region> RegionTable::createRegion(double x, double y, const b2Shape& shape, bool offset) {
    auto region = make<Region>(ActorHost::engineOf(&host_), x, y, regionShapesOf(shape), nullptr);
    if (offset) offsetByHalf(*region, x, y);
    addRegion(region);
    return region;
}

Ref<Region> RegionTable::createBoxRegion(double x, double y, double w, double h) {
    // The region constructor takes its position in physics units in both modes, so this conversion
    // comes before the physics test; only the size stays in pixels in the simple case.
    x = RunValues::toPhysicalUnits(x);
    y = RunValues::toPhysicalUnits(y);
    if (RunValues::NO_PHYSICS) {
        // The bounds stay in pixels; the simple region's position is its top-left corner.
        auto region = make<Region>(ActorHost::engineOf(&host_), x, y, std::vector<RegionShape>{},
                                   make<platform::Rectangle>(0, 0, w, h));
        addRegion(region);
        return region;
    }
    return createRegion(x, y, regionBoxShape(RunValues::toPhysicalUnits(w), RunValues::toPhysicalUnits(h)), true);
}

Ref<Region> RegionTable::createCircularRegion(double x, double y, double r) {
    x = RunValues::toPhysicalUnits(x);
    y = RunValues::toPhysicalUnits(y);
    if (RunValues::NO_PHYSICS) {
        // The bounds are the square around the circle: a radius of 15 gives 30 by 30.
        auto region = make<Region>(ActorHost::engineOf(&host_), x, y, std::vector<RegionShape>{},
                                   make<platform::Rectangle>(0, 0, 2 * r, 2 * r));
        addRegion(region);
        return region;
    }
    return createRegion(x, y, regionCircleShape(RunValues::toPhysicalUnits(r)), true);
}

void RegionTable::addRegion(const Ref<Region>& region) {
    if (!region) return;
    SceneState& s = state();
    if (region->ID == Region::UNSET_ID) region->ID = nextRegionID();
    // Removal repeats until nothing is left under this ID, so the set that follows leaves a single
    // entry for it.
    while (s.regions.remove(region->ID)) {
    }
    s.regions.set(region->ID, region);
    if (RunValues::NO_PHYSICS) {
        // The group is looked up at each call; if there is none, the region is only in the table.
        if (auto group = runtime::cast<Group>(actors_.getGroup(CollisionGroups::REGION_ID, nullptr)))
            group->addChild(Dynamic(region));
    }
}

void RegionTable::removeRegion(std::int32_t ID) {
    Ref<Actor> region = getRegion(ID);
    if (!region) {
        QTRACE("Region " + std::to_string(ID) + " does not exist.");
        return;
    }
    SceneState& s = state();
    // The local reference keeps the region alive once the table lets go of it. It is unregistered
    // before destroy, so a lookup by ID during destroy no longer finds it.
    while (s.regions.remove(ID)) {
    }
    region->destroy();
    if (RunValues::NO_PHYSICS) {
        if (auto group = runtime::cast<Group>(actors_.getGroup(CollisionGroups::REGION_ID, nullptr)))
            group->removeChild(Dynamic(region));
    }
}

Ref<Actor> RegionTable::getRegion(std::int32_t ID) const {
    const Ref<Actor>* r = state().regions.get(ID);
    return r ? *r : nullptr;
}

std::int32_t RegionTable::nextRegionID() const {
    // Starting from -1 makes the first ID 0 in an empty table. Gaps are not filled: with 0, 1 and
    // 5 registered the result is 6, and once 5 is removed it is 2.
    std::int32_t largest = -1;
    state().regions.forEach([&](std::int32_t, const Ref<Actor>& r) {
        if (r) largest = std::max(largest, r->ID);
    });
    return largest + 1;
}

bool RegionTable::isInRegion(const Ref<Actor>& actor, const Ref<Region>& region) const {
    // Registration is tested by ID alone, then the region passed in answers, not the table's
    // entry. A null region takes the same path as an unregistered one: a trace and false.
    if (region && state().regions.get(region->ID)) return region->containsActor(actor);
    QTRACE("Region does not exist.");
    return false;
}

// ---- terrain regions ----

Ref<Terrain> RegionTable::createTerrainRegion(double x, double y, const b2Shape& shape, bool offset,
                                              std::int32_t groupID) {
    auto terrain = make<Terrain>(ActorHost::engineOf(&host_), x, y, regionShapesOf(shape), groupID);
    if (offset) offsetByHalf(*terrain, x, y);
    addTerrainRegion(terrain);
    return terrain;
}

Ref<Terrain> RegionTable::createBoxTerrainRegion(double x, double y, double w, double h, std::int32_t groupID) {
    // Position and size are all converted here because the general form works in physics units.
    // The offset is always on, so (x, y) is the top-left corner.
    return createTerrainRegion(RunValues::toPhysicalUnits(x), RunValues::toPhysicalUnits(y),
                               regionBoxShape(RunValues::toPhysicalUnits(w), RunValues::toPhysicalUnits(h)), true,
                               groupID);
}

Ref<Terrain> RegionTable::createCircularTerrainRegion(double x, double y, double r, std::int32_t groupID) {
    return createTerrainRegion(RunValues::toPhysicalUnits(x), RunValues::toPhysicalUnits(y),
                               regionCircleShape(RunValues::toPhysicalUnits(r)), true, groupID);
}

void RegionTable::addTerrainRegion(const Ref<Terrain>& terrain) {
    if (!terrain) return;
    SceneState& s = state();
    if (terrain->ID == Terrain::UNSET_ID) terrain->ID = nextTerrainRegionID();
    // The map may not exist before the first load, so it is made on demand. A later
    // loadTerrainRegions replaces it, and terrain added before that is dropped from the table.
    if (!s.terrainRegions) s.terrainRegions = make<runtime::IntMap>();
    s.terrainRegions->set(terrain->ID, Dynamic(terrain));
}

void RegionTable::removeTerrainRegion(std::int32_t ID) {
    Ref<Terrain> terrain = getTerrainRegion(ID);
    if (!terrain) {
        QTRACE("Terrain region " + std::to_string(ID) + " does not exist.");
        return;
    }
    // The map needs no null check here: getTerrainRegion returns a terrain only when the map
    // exists.
    state().terrainRegions->remove(ID);
    terrain->destroy();
}

Ref<Terrain> RegionTable::getTerrainRegion(std::int32_t ID) const {
    const SceneState& s = state();
    return s.terrainRegions ? s.terrainRegions->get(ID).as<Terrain>() : nullptr;
}

std::int32_t RegionTable::nextTerrainRegionID() const {
    // Numbered separately from regions, so a region and a terrain region may share an ID. A
    // missing map counts as empty and gives 0.
    std::int32_t largest = -1;
    const SceneState& s = state();
    if (s.terrainRegions) {
        for (const auto& [key, t] : s.terrainRegions->entries)
            if (auto terrain = t.as<Terrain>()) largest = std::max(largest, terrain->ID);
    }
    return largest + 1;
}

}  // namespace quarvel
