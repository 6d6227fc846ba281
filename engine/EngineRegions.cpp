// The engine's regions and terrain regions: creation in pixels or physics
// units, registration by id, look-up and removal.
#include <box2d/box2d.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Regions hold polygons and circles; other Box2D shapes give an empty list.
std::vector<RegionShape> shapeList(const b2Shape& shape) {
    std::vector<RegionShape> out;
    // The type tag is tested before each static_cast because the cast itself checks nothing. An
    // unsupported shape only leaves a trace and an empty list, so callers still go on to build
    // their region from it.
    if (shape.GetType() == b2Shape::e_circle)
        out.emplace_back(static_cast<const b2CircleShape&>(shape));
    else if (shape.GetType() == b2Shape::e_polygon)
        out.emplace_back(static_cast<const b2PolygonShape&>(shape));
    else
        QTRACE("A region takes a polygon or a circle; the shape is left out");
    return out;
}

// SetAsBox takes half extents and centres the box on the local origin: w = 4 and h = 2 become 2
// and 1, spanning -2..2 by -1..1. That centring is why the box creators ask for the half-size
// offset.
b2PolygonShape boxShape(double w, double h) {
    b2PolygonShape box;
    box.SetAsBox(static_cast<float>(w * 0.5), static_cast<float>(h * 0.5));
    return box;
}

// The circle's local centre stays at the origin, Box2D's default, so only the radius is set.
b2CircleShape circleShape(double r) {
    b2CircleShape circle;
    circle.m_radius = static_cast<float>(r);
    return circle;
}

// Puts the centre half the size past (x, y) physics units, so that the
// top-left corner is at (x, y).
template <class R>
void offsetByHalf(R& region, double x, double y) {
    // x and y arrive in physics units while regionWidth and regionHeight are added as pixels,
    // hence the conversion first. If x converts to 100 pixels and the region is 40 wide, the
    // centre goes to 120. The size is read from the region, so it must already have its shapes.
    region.setX(Engine::toPixelUnits(x) + region.regionWidth * 0.5);
    region.setY(Engine::toPixelUnits(y) + region.regionHeight * 0.5);
}

}  // namespace

// ---- regions ----

Ref<Region> Engine::createRegion(double x, double y, const b2Shape& shape, bool offset) {
    // Takes x and y in physics units. With offset they name the top-left corner; without it they
    // reach the constructor unchanged. The move happens before registration, and the caller gets
    // the same object that the table holds.
    auto region = make<Region>(this, x, y, shapeList(shape), nullptr);
    if (offset) offsetByHalf(*region, x, y);
    addRegion(region);
    return region;
}

// Takes pixels for position and size, with (x, y) as the top-left corner.
Ref<Region> Engine::createBoxRegion(double x, double y, double w, double h) {
    x = toPhysicalUnits(x);
    y = toPhysicalUnits(y);
    if (NO_PHYSICS) {
        // The bounds stay in pixels; the simple region's position is its top-left corner.
        auto region = make<Region>(this, x, y, std::vector<RegionShape>{}, make<platform::Rectangle>(0, 0, w, h));
        addRegion(region);
        return region;
    }
    return createRegion(x, y, boxShape(toPhysicalUnits(w), toPhysicalUnits(h)), true);
}

// (x, y) is the top-left corner of the circle's bounding square, not its centre: with r = 10 at
// (50, 50) the centre ends up at (60, 60). Without physics no circle is passed on, only a square
// of side 2 * r.
Ref<Region> Engine::createCircularRegion(double x, double y, double r) {
    x = toPhysicalUnits(x);
    y = toPhysicalUnits(y);
    if (NO_PHYSICS) {
        auto region =
            make<Region>(this, x, y, std::vector<RegionShape>{}, make<platform::Rectangle>(0, 0, 2 * r, 2 * r));
        addRegion(region);
        return region;
    }
    return createRegion(x, y, circleShape(toPhysicalUnits(r)), true);
}

void Engine::addRegion(const Ref<Region>& region) {
    if (!region) return;
    // A preset ID is kept; only an unset one is replaced, and this must come before the table is
    // touched because the ID is the key.
    if (region->ID == Region::UNSET_ID) region->ID = nextRegionID();
    // Empties every entry under this ID, so the new region is the only one found there. A region
    // displaced this way is dropped from the table but not destroyed here.
    while (regions.remove(region->ID)) {
    }
    regions.set(region->ID, region);
    if (NO_PHYSICS) {
        // If the lookup does not yield a Group, the region stays registered and simply joins no
        // group.
        if (auto group = runtime::cast<Group>(getGroup(CollisionGroups::REGION_ID))) group->addChild(Dynamic(region));
    }
}

void Engine::removeRegion(std::int32_t ID) {
    // This reference keeps the region reachable after its table entries are gone, for the destroy
    // and group steps below.
    Ref<Actor> region = getRegion(ID);
    if (!region) {
        QTRACE("Region " + std::to_string(ID) + " does not exist.");
        return;
    }
    while (regions.remove(ID)) {
    }
    region->destroy();
    if (NO_PHYSICS) {
        if (auto group = runtime::cast<Group>(getGroup(CollisionGroups::REGION_ID))) group->removeChild(Dynamic(region));
    }
}

