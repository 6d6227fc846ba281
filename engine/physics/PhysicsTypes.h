#pragma once
// The engine's additions to Box2D's bodies, fixtures and joints: records of our
// own reached through the user-data pointers, and definition wrappers that
// carry the extra fields.

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>

#include "runtime/ObjectPool.h"

namespace quarvel {

class CollisionOwner;

// The records below come from the object pool: a scene makes and frees one
// for each of its bodies, fixtures and joints.
#define QUARVEL_POOLED_RECORD                                                                              \
    static void* operator new(std::size_t size) { return runtime::objectpool::allocate(size); }           \
    static void operator delete(void* p, std::size_t size) noexcept { runtime::objectpool::release(p, size); }

// Body flag values as the engine reports them. Box2D's own state is read from
// the body; the last three are ours and live in BodyData.
struct BodyFlags {
    static constexpr std::uint32_t e_islandFlag = 1;
    static constexpr std::uint32_t e_awakeFlag = 2;
    static constexpr std::uint32_t e_allowSleepFlag = 4;
    static constexpr std::uint32_t e_bulletFlag = 8;
    static constexpr std::uint32_t e_fixedRotationFlag = 16;
    static constexpr std::uint32_t e_activeFlag = 32;
    static constexpr std::uint32_t e_ignoreGravityFlag = 128;
    static constexpr std::uint32_t e_alwaysActiveFlag = 256;
    static constexpr std::uint32_t e_pausedFlag = 512;
    static constexpr std::int32_t b2_staticBody = 0;
    static constexpr std::int32_t b2_kinematicBody = 1;
    static constexpr std::int32_t b2_dynamicBody = 2;
};

struct BodyData {
    QUARVEL_POOLED_RECORD
    std::int32_t groupID = 3;
    std::uint32_t flags = 0;  // only the engine's own flag bits
    // Offset from the body's position to the top-left corner of the owner's box,
    // and the box's size, in physics units.
    b2Vec2 origin{0, 0};
    b2Vec2 size{0, 0};
    CollisionOwner* owner = nullptr;
};

struct FixtureData {
    QUARVEL_POOLED_RECORD
    // INHERIT_ID (-1000): the body's group.
    std::int32_t groupID = 3;
    CollisionOwner* owner = nullptr;
};

struct JointData {
    QUARVEL_POOLED_RECORD
    std::int32_t ID = 0;
    std::int32_t actor1 = 0;
    std::int32_t actor2 = 0;
};
#undef QUARVEL_POOLED_RECORD

struct BodyDef : b2BodyDef {
    std::int32_t groupID = 3;
    bool ignoreGravity = false;
    // Carried for the owner; body creation does not read them.
    double friction = 0;
    double bounciness = 0;
    double mass = 0;
    double aMass = 0;
    CollisionOwner* owner = nullptr;
};

struct FixtureDef : b2FixtureDef {
    std::int32_t groupID = 3;
    CollisionOwner* owner = nullptr;
};

// A joint definition with the scene's joint id and the ids of the two placed
// actors it connects.
template <class D>
struct JointDef : D {
    std::int32_t ID = 0;
    std::int32_t actor1 = 0;
    std::int32_t actor2 = 0;
};
using DistanceJointDef = JointDef<b2DistanceJointDef>;
using RevoluteJointDef = JointDef<b2RevoluteJointDef>;
// A joint sliding along an axis, the body free to turn.
using LineJointDef = JointDef<b2WheelJointDef>;

inline BodyData* bodyData(const b2Body* b) {
    return b ? reinterpret_cast<BodyData*>(const_cast<b2Body*>(b)->GetUserData().pointer) : nullptr;
}
inline FixtureData* fixtureData(const b2Fixture* f) {
    return f ? reinterpret_cast<FixtureData*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}
inline JointData* jointData(const b2Joint* j) {
    return j ? reinterpret_cast<JointData*>(const_cast<b2Joint*>(j)->GetUserData().pointer) : nullptr;
}
inline CollisionOwner* fixtureOwner(const b2Fixture* f) {
    FixtureData* d = fixtureData(f);
    return d ? d->owner : nullptr;
}

}  // namespace quarvel
