#include "engine/physics/ContactRecords.h"

#include "engine/collision/CollisionGroups.h"
#include "engine/collision/CollisionOwner.h"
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

// The one rule for the normals of a record's points: Box2D's manifold normal
// points from fixture A to fixture B; a record's points carry it turned to point
// from the other side toward the record's own actor (thisActor). So a player
// resting on a floor sees normalY -1, whichever fixture Box2D made A. The sides
// are marked from the untouched manifold normal and agree with this.
b2Vec2 towardSelf(const b2Vec2& n, bool selfIsA) { return selfIsA ? -n : n; }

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
    const b2Vec2 n = towardSelf(wm.normal, selfIsA);
    for (std::int32_t i = 0; i < wm.pointCount; ++i) {
        rec->addPoint(wm.points[i].x, wm.points[i].y, n.x, n.y);
        markSides(mine, selfIsA, wm.normal);
        markSides(theirs, !selfIsA, wm.normal);
    }
    return rec;
}

void refreshContactPoints(Collision& record, b2Contact& contact) {
    // A new list: a listener keeping the old one keeps the old points.
    record.points = runtime::make<runtime::Array>();
    WorldManifold wm(contact);
    const b2Vec2 n = towardSelf(wm.normal, fixtureOwner(contact.GetFixtureA()) == record.thisActor);
    for (std::int32_t i = 0; i < wm.pointCount; ++i) record.addPoint(wm.points[i].x, wm.points[i].y, n.x, n.y);
}

}  // namespace quarvel
