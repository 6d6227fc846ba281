#include "engine/physics/ContactRecords.h"

#include "engine/models/collision/CollisionGroups.h"
#include "engine/models/collision/CollisionOwner.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldManifold.h"

namespace quarvel {

namespace {

struct Sides {
    bool* bottom;
    bool* top;
    bool* left;
    bool* right;
};

// The normal points from fixture A to fixture B.
void markSides(const Sides& s, bool isA, const b2Vec2& n) {
    const float nx = isA ? n.x : -n.x, ny = isA ? n.y : -n.y;
    if (ny > 0) *s.bottom = true;
    if (ny < 0) *s.top = true;
    if (nx < 0) *s.left = true;
    if (nx > 0) *s.right = true;
}

void markKinds(CollisionOwner* other, bool& actor, bool& terrain, bool& tile) {
    if (!other) return;
    const std::int32_t g = other->collisionGroup();
    const bool isTerrain = other->isTerrainRegion();
    if (g != CollisionGroups::TERRAIN_ID && g != CollisionGroups::REGION_ID && !isTerrain) actor = true;
    if (isTerrain) terrain = true;
    if (g == CollisionGroups::TERRAIN_ID) tile = true;
}

}  // namespace

runtime::Ref<Collision> makeContactRecord(b2Contact& contact, CollisionOwner* self) {
    b2Fixture* fa = contact.GetFixtureA();
    b2Fixture* fb = contact.GetFixtureB();
    CollisionOwner* a = fixtureOwner(fa);
    CollisionOwner* b = fixtureOwner(fb);
    const bool selfIsA = a == self;
    auto rec = runtime::make<Collision>();
    rec->thisActor = self;
    rec->otherActor = selfIsA ? b : a;
    rec->thisShape = selfIsA ? fa : fb;
    rec->otherShape = selfIsA ? fb : fa;
    rec->actorA = a;
    rec->actorB = b;

    markKinds(rec->otherActor, rec->thisCollidedWithActor, rec->thisCollidedWithTerrain, rec->thisCollidedWithTile);
    markKinds(rec->thisActor, rec->otherCollidedWithActor, rec->otherCollidedWithTerrain, rec->otherCollidedWithTile);
    rec->thisCollidedWithSensor = rec->otherShape->IsSensor();
    rec->otherCollidedWithSensor = rec->thisShape->IsSensor();

    WorldManifold wm(contact);
    const Sides mine{&rec->thisFromBottom, &rec->thisFromTop, &rec->thisFromLeft, &rec->thisFromRight};
    const Sides theirs{&rec->otherFromBottom, &rec->otherFromTop, &rec->otherFromLeft, &rec->otherFromRight};
    for (std::int32_t i = 0; i < wm.pointCount; ++i) {
        rec->addPoint(wm.points[i].x, wm.points[i].y, wm.normal.x, wm.normal.y);
        markSides(mine, selfIsA, wm.normal);
        markSides(theirs, !selfIsA, wm.normal);
    }
    return rec;
}

void refreshContactPoints(Collision& record, b2Contact& contact) {
    // A new list: a listener keeping the old one keeps the old points.
    record.points = runtime::make<runtime::Array>();
    WorldManifold wm(contact);
    for (std::int32_t i = 0; i < wm.pointCount; ++i)
        record.addPoint(wm.points[i].x, wm.points[i].y, wm.normal.x, wm.normal.y);
}

}  // namespace quarvel
