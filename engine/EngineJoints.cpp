// The engine's joints: stick (distance), hinge (revolute) and sliding
// (prismatic) joints built in the engine's units, and their registry by id.
#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <optional>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The registry's entry: the joint belongs to the world, which may take it
// away with one of its bodies; every use checks that it is still there.
class JointEntry final : public runtime::Object {
public:
    explicit JointEntry(b2Joint* joint) : joint(joint) {}
    // This pointer does not own the joint and may outlive it. Compare it through inWorld before
    // reading anything behind it.
    b2Joint* joint;
};

bool inWorld(PhysicsWorld& world, const b2Joint* joint) {
    // The walk compares addresses and does not read through the joint given, so a pointer to a
    // destroyed joint may be passed. Its cost grows with the number of joints in the world.
    for (const b2Joint* j = world.world().GetJointList(); j; j = j->GetNext())
        if (j == joint) return true;
    return false;
}

// The actor of a static body, or null.
Actor* staticActor(const b2Body* body) {
    // Dynamic and kinematic bodies stop here and keep their mass centre as the anchor.
    if (body->GetType() != b2_staticBody) return nullptr;
    const BodyData* d = bodyData(body);
    // A body can lack data or an owner, as the ground body does, and an owner's object need not be
    // an Actor; each of these gives null.
    return d && d->owner ? dynamic_cast<Actor*>(d->owner->ownerObject()) : nullptr;
}

// A static actor body is held at the middle of its box; any other at its mass centre.
b2Vec2 localAnchor(const b2Body* body) {
    // Box2D gives a static body no mass and leaves its local centre at the body's origin, so half
    // the box is used instead. A box of 4 by 2 physical units is held at (2, 1), measured from the
    // origin.
    if (Actor* a = staticActor(body))
        return b2Vec2(static_cast<float>(a->getPhysicsWidth() / 2), static_cast<float>(a->getPhysicsHeight() / 2));
    return body->GetLocalCenter();
}

// Box2D works in floats and in its own units, so lengths in pixels pass through here before they
// go into a joint definition.
float units(double pixels) { return static_cast<float>(Engine::toPhysicalUnits(pixels)); }

// Box2D wants lower <= upper.
template <class T>
void ordered(T& lower, T& upper, const char* what) {
    // Equal limits pass unchanged. Limits given as lower 2 and upper -1 leave as -1 and 2, with a
    // trace.
    if (lower <= upper) return;
    QTRACE(std::string("Joint ") + what + " limits given upper first; they are swapped");
    std::swap(lower, upper);
}

}  // namespace

// ---- registry ----

std::int32_t Engine::nextJointID() {
    // Keys are the joints' ids.
    return joints && !joints->entries.empty() ? joints->entries.rbegin()->first + 1 : 0;
}

void Engine::addJoint(b2Joint* joint) {
    JointData* data = jointData(joint);
    // A joint without JointData has nowhere to keep its id, so it stays unregistered.
    if (!data) return;
    // The new id is one above the highest key, or 0 in an empty registry. With keys 0, 1 and 4 it
    // is 5; once 4 has been removed it is 2, so gaps are not filled but a freed highest id is used
    // again.
    data->ID = nextJointID();
    if (!joints) joints = make<runtime::IntMap>();
    joints->set(data->ID, Dynamic(make<JointEntry>(joint)));
}

b2Joint* Engine::getJoint(std::int32_t ID) {
    if (!joints || !world) return nullptr;
    auto entry = joints->get(ID).as<JointEntry>();
    // The entry's joint must be found in the world before jointData reads from it, because the
    // world may already have destroyed it.
    if (!entry || !inWorld(*world, entry->joint)) return nullptr;
    // A joint made later at the same address is not this one.
    const JointData* data = jointData(entry->joint);
    // The id kept in the joint must agree with the key asked for. This also turns down an entry
    // whose joint has since been registered under another id.
    return data && data->ID == ID ? entry->joint : nullptr;
}

void Engine::destroyJoint(b2Joint* joint) {
    if (!world) {
        QTRACE("There is no physics world: no joint to destroy");
        return;
    }
    // A joint that the world no longer has is ignored without a trace, so destroying it twice does
    // no harm.
    if (!joint || !inWorld(*world, joint)) return;
    // The registry is cleaned first, while the joint's data can still be read. After
    // world->destroyJoint the pointer must not be used.
    if (const JointData* data = jointData(joint); data && joints) {
        auto entry = joints->get(data->ID).as<JointEntry>();
        // Another joint may have been registered under the same id in the meantime; its entry has
        // to stay.
        if (entry && entry->joint == joint) joints->remove(data->ID);
    }
    world->destroyJoint(joint);
}

