#pragma once
// The scene's joints: stick (distance), hinge (revolute) and sliding
// (prismatic) joints built in the engine's units, and their registry by id
// (the scene state's `joints`). Box2D physics only: without a world every
// operation traces and gives null. Points and translations in pixels, angles
// in radians; a null body two is the world's ground body; joint id -1 takes
// the next.

#include <cstdint>

#include "engine/world/ActorHost.h"
#include "engine/world/SceneState.h"
#include "runtime/Dynamic.h"

struct b2Vec2;
class b2Body;
class b2DistanceJoint;
class b2Joint;
class b2PrismaticJoint;
class b2RevoluteJoint;

namespace quarvel {

class ActorTable;
class JointDefinition;

class JointTable {
public:
    explicit JointTable(ActorHost& host) : host_(host) {}
    JointTable(const JointTable&) = delete;
    JointTable& operator=(const JointTable&) = delete;

    // Scene loading: the scene's joints between its placed actors (none
    // without a world); a joint naming an actor without a body is left out.
    void loadJoints(const ActorTable& actors);

    std::int32_t nextJointID() const;
    // Always registers under a new id.
    void addJoint(b2Joint* joint);
    // Null for an id that is not registered or a joint the world no longer has.
    b2Joint* getJoint(std::int32_t ID) const;
    void destroyJoint(b2Joint* joint);
    // A distance joint between the mass centres (a static actor body: its box
    // centre); frequency 0 is rigid.
    b2DistanceJoint* createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID = -1, bool collide = false,
                                      double dampingRatio = 0, double frequencyHz = 0);
    b2DistanceJoint* createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2, double y2);
    // Anchor in body one's frame (default: its mass centre).
    b2RevoluteJoint* createHingeJoint(b2Body* one, b2Body* two = nullptr, const b2Vec2* anchor = nullptr,
                                      std::int32_t jointID = -1, bool collide = false, bool limit = false,
                                      bool motor = false, double lower = 0, double upper = 0,
                                      double maxMotorTorque = 0, double motorSpeed = 0);
    // Body two slides along the axis (default (1, 0)) fixed in body one; it
    // does not turn relative to body one.
    b2PrismaticJoint* createSlidingJoint(b2Body* one, b2Body* two = nullptr, const b2Vec2* axis = nullptr,
                                         std::int32_t jointID = -1, bool collide = false, bool limit = false,
                                         bool motor = false, double lower = 0, double upper = 0,
                                         double maxMotorForce = 0, double motorSpeed = 0);
    // The world's static body at the origin, made on first use; null without a world.
    b2Body* groundBody();

    // Joints travel by name as the registry's entries: the joint of an entry
    // while the world still has it (else null), and the entry of a joint
    // (null for none or an unregistered one).
    b2Joint* jointOfEntry(const runtime::Dynamic& entry) const;
    runtime::Dynamic entryOfJoint(b2Joint* joint) const;

private:
    SceneState& state() const { return host_.state(); }
    // Creates the joint and registers it: under the next id for -1, else
    // under the given one (replacing what was there).
    template <class J, class D>
    J* build(const D& def, std::int32_t jointID);
    bool usable(b2Body* one, b2Body* two, const char* kind) const;
    void placeJoint(const ActorTable& actors, const JointDefinition& j);

    ActorHost& host_;
};

}  // namespace quarvel
