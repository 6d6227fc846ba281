/*
 * Manages pooled collision records and the table of responses between groups. get takes a record
 * from the pool or makes a new one, its user fills in the fields, switchData can write the
 * mirrored view into a second record, and recycle clears the record and pools it again. The pool
 * and the response table are static, so all users share them.
 */
#include "engine/collision/Collision.h"

#include "engine/collision/Mask.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

std::vector<Ref<Collision>> Collision::recycledCollisions;
std::unordered_map<std::int32_t, std::unordered_map<std::int32_t, std::string>> Collision::collisionResponses;

Collision::Collision()
    : points(runtime::make<runtime::Array>()), bounds(runtime::make<platform::Rectangle>()) {
    clear();
}

// The points array and the bounds rectangle are emptied in place, not replaced, so whoever still
// holds a reference to either sees it reset.
void Collision::clear() {
    while (!points->items.empty()) points->items.pop_back();
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    useBounds = remove = solidCollision = false;
    // Actors and shapes are plain pointers that the record does not own; nulling them keeps a
    // pooled record from pointing at objects that may be gone by its next use.
    thisActor = otherActor = actorA = actorB = nullptr;
    thisShape = otherShape = nullptr;
    maskA.reset();
    maskB.reset();
    // Without this a pooled record would keep its partner alive for as long as it waited in the
    // pool.
    linkedCollision.reset();
    bounds->x = bounds->y = bounds->width = bounds->height = 0;
}

void Collision::addPoint(double x, double y, double nx, double ny) {
    points->items.emplace_back(runtime::make<CollisionPoint>(x, y, nx, ny));
}

Ref<Collision> Collision::switchData(const Ref<Collision>& target) {
    // Mirroring a record onto itself must stop here: with thisActor A and otherActor B, the first
    // assignment would make both B, and clearing the target's points would empty the list about to
    // be copied.
    if (!target || target.get() == this) return target ? target : Ref<Collision>();
    target->thisActor = otherActor;
    target->thisShape = otherShape;
    target->thisFromTop = otherFromTop;
    target->thisFromLeft = otherFromLeft;
    target->thisFromBottom = otherFromBottom;
    target->thisFromRight = otherFromRight;
    target->thisCollidedWithActor = otherCollidedWithActor;
    target->thisCollidedWithTile = otherCollidedWithTile;
    target->thisCollidedWithSensor = otherCollidedWithSensor;
    target->thisCollidedWithTerrain = otherCollidedWithTerrain;
    target->otherActor = thisActor;
    target->otherShape = thisShape;
    target->otherFromTop = thisFromTop;
    target->otherFromLeft = thisFromLeft;
    target->otherFromBottom = thisFromBottom;
    target->otherFromRight = thisFromRight;
    target->otherCollidedWithActor = thisCollidedWithActor;
    target->otherCollidedWithTile = thisCollidedWithTile;
    target->otherCollidedWithSensor = thisCollidedWithSensor;
    target->otherCollidedWithTerrain = thisCollidedWithTerrain;
    // The A/B fields are not swapped, unlike this/other: both records name the same actor as A,
    // and the masks and groups below keep that order too.
    target->actorA = actorA;
    target->actorB = actorB;
    // The target keeps its own list: recycling it must not empty this one.
    // Normals point toward a record's own actor, so the other side's view
    // turns them round (0 - n keeps a zero normal +0).
    target->points->items.clear();
    // A normal of (0, -1) arrives in the target as (0, 1). An entry that is no CollisionPoint is
    // shared with the target instead of copied.
    for (const Dynamic& p : points->items) {
        auto cp = p.as<CollisionPoint>();
        if (cp)
            target->addPoint(cp->x, cp->y, 0.0 - cp->normalX, 0.0 - cp->normalY);
        else
            target->points->items.push_back(p);
    }
    target->useBounds = useBounds;
    target->maskA = maskA;
    target->maskB = maskB;
    target->solidCollision = solidCollision;
    target->groupA = groupA;
    target->groupB = groupB;
    // The target now holds a reference to this record until its link is replaced or cleared.
    target->linkedCollision = Ref<Collision>(this);
    return target;
}

Ref<Collision> Collision::get() {
    if (recycledCollisions.empty()) return runtime::make<Collision>();
    Ref<Collision> c = std::move(recycledCollisions.back());
    recycledCollisions.pop_back();
    // If the flag stayed set, the next recycle would refuse the record and it would never return
    // to the pool.
    c->inPool_ = false;
    return c;
}

void Collision::recycle(const Ref<Collision>& record) {
    if (!record) {
        QTRACE("Collision.recycle: null record ignored");
        return;
    }
    // A record pooled twice would be handed out by get to two users, each overwriting the other's
    // data.
    if (record->inPool_) {
        QTRACE("Collision.recycle: record is already in the pool");
        return;
    }
    // Clearing happens on the way in, so get can hand out a pooled record without resetting it.
    record->clear();
    record->inPool_ = true;
    recycledCollisions.push_back(record);
}

// Stored under both orders so that responseFor finds it with one lookup whichever group comes
// first. A later call for the same pair replaces the earlier response.
void Collision::addResponseByGroup(std::int32_t g1, std::int32_t g2, const std::string& response) {
    collisionResponses[g1][g2] = response;
    collisionResponses[g2][g1] = response;
}

void Collision::addResponse(const Ref<runtime::Object>& type1, const Ref<runtime::Object>& type2,
                            const std::string& response) {
    if (!type1 || !type2) {
        QTRACE("Collision.addResponse: an actor type is null");
        return;
    }
    addResponseByGroup(runtime::reflect::getField(type1, "groupID").toInt(),
                       runtime::reflect::getField(type2, "groupID").toInt(), response);
}

const std::string* Collision::responseFor(std::int32_t g1, std::int32_t g2) {
    // find is used because operator[] would add an empty entry for every pair asked about, and
    // null could then no longer mean that no response was given. The returned pointer refers into
    // the table, so it shows later changes to that pair.
    auto row = collisionResponses.find(g1);
    if (row == collisionResponses.end()) return nullptr;
    auto it = row->second.find(g2);
    return it == row->second.end() ? nullptr : &it->second;
}

}  // namespace quarvel