b2Body* Engine::groundBody() {
    if (!world) return nullptr;
    // Box2D keeps no ground body of its own: a static body at the origin
    // without fixtures or owner serves.
    for (b2Body* b = world->world().GetBodyList(); b; b = b->GetNext()) {
        const BodyData* d = bodyData(b);
        // All of these conditions must hold for a body to be reused. If the ground body is later
        // given a fixture or an owner, it no longer matches, and the next call creates another.
        if (b->GetType() == b2_staticBody && !b->GetFixtureList() && d && !d->owner && b->GetPosition() == b2Vec2_zero &&
            b->GetAngle() == 0)
            return b;
    }
    BodyDef def;
    def.type = b2_staticBody;
    return world->createBody(def);
}

namespace {

// Creates the joint and registers it: under the next id for -1, else under
// the given one (replacing what was there).
template <class J, class D>
J* build(Engine& engine, const D& def, std::int32_t jointID) {
    // Box2D asserts that a joint's two bodies differ. Two null bodies are caught here as well,
    // since the first test fails on a null bodyA.
    if (!def.bodyA || def.bodyA == def.bodyB) {
        QTRACE("A joint needs two different bodies: the joint is not made");
        return nullptr;
    }
    b2Joint* joint = engine.world->createJoint(def);
    // Box2D creates no joints while the world is locked in a step. The caller gets null and
    // nothing is registered.
    if (!joint) {
        QTRACE("The physics world is stepping: the joint is not made");
        return nullptr;
    }
    if (jointID == -1) {
        engine.addJoint(joint);
    } else {
        // The id is written both into the joint and as the registry's key, because getJoint
        // compares the two.
        jointData(joint)->ID = jointID;
        if (!engine.joints) engine.joints = make<runtime::IntMap>();
        // A second joint built under id 7 takes over that entry. The first one remains in the
        // world, but getJoint(7) now finds the second.
        engine.joints->set(jointID, Dynamic(make<JointEntry>(joint)));
    }
    // The cast has no check: J must be the joint class that belongs to the definition type D, a
    // pairing each create method makes itself.
    return static_cast<J*>(joint);
}

// The create methods call this before they touch a body, since they go on to call methods on both.
// The world is tested first, so a missing world is what gets traced even when a body is missing
// too.
bool usable(Engine& engine, b2Body* one, b2Body* two, const char* kind) {
    if (!engine.world) {
        QTRACE(std::string("There is no physics world: no ") + kind + " joint is made");
        return false;
    }
    if (!one || !two) {
        QTRACE(std::string("A ") + kind + " joint needs a body to hold on to: none is made");
        return false;
    }
    return true;
}

}  // namespace

// ---- joint kinds ----

b2DistanceJoint* Engine::createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID, bool collide,
                                          double dampingRatio, double frequencyHz) {
    if (!usable(*this, one, two, "stick")) return nullptr;
    DistanceJointDef def;
    // Both anchors go in as world points, and Initialize takes the distance between them as the
    // joint's length. The bodies therefore keep the distance they have at this moment.
    def.Initialize(one, two, one->GetWorldPoint(localAnchor(one)), two->GetWorldPoint(localAnchor(two)));
    def.collideConnected = collide;
    // At zero or below, the stick stays rigid at its length and dampingRatio has no effect. Above
    // zero, the stiffness and damping are worked out from the masses the two bodies have now, so a
    // later change of mass does not adjust them.
    if (frequencyHz > 0) {
        // A spring about the rest length, with no hard limits.
        b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(frequencyHz),
                          static_cast<float>(dampingRatio), one, two);
        // With a minimum of 0 and the largest float as the maximum, the spring alone pulls the
        // bodies back towards the rest length.
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    }
    return build<b2DistanceJoint>(*this, def, jointID);
}

