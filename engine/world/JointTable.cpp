/*
 * Makes Box2D joints between bodies and keeps them findable by id. Scene loading turns definitions
 * into calls of the create methods, which fill a joint definition and pass it to build; build
 * creates the joint in the world and registers it in the scene state. The world owns the joints
 * and the registry holds bare pointers, so look-ups first search the world's joint list. Anchors
 * and distances come in as pixels and are converted on the way to Box2D.
 */
#include "engine/world/JointTable.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "engine/data/JointDefinition.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/run/RunValues.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorTable.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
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
    b2Joint* joint;
};

// Compares addresses without reading through the given pointer, so it can be asked about a joint
// that has already been destroyed.
bool jointInWorld(PhysicsWorld& world, const b2Joint* joint) {
    for (const b2Joint* j = world.world().GetJointList(); j; j = j->GetNext())
        if (j == joint) return true;
    return false;
}

// The actor of a static body, or null.
Actor* staticActorOf(const b2Body* body) {
    if (body->GetType() != b2_staticBody) return nullptr;
    const BodyData* d = bodyData(body);
    return d && d->owner ? dynamic_cast<Actor*>(d->owner->ownerObject()) : nullptr;
}

// A static actor body is held at the middle of its box; any other at its mass centre.
b2Vec2 jointAnchorOf(const b2Body* body) {
    // The result is in the body's own coordinates, so callers pass it through GetWorldPoint. Box2D
    // leaves a static body's mass centre at its local origin, which is why half the physics size
    // is used for static actors.
    if (Actor* a = staticActorOf(body))
        return b2Vec2(static_cast<float>(a->getPhysicsWidth() / 2), static_cast<float>(a->getPhysicsHeight() / 2));
    return body->GetLocalCenter();
}

float jointUnits(double pixels) { return static_cast<float>(RunValues::toPhysicalUnits(pixels)); }

// Box2D wants lower <= upper.
template <class T>
void orderedLimits(T& lower, T& upper, const char* what) {
    // Equal limits pass as they are; a lower of 30 with an upper of 10 becomes 10 and 30.
    if (lower <= upper) return;
    QTRACE(std::string("Joint ") + what + " limits given upper first; they are swapped");
    std::swap(lower, upper);
}

// The body of the placed actor with that id, or null with a trace.
b2Body* placedBody(const ActorTable& actors, const JointDefinition& j, std::int32_t actorID) {
    Ref<Actor> a = actors.getActor(actorID);
    if (a && a->body) return a->body;
    QTRACE("Joint " + runtime::numberToString(j.ID) + " names actor " + runtime::numberToString(actorID) +
           (a ? ", which has no body" : ", which does not exist") + "; the joint is left out");
    return nullptr;
}

// The second body of a hinge or sliding joint: null for the world's ground.
bool placedSecondBody(const ActorTable& actors, const JointDefinition& j, b2Body*& two) {
    // An actor2 of -1 succeeds with a null body, which the create methods replace by the ground. A
    // named actor that cannot be found also leaves null but returns false, so that joint is
    // dropped instead of being pinned to the ground.
    if (j.actor2 == -1) {
        two = nullptr;
        return true;
    }
    two = placedBody(actors, j, j.actor2);
    return two != nullptr;
}

}  // namespace

// ---- scene loading ----

void JointTable::loadJoints(const ActorTable& actors) {
    SceneState& st = state();
    Scene* s = st.scene.get();
    // Without physics, a scene or a world there is nothing to attach to, and the definitions are
    // passed over silently.
    if (RunValues::NO_PHYSICS || !s || !st.world) return;
    for (const auto& [id, def] : s->joints)
        if (def) placeJoint(actors, *def);
}