std::int32_t Engine::nextRegionID() {
    // Starting at -1 makes the first ID 0. Gaps are not filled: IDs 0 and 3 give 4. Once 3 is
    // removed the answer is 1, so an ID can be used again after removal.
    std::int32_t largest = -1;
    regions.forEach([&](std::int32_t, const Ref<Actor>& r) {
        if (r) largest = std::max(largest, r->ID);
    });
    return largest + 1;
}

bool Engine::isInRegion(const Ref<Actor>& actor, const Ref<Region>& region) {
    // Registration is tested by ID, so a region that was removed, or never added, answers false
    // with a trace instead of being tested for overlap.
    if (region && regions.get(region->ID)) return region->containsActor(actor);
    QTRACE("Region does not exist.");
    return false;
}

// ---- terrain regions ----

Ref<Terrain> Engine::createTerrainRegion(double x, double y, const b2Shape& shape, bool offset, std::int32_t groupID) {
    // Follows the same steps as createRegion, with groupID handed to the terrain's constructor.
    auto terrain = make<Terrain>(this, x, y, shapeList(shape), groupID);
    if (offset) offsetByHalf(*terrain, x, y);
    addTerrainRegion(terrain);
    return terrain;
}

// Takes pixels and the top-left corner; the shape is built whether or not NO_PHYSICS is set.
Ref<Terrain> Engine::createBoxTerrainRegion(double x, double y, double w, double h, std::int32_t groupID) {
    return createTerrainRegion(toPhysicalUnits(x), toPhysicalUnits(y), boxShape(toPhysicalUnits(w), toPhysicalUnits(h)),
                               true, groupID);
}

Ref<Terrain> Engine::createCircularTerrainRegion(double x, double y, double r, std::int32_t groupID) {
    return createTerrainRegion(toPhysicalUnits(x), toPhysicalUnits(y), circleShape(toPhysicalUnits(r)), true, groupID);
}

void Engine::addTerrainRegion(const Ref<Terrain>& terrain) {
    if (!terrain) return;
    if (terrain->ID == Terrain::UNSET_ID) terrain->ID = nextTerrainRegionID();
    // The table is made on first use, so the other terrain methods must allow for it being null.
    if (!terrainRegions) terrainRegions = make<runtime::IntMap>();
    terrainRegions->set(terrain->ID, Dynamic(terrain));
}

void Engine::removeTerrainRegion(std::int32_t ID) {
    Ref<Terrain> terrain = getTerrainRegion(ID);
    if (!terrain) {
        QTRACE("Terrain region " + std::to_string(ID) + " does not exist.");
        return;
    }
    // No null check is needed here: getTerrainRegion returns a terrain only when the table exists.
    terrainRegions->remove(ID);
    terrain->destroy();
}

// Hands out the live table, not a copy, so changes made by the caller affect the engine. It can be
// null if no terrain has been added.
Ref<runtime::IntMap> Engine::getTerrainRegions() { return terrainRegions; }

Ref<Terrain> Engine::getTerrainRegion(std::int32_t ID) {
    return terrainRegions ? terrainRegions->get(ID).as<Terrain>() : nullptr;
}

// Same rule as nextRegionID: one past the largest ID held, or 0 when the table is missing or
// empty.
std::int32_t Engine::nextTerrainRegionID() {
    std::int32_t largest = -1;
    if (terrainRegions) {
        for (const auto& [key, t] : terrainRegions->entries)
            if (auto terrain = t.as<Terrain>()) largest = std::max(largest, terrain->ID);
    }
    return largest + 1;
}

// ---- by name ----

void Engine::describeRegionMembers(runtime::ClassBuilder<Engine>& b) {
    using E = Engine;
    using runtime::CastMode;
    b.method("createBoxRegion", &E::createBoxRegion)
        .method("createCircularRegion", &E::createCircularRegion)
        .method("addRegion", &E::addRegion, {}, CastMode::Lenient)
        .method("removeRegion", &E::removeRegion)
        // By name the table is handed over as a map (a copy of the live table).
        .method("getRegions", 0,
                [](E& e, runtime::Args) {
                    // A fresh map is filled on each call, so editing it leaves the engine's table
                    // alone, though the regions inside are the same objects.
                    auto out = make<runtime::IntMap>();
                    e.regions.forEach([&](std::int32_t id, const Ref<Actor>& r) {
                        // Should an ID occur more than once, the first entry visited is kept.
                        if (!out->exists(id)) out->set(id, Dynamic(r));
                    });
                    return Dynamic(out);
                })
        .method("nextRegionID", &E::nextRegionID)
        .method("isInRegion", &E::isInRegion, {}, CastMode::Lenient)
        .method("createBoxTerrainRegion", &E::createBoxTerrainRegion, {Dynamic(1)})
        .method("createCircularTerrainRegion", &E::createCircularTerrainRegion, {Dynamic(1)})
        .method("addTerrainRegion", &E::addTerrainRegion, {}, CastMode::Lenient)
        .method("removeTerrainRegion", &E::removeTerrainRegion)
        .method("getTerrainRegion", &E::getTerrainRegion)
        .method("getTerrainRegions", &E::getTerrainRegions)
        .method("nextTerrainRegionID", &E::nextTerrainRegionID)
        .method("nextJointID", &E::nextJointID)
        .method("getJoint", 1, [](E& e, runtime::Args args) {
            // The registry's entry: an opaque handle to the live joint.
            return e.getJoint(runtime::arg(args, 0).toInt()) && e.joints ? e.joints->get(runtime::arg(args, 0).toInt())
                                                                         : Dynamic();
        });
}

}  // namespace quarvel