b2DistanceJoint* Engine::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2,
                                                double y2) {
    if (!usable(*this, one, two, "stick")) return nullptr;
    DistanceJointDef def;
    // The points are pixels in each body's own frame, so GetWorldPoint applies the body's position
    // and rotation to them.
    def.Initialize(one, two, one->GetWorldPoint(b2Vec2(units(x1), units(y1))),
                   two->GetWorldPoint(b2Vec2(units(x2), units(y2))));
    // A custom stick takes no id from its caller; -1 lets the registry give it the next one.
    return build<b2DistanceJoint>(*this, def, -1);
}

b2RevoluteJoint* Engine::createHingeJoint(b2Body* one, b2Body* two, const b2Vec2* anchor, std::int32_t jointID,
                                          bool collide, bool limit, bool motor, double lower, double upper,
                                          double maxMotorTorque, double motorSpeed) {
    // With one body given, the hinge is pinned to the ground body. This comes before the usable
    // check, which then catches a world that is missing.
    if (!two) two = groundBody();
    if (!usable(*this, one, two, "hinge")) return nullptr;
    RevoluteJointDef def;
    def.bodyA = one;
    def.bodyB = two;
    // The anchor is in pixels relative to body one. A null pointer means the mass centre, which is
    // not the same as an anchor of (0, 0).
    def.localAnchorA = anchor ? b2Vec2(units(anchor->x), units(anchor->y)) : one->GetLocalCenter();
    // The second anchor is the same world point seen from body two, so the anchors coincide at the
    // start and the joint does not pull the bodies together.
    def.localAnchorB = two->GetLocalPoint(one->GetWorldPoint(def.localAnchorA));
    def.collideConnected = collide;
    def.enableLimit = limit;
    // Angles and the motor's speed are passed on without unit conversion: Box2D takes them in
    // radians and radians per second.
    def.lowerAngle = static_cast<float>(lower);
    def.upperAngle = static_cast<float>(upper);
    ordered(def.lowerAngle, def.upperAngle, "angle");
    def.enableMotor = motor;
    def.maxMotorTorque = static_cast<float>(maxMotorTorque);
    def.motorSpeed = static_cast<float>(motorSpeed);
    return build<b2RevoluteJoint>(*this, def, jointID);
}

b2PrismaticJoint* Engine::createSlidingJoint(b2Body* one, b2Body* two, const b2Vec2* axis, std::int32_t jointID,
                                             bool collide, bool limit, bool motor, double lower, double upper,
                                             double maxMotorForce, double motorSpeed) {
    if (!two) two = groundBody();
    if (!usable(*this, one, two, "sliding")) return nullptr;
    b2Vec2 direction = axis ? *axis : b2Vec2(1, 0);
    // Normalize returns the length the vector had and scales it to 1, so an axis of (3, 4) becomes
    // (0.6, 0.8). A vector too short to scale is replaced by the x axis, with a trace.
    if (direction.Normalize() < b2_epsilon) {
        QTRACE("A sliding joint's axis has no length: it slides along x");
        direction.Set(1, 0);
    }
    // Body one alone decides the anchor: the middle of its box for a static actor, its mass centre
    // otherwise. Initialize gives both bodies this same world point.
    const b2Vec2 at = staticActor(one) ? one->GetWorldPoint(localAnchor(one)) : one->GetWorldCenter();
    JointDef<b2PrismaticJointDef> def;
    def.Initialize(one, two, at, direction);
    def.collideConnected = collide;
    def.enableLimit = limit;
    // Here the limits are distances in pixels, so they are converted, unlike the hinge's angles.
    def.lowerTranslation = units(lower);
    def.upperTranslation = units(upper);
    ordered(def.lowerTranslation, def.upperTranslation, "translation");
    def.enableMotor = motor;
    def.maxMotorForce = static_cast<float>(maxMotorForce);
    // The speed runs along the axis in pixels and is converted like a length; the force above goes
    // in as given.
    def.motorSpeed = units(motorSpeed);
    return build<b2PrismaticJoint>(*this, def, jointID);
}

// ---- by name ----