void JointTable::placeJoint(const ActorTable& actors, const JointDefinition& j) {
    // Other types leave before the bodies are looked up, so they cause no trace about missing
    // actors. This also means the default case below receives just prismatic and wheel joints, and
    // both become sliding joints.
    if (j.type != e_distanceJoint && j.type != e_revoluteJoint && j.type != e_prismaticJoint &&
        j.type != e_wheelJoint)
        return;
    b2Body* one = placedBody(actors, j, j.actor1);
    b2Body* two = nullptr;
    if (!one) return;
    switch (j.type) {
        case e_distanceJoint:
            // Zero damping and frequency make a rigid stick instead of a spring.
            if ((two = placedBody(actors, j, j.actor2))) createStickJoint(one, two, j.ID, j.collideConnected, 0, 0);
            break;
        case e_revoluteJoint: {
            if (!placedSecondBody(actors, j, two)) return;
            b2Vec2 anchor = one->GetLocalCenter();
            // The mass centre is in physical units, but createHingeJoint expects pixels and
            // converts them back; without this scaling the anchor would be reduced twice.
            anchor.x *= static_cast<float>(RunValues::physicsScale);
            anchor.y *= static_cast<float>(RunValues::physicsScale);
            // The hinge's motor speed is passed with its sign turned, so 2 arrives as -2; the
            // sliding joint's speed below keeps its sign.
            createHingeJoint(one, two, &anchor, j.ID, j.collideConnected, j.enableLimit, j.enableMotor, j.lowerAngle,
                             j.upperAngle, j.maxMotorTorque, -j.motorSpeed);
            break;
        }
        default: {
            if (!placedSecondBody(actors, j, two)) return;
            b2Vec2 axis(static_cast<float>(j.localAxisAX), static_cast<float>(j.localAxisAY));
            createSlidingJoint(one, two, &axis, j.ID, j.collideConnected, j.enableLimit, j.enableMotor,
                               j.lowerTranslation, j.upperTranslation, j.maxMotorForce, j.motorSpeed);
            break;
        }
    }
}

// ---- registry ----

std::int32_t JointTable::nextJointID() const {
    // Keys are the joints' ids.
    const SceneState& s = state();
    // One above the highest id in use: 0, 1 and 5 give 6, and an empty registry gives 0. Gaps are
    // not filled, but removing the highest joint frees its number again.
    return s.joints && !s.joints->entries.empty() ? s.joints->entries.rbegin()->first + 1 : 0;
}

void JointTable::addJoint(b2Joint* joint) {
    JointData* data = jointData(joint);
    // A joint without JointData has nowhere to keep an id, so it stays unregistered.
    if (!data) return;
    data->ID = nextJointID();
    SceneState& s = state();
    if (!s.joints) s.joints = make<runtime::IntMap>();
    s.joints->set(data->ID, Dynamic(make<JointEntry>(joint)));
}

b2Joint* JointTable::getJoint(std::int32_t ID) const {
    const SceneState& s = state();
    if (!s.joints || !s.world) return nullptr;
    auto entry = s.joints->get(ID).as<JointEntry>();
    // The world check has to come first, since reading the joint's data below needs a joint that
    // still exists.
    if (!entry || !jointInWorld(*s.world, entry->joint)) return nullptr;
    // A joint made later at the same address is not this one.
    const JointData* data = jointData(entry->joint);
    return data && data->ID == ID ? entry->joint : nullptr;
}

void JointTable::destroyJoint(b2Joint* joint) {
    SceneState& s = state();
    if (!s.world) {
        QTRACE("There is no physics world: no joint to destroy");
        return;
    }
    // A null joint, or one that already went away with its body, is ignored, so destroying twice
    // does no harm.
    if (!joint || !jointInWorld(*s.world, joint)) return;
    if (const JointData* data = jointData(joint); data && s.joints) {
        auto entry = s.joints->get(data->ID).as<JointEntry>();
        // The id may since have been given to another joint, whose entry must stay. This happens
        // before the world destroys the joint, while its data can still be read.
        if (entry && entry->joint == joint) s.joints->remove(data->ID);
    }
    s.world->destroyJoint(joint);
}

