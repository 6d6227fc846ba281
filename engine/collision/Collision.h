#pragma once
// The record of one collision between the actor owning it (this side) and what
// it touched (other side), with sides, kinds, points and the shapes or masks
// that met. Records are pooled (get/recycle).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/collision/CollisionPoint.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Dynamic.h"

class b2Fixture;

namespace quarvel {

class CollisionOwner;
class Mask;

class Collision : public runtime::Object {
    RUNTIME_CLASS()
public:
    Collision();

    bool thisFromTop = false;
    bool thisFromLeft = false;
    bool thisFromBottom = false;
    bool thisFromRight = false;
    bool thisCollidedWithActor = false;
    bool thisCollidedWithTile = false;
    bool thisCollidedWithSensor = false;
    bool thisCollidedWithTerrain = false;
    bool otherFromTop = false;
    bool otherFromLeft = false;
    bool otherFromBottom = false;
    bool otherFromRight = false;
    bool otherCollidedWithActor = false;
    bool otherCollidedWithTile = false;
    bool otherCollidedWithSensor = false;
    bool otherCollidedWithTerrain = false;
    // CollisionPoint objects in the order they were found.
    runtime::Ref<runtime::Array> points;
    CollisionOwner* thisActor = nullptr;
    CollisionOwner* otherActor = nullptr;
    b2Fixture* thisShape = nullptr;
    b2Fixture* otherShape = nullptr;
    CollisionOwner* actorA = nullptr;
    CollisionOwner* actorB = nullptr;
    runtime::Ref<Mask> maskA;
    runtime::Ref<Mask> maskB;
    std::int32_t groupA = 0;
    std::int32_t groupB = 0;
    runtime::Ref<platform::Rectangle> bounds;
    bool useBounds = false;
    bool remove = false;
    bool solidCollision = false;
    runtime::Ref<Collision> linkedCollision;

    void clear();
    // Fills target with this collision seen from the other side. The target gets
    // its own copy of the points and links back to this record; this record's
    // own link is left alone. Null target: null.
    runtime::Ref<Collision> switchData(const runtime::Ref<Collision>& target);

    void addPoint(double x, double y, double nx, double ny);

    bool inPool() const noexcept { return inPool_; }

    static runtime::Ref<Collision> get();
    // Clears the record and pools it; null and records already pooled are
    // refused with a trace line.
    static void recycle(const runtime::Ref<Collision>& record);
    // type1 and type2 are actor types (by-name objects with a groupID field).
    static void addResponse(const runtime::Ref<runtime::Object>& type1, const runtime::Ref<runtime::Object>& type2,
                            const std::string& response);
    static void addResponseByGroup(std::int32_t group1, std::int32_t group2, const std::string& response);
    // The response between two groups, or null when none was given.
    static const std::string* responseFor(std::int32_t group1, std::int32_t group2);

    static std::vector<runtime::Ref<Collision>> recycledCollisions;
    static std::unordered_map<std::int32_t, std::unordered_map<std::int32_t, std::string>> collisionResponses;

private:
    bool inPool_ = false;
};

}  // namespace quarvel