namespace {

// A body handle's body; null for anything else or a body that is gone.
b2Body* bodyOf(const Dynamic& v) {
    Ref<BodyRef> r = v.as<BodyRef>();
    return r ? r->body() : nullptr;
}

// A registry entry's joint while the world still has it.
b2Joint* jointOf(Engine& e, const Dynamic& v) {
    Ref<JointEntry> entry = v.as<JointEntry>();
    // The world is tested before inWorld uses it, and the joint pointer is returned only after it
    // was found in the joint list.
    return entry && e.world && inWorld(*e.world, entry->joint) ? entry->joint : nullptr;
}

// The registry's entry of a joint just made; null when none was made.
Dynamic entryOf(Engine& e, b2Joint* joint) {
    // The create methods return null on failure, and that null becomes an empty value for the
    // caller instead of an entry.
    const JointData* data = joint ? jointData(joint) : nullptr;
    return data && e.joints ? e.joints->get(data->ID) : Dynamic();
}

// A vector argument in pixels, or none.
std::optional<b2Vec2> vectorOf(const Dynamic& v) {
    Ref<PhysicsVector> p = v.as<PhysicsVector>();
    // No vector and a zero vector are kept apart, so that the create methods can fall back to
    // their defaults when none was given.
    if (!p) return std::nullopt;
    return p->toB2();
}

using runtime::Args;
using runtime::arg;

}  // namespace

void Engine::describeJointMembers(runtime::ClassBuilder<Engine>& b) {
    // Joints travel as the registry's entries (getJoint's), bodies as an
    // actor's `body` handle.
    b.method("addJoint", 1,
             [](Engine& e, Args a) {
                 // An entry whose joint has left the world is ignored. A joint that is still there
                 // gets a new id, even if it had one already.
                 if (b2Joint* j = jointOf(e, arg(a, 0))) e.addJoint(j);
                 return Dynamic();
             })
        .method("destroyJoint", 1,
                [](Engine& e, Args a) {
                    if (!e.world) e.destroyJoint(nullptr);  // traces that there is no world
                    else if (b2Joint* j = jointOf(e, arg(a, 0))) e.destroyJoint(j);
                    return Dynamic();
                })
        .method("createStickJoint", 6,
                [](Engine& e, Args a) {
                    // A null id is turned into -1, which asks for the next one. Without this test
                    // it could not be told apart from a real id such as 0.
                    const Dynamic& id = arg(a, 2);
                    return entryOf(e, e.createStickJoint(bodyOf(arg(a, 0)), bodyOf(arg(a, 1)),
                                                         id.isNull() ? -1 : id.toInt(), arg(a, 3).toBool(),
                                                         arg(a, 4).toFloat(), arg(a, 5).toFloat()));
                })
        .method("createCustomStickJoint", 6,
                [](Engine& e, Args a) {
                    return entryOf(e, e.createCustomStickJoint(bodyOf(arg(a, 0)), arg(a, 1).toFloat(),
                                                               arg(a, 2).toFloat(), bodyOf(arg(a, 3)),
                                                               arg(a, 4).toFloat(), arg(a, 5).toFloat()));
                })
        .method("createHingeJoint", 11,
                [](Engine& e, Args a) {
                    // The optional is a local variable because the pointer passed below refers to
                    // the vector inside it and has to stay valid during the call.
                    const std::optional<b2Vec2> anchor = vectorOf(arg(a, 2));
                    const Dynamic& id = arg(a, 3);
                    return entryOf(e, e.createHingeJoint(bodyOf(arg(a, 0)), bodyOf(arg(a, 1)),
                                                         anchor ? &*anchor : nullptr, id.isNull() ? -1 : id.toInt(),
                                                         arg(a, 4).toBool(), arg(a, 5).toBool(), arg(a, 6).toBool(),
                                                         arg(a, 7).toFloat(), arg(a, 8).toFloat(),
                                                         arg(a, 9).toFloat(), arg(a, 10).toFloat()));
                })
        .method("createSlidingJoint", 11, [](Engine& e, Args a) {
            // As with the hinge's anchor, the vector must live until the call is done; without one
            // a null pointer is passed and the joint slides along x.
            const std::optional<b2Vec2> axis = vectorOf(arg(a, 2));
            const Dynamic& id = arg(a, 3);
            return entryOf(e, e.createSlidingJoint(bodyOf(arg(a, 0)), bodyOf(arg(a, 1)), axis ? &*axis : nullptr,
                                                   id.isNull() ? -1 : id.toInt(), arg(a, 4).toBool(),
                                                   arg(a, 5).toBool(), arg(a, 6).toBool(), arg(a, 7).toFloat(),
                                                   arg(a, 8).toFloat(), arg(a, 9).toFloat(), arg(a, 10).toFloat()));
        });
}

}  // namespace quarvel