// Looks for a fitting body before making one, so ground joints share a single anchor instead of
// adding a body each time. Having no fixtures, it collides with nothing.
b2Body* JointTable::groundBody() {
    SceneState& s = state();
    if (!s.world) return nullptr;
    // Box2D keeps no ground body of its own: a static body at the origin
    // without fixtures or owner serves.
    for (b2Body* b = s.world->world().GetBodyList(); b; b = b->GetNext()) {
        const BodyData* d = bodyData(b);
        if (b->GetType() == b2_staticBody && !b->GetFixtureList() && d && !d->owner && b->GetPosition() == b2Vec2_zero &&
            b->GetAngle() == 0)
            return b;
    }
    BodyDef def;
    def.type = b2_staticBody;
    return s.world->createBody(def);
}

template <class J, class D>
J* JointTable::build(const D& def, std::int32_t jointID) {
    // Box2D does not allow a joint from a body to itself, so this is caught before the world sees
    // the definition.
    if (!def.bodyA || def.bodyA == def.bodyB) {
        QTRACE("A joint needs two different bodies: the joint is not made");
        return nullptr;
    }
    SceneState& s = state();
    b2Joint* joint = s.world->createJoint(def);
    // Nothing has been registered yet at this point, so a refused joint leaves no entry behind.
    if (!joint) {
        QTRACE("The physics world is stepping: the joint is not made");
        return nullptr;
    }
    // An id of -1 asks for the next free one. Another id is used as given and takes over the
    // registry entry; a joint previously under it stays in the world but is no longer found by
    // that id.
    if (jointID == -1) {
        addJoint(joint);
    } else {
        jointData(joint)->ID = jointID;
        if (!s.joints) s.joints = make<runtime::IntMap>();
        s.joints->set(jointID, Dynamic(make<JointEntry>(joint)));
    }
    return static_cast<J*>(joint);
}

// Has to be called before a definition is filled, because Initialize and the anchor calls read
// through both bodies.
bool JointTable::usable(b2Body* one, b2Body* two, const char* kind) const {
    if (!state().world) {
        QTRACE(std::string("There is no physics world: no ") + kind + " joint is made");
        return false;
    }
    if (!one || !two) {
        QTRACE(std::string("A ") + kind + " joint needs a body to hold on to: none is made");
        return false;
    }
    return true;
}

// ---- joint kinds ----

b2DistanceJoint* JointTable::createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID, bool collide,
                                              double dampingRatio, double frequencyHz) {
    if (!usable(one, two, "stick")) return nullptr;
    DistanceJointDef def;
    // Initialize takes world points and uses their present distance as the stick's length, so the
    // bodies are held as far apart as they are now.
    def.Initialize(one, two, one->GetWorldPoint(jointAnchorOf(one)), two->GetWorldPoint(jointAnchorOf(two)));
    def.collideConnected = collide;
    // With no frequency the minimum and maximum length stay equal to the rest length, which is
    // what makes the stick rigid. For a spring, the stiffness is worked out from the masses of the
    // bodies at this moment.
    if (frequencyHz > 0) {
        // A spring about the rest length, with no hard limits.
        b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(frequencyHz),
                          static_cast<float>(dampingRatio), one, two);
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    }
    return build<b2DistanceJoint>(def, jointID);
}

b2DistanceJoint* JointTable::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2,
                                                    double y2) {
    if (!usable(one, two, "stick")) return nullptr;
    DistanceJointDef def;
    // Both offsets are pixels in their own body's coordinates, so they turn with the body before
    // the length is measured.
    def.Initialize(one, two, one->GetWorldPoint(b2Vec2(jointUnits(x1), jointUnits(y1))),
                   two->GetWorldPoint(b2Vec2(jointUnits(x2), jointUnits(y2))));
    return build<b2DistanceJoint>(def, -1);
}

b2RevoluteJoint* JointTable::createHingeJoint(b2Body* one, b2Body* two, const b2Vec2* anchor, std::int32_t jointID,
                                              bool collide, bool limit, bool motor, double lower, double upper,
                                              double maxMotorTorque, double motorSpeed) {
    // The ground is fetched before the check, so a null second body is accepted; without a world
    // groundBody gives null too, and usable then reports the missing world.
    if (!two) two = groundBody();
    if (!usable(one, two, "hinge")) return nullptr;
    RevoluteJointDef def;
    def.bodyA = one;
    def.bodyB = two;
    // The anchor is in pixels from the first body's origin; without one the hinge sits at that
    // body's mass centre.
    def.localAnchorA = anchor ? b2Vec2(jointUnits(anchor->x), jointUnits(anchor->y)) : one->GetLocalCenter();
    // The same world point expressed in the second body's coordinates, so the anchors coincide at
    // the start and the joint does not pull the bodies together.
    def.localAnchorB = two->GetLocalPoint(one->GetWorldPoint(def.localAnchorA));
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.lowerAngle = static_cast<float>(lower);
    def.upperAngle = static_cast<float>(upper);
    orderedLimits(def.lowerAngle, def.upperAngle, "angle");
    def.enableMotor = motor;
    def.maxMotorTorque = static_cast<float>(maxMotorTorque);
    def.motorSpeed = static_cast<float>(motorSpeed);
    return build<b2RevoluteJoint>(def, jointID);
}

b2PrismaticJoint* JointTable::createSlidingJoint(b2Body* one, b2Body* two, const b2Vec2* axis, std::int32_t jointID,
                                                 bool collide, bool limit, bool motor, double lower, double upper,
                                                 double maxMotorForce, double motorSpeed) {
    if (!two) two = groundBody();
    if (!usable(one, two, "sliding")) return nullptr;
    b2Vec2 direction = axis ? *axis : b2Vec2(1, 0);
    // Normalize scales the axis to length 1 and returns its former length: (3, 4) becomes (0.6,
    // 0.8) and returns 5. An axis too short to have a direction falls back to x.
    if (direction.Normalize() < b2_epsilon) {
        QTRACE("A sliding joint's axis has no length: it slides along x");
        direction.Set(1, 0);
    }
    // A static actor is anchored at the middle of its box, for the reason given at jointAnchorOf.
    const b2Vec2 at = staticActorOf(one) ? one->GetWorldPoint(jointAnchorOf(one)) : one->GetWorldCenter();
    JointDef<b2PrismaticJointDef> def;
    // Initialize reads the direction in world coordinates and stores it relative to the first
    // body, so the axis turns with that body afterwards.
    def.Initialize(one, two, at, direction);
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.lowerTranslation = jointUnits(lower);
    def.upperTranslation = jointUnits(upper);
    orderedLimits(def.lowerTranslation, def.upperTranslation, "translation");
    def.enableMotor = motor;
    def.maxMotorForce = static_cast<float>(maxMotorForce);
    // This motor speed is a distance per second and is converted from pixels, unlike the hinge's,
    // which is an angular speed; the force above is passed unconverted.
    def.motorSpeed = jointUnits(motorSpeed);
    return build<b2PrismaticJoint>(def, jointID);
}

// ---- entries by name ----

b2Joint* JointTable::jointOfEntry(const Dynamic& v) const {
    // A value that is not a joint entry gives null, as does an entry whose joint has left the
    // world.
    Ref<JointEntry> entry = v.as<JointEntry>();
    const SceneState& s = state();
    return entry && s.world && jointInWorld(*s.world, entry->joint) ? entry->joint : nullptr;
}

Dynamic JointTable::entryOfJoint(b2Joint* joint) const {
    const JointData* data = joint ? jointData(joint) : nullptr;
    const SceneState& s = state();
    // Looks up by the id stored in the joint; a null joint, one without data or a missing registry
    // gives an empty value.
    return data && s.joints ? s.joints->get(data->ID) : Dynamic();
}

}  // namespace quarvel
