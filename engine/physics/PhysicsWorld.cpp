/*
 * Wraps a Box2D world so that the bodies, fixtures and joints made here carry a record of the
 * engine's in their user-data pointer, freed when the object goes. Creation returns null while the
 * world is locked or when it refuses the input; destruction and enabling go through defer, which
 * queues them during a step. A step has a fixed order: screen bounds switch bodies off or on, the
 * motion of paused bodies is saved, Box2D steps, the saved motion is put back, and the queued work
 * runs last.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/physics/Body.h"
#include "engine/physics/ContactFilter.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsLimits.h"
#include "runtime/Trace.h"

namespace quarvel {

bool PhysicsWorld::continuousPhysics = false;

void PhysicsWorld::setContinuousPhysics(bool on, PhysicsWorld* current) {
    continuousPhysics = on;
    // Only the given world changes at once; worlds built later pick the flag up in their
    // constructor.
    if (current) current->world_.SetContinuousPhysics(on);
}

PhysicsWorld::PhysicsWorld(b2Vec2 gravity, bool allowSleeping) : world_(gravity) {
    world_.SetAllowSleeping(allowSleeping);
    world_.SetContinuousPhysics(continuousPhysics);
    world_.SetContactListener(&ContactListener::instance());
    world_.SetContactFilter(&ContactFilter::instance());
    liveWorlds().push_back(&world_);
}

std::vector<const b2World*>& PhysicsWorld::liveWorlds() {
    // Never destroyed: a world may outlive the statics when an engine is let
    // go only at exit.
    static auto* worlds = new std::vector<const b2World*>();
    return *worlds;
}

bool PhysicsWorld::isLive(const b2World* world) {
    const auto& w = liveWorlds();
    // Only addresses are compared, so a pointer to a destroyed world can be asked about without
    // reading through it.
    return std::find(w.begin(), w.end(), world) != w.end();
}

PhysicsWorld::~PhysicsWorld() {
    auto& live = liveWorlds();
    live.erase(std::remove(live.begin(), live.end(), &world_), live.end());
    // After retire the records are already freed and the contact ends reported, so neither is done
    // again.
    if (retired_) {
        world_.SetContactListener(nullptr);
        return;
    }
    ContactListener::instance().forgetWorld(world_);
    // Only the records are deleted in these loops; the Box2D objects stay valid for GetNext and go
    // with world_ afterwards.
    for (b2Joint* j = world_.GetJointList(); j; j = j->GetNext()) delete jointData(j);
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) freeBodyRecords(b);
    // The world goes without calling the listener.
    world_.SetContactListener(nullptr);
}

namespace {

bool usablePoint(const b2Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= limits::MAX_COORDINATE &&
           std::abs(p.y) <= limits::MAX_COORDINATE;
}

// What Box2D would assert on in a body definition: positions, angle, speeds
// and damping that are not finite or not of a usable size.
bool usableBody(const b2BodyDef& d) {
    // The chain stops at the first value out of range, so a refused body gives one trace line.
    // Damping may not be negative; the other values may have either sign.
    return limits::inRange("body position x", d.position.x, -limits::MAX_COORDINATE, limits::MAX_COORDINATE) &&
           limits::inRange("body position y", d.position.y, -limits::MAX_COORDINATE, limits::MAX_COORDINATE) &&
           limits::within("body angle", d.angle, limits::MAX_ANGLE) &&
           limits::within("body speed x", d.linearVelocity.x, limits::MAX_SPEED) &&
           limits::within("body speed y", d.linearVelocity.y, limits::MAX_SPEED) &&
           limits::within("body turning speed", d.angularVelocity, limits::MAX_SPEED) &&
           limits::inRange("body linear damping", d.linearDamping, 0, limits::MAX_FRICTION) &&
           limits::inRange("body angular damping", d.angularDamping, 0, limits::MAX_FRICTION) &&
           limits::inRange("body gravity scale", d.gravityScale, -limits::MAX_SCALE, limits::MAX_SCALE);
}

// A shape of finite points of a usable size; a polygon that takes part in the
// mass (density above 0) also needs the area Box2D's mass computation asserts on.
bool usableShape(const b2Shape& s, float density) {
    switch (s.GetType()) {
        case b2Shape::e_circle: {
            const auto& c = static_cast<const b2CircleShape&>(s);
            return std::isfinite(c.m_radius) && c.m_radius > 0 && c.m_radius <= limits::MAX_COORDINATE &&
                   usablePoint(c.m_p);
        }
        case b2Shape::e_polygon: {
            const auto& p = static_cast<const b2PolygonShape&>(s);
            if (density > 0) return limits::usablePolygon(p.m_vertices, p.m_count);
            // Without density the area does not matter, so a thin polygon passes as long as its
            // points and their count are usable.
            for (std::int32_t i = 0; i < p.m_count; ++i)
                if (!usablePoint(p.m_vertices[i])) return false;
            return p.m_count >= 3 && p.m_count <= b2_maxPolygonVertices;
        }
        case b2Shape::e_edge: {
            const auto& e = static_cast<const b2EdgeShape&>(s);
            return usablePoint(e.m_vertex1) && usablePoint(e.m_vertex2) && usablePoint(e.m_vertex0) &&
                   usablePoint(e.m_vertex3);
        }
        case b2Shape::e_chain: {
            const auto& c = static_cast<const b2ChainShape&>(s);
            for (std::int32_t i = 0; i < c.m_count; ++i)
                if (!usablePoint(c.m_vertices[i])) return false;
            return c.m_count >= 2;
        }
        default: return false;
    }
}

}  // namespace

b2Body* PhysicsWorld::createBody(const BodyDef& def) {
    if (world_.IsLocked() || !usableBody(def)) return nullptr;
    // The copy drops the engine's extra fields and leaves the caller's definition untouched; a
    // user-data pointer set by the caller is replaced by the record.
    b2BodyDef plain = def;
    auto* data = new BodyData;
    data->groupID = def.groupID;
    data->owner = def.owner;
    plain.userData.pointer = reinterpret_cast<std::uintptr_t>(data);
    b2Body* body = world_.CreateBody(&plain);
    if (def.ignoreGravity) setIgnoreGravity(*body, true);
    return body;
}

b2Fixture* PhysicsWorld::createFixture(b2Body& body, const FixtureDef& def) {
    if (world_.IsLocked()) return nullptr;
    if (!def.shape || !usableShape(*def.shape, def.density)) {
        QTRACE("a shape Box2D cannot use was left out");
        return nullptr;
    }
    // These checks come before the record is allocated, so a refusal has nothing to free.
    if (!limits::massLike("fixture density", def.density) ||
        !limits::inRange("fixture friction", def.friction, 0, limits::MAX_FRICTION) ||
        !limits::inRange("fixture restitution", def.restitution, 0, limits::MAX_FRICTION))
        return nullptr;
    b2FixtureDef plain = def;
    auto* data = new FixtureData{def.groupID, def.owner};
    plain.userData.pointer = reinterpret_cast<std::uintptr_t>(data);
    // Box2D recomputes the mass data when the fixture has density.
    return body.CreateFixture(&plain);
}

b2Joint* PhysicsWorld::createJoint(const b2JointDef& def, const JointData& extras) {
    if (world_.IsLocked()) return nullptr;
    // Box2D asserts that a joint's two bodies differ, so this is refused before it gets there.
    if (!def.bodyA || !def.bodyB || def.bodyA == def.bodyB) {
        QTRACE("a joint needs two different bodies: left out");
        return nullptr;
    }
    b2Joint* j = world_.CreateJoint(&def);
    // The definition arrives as its base type, and a copy would slice off the fields of the real
    // joint kind. The record is therefore attached to the finished joint instead of to a copied
    // definition.
    j->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(new JointData(extras));
    return j;
}

void PhysicsWorld::freeBodyRecords(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        delete fixtureData(f);
        // Cleared so that a later look-up through fixtureData gives null and not a freed record.
        f->GetUserData().pointer = 0;
    }
    delete bodyData(body);
    body->GetUserData().pointer = 0;
}

void PhysicsWorld::destroyBody(b2Body* body) {
    if (!body) return;
    defer([this, body] {
        // Box2D destroys a body's joints along with it, so their records have to be freed here,
        // while the joint list can still be walked.
        for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
            delete jointData(e->joint);
            e->joint->GetUserData().pointer = 0;
        }
        // Box2D ends the touching contacts while the records are still there.
        auto* data = bodyData(body);
        // The fixtures are gone once DestroyBody returns, so their record pointers are copied out
        // first and deleted after it.
        std::vector<FixtureData*> fixtures;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(fixtureData(f));
        world_.DestroyBody(body);
        for (FixtureData* f : fixtures) delete f;
        delete data;
    });
}

void PhysicsWorld::retire(void (*beforeBody)(b2Body*)) {
    retired_ = true;
    for (b2Joint* j = world_.GetJointList(); j; j = j->GetNext()) {
        delete jointData(j);
        j->GetUserData().pointer = 0;
    }
    // A body marked gone has had its contacts ended, as if destroyed: Box2D
    // ends a contact when the first of its two bodies goes, if it touches.
    constexpr std::uintptr_t gone = 1;
    // The listener is taken from the contact manager because the world has a setter for it but no
    // getter.
    b2ContactListener* listener = world_.GetContactManager().m_contactListener;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        if (beforeBody) beforeBody(b);
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
            // Each touching contact is reported once. If A comes before B in the list, A's turn
            // finds B's pointer not yet 1 and ends the contact; on B's turn A's pointer is 1 and
            // the contact is skipped.
            if (e->other->GetUserData().pointer != gone && listener && e->contact->IsTouching())
                listener->EndContact(e->contact);
        }
        // Freed only after the contact ends, so the listener can still read the records of both
        // bodies.
        freeBodyRecords(b);
        b->GetUserData().pointer = gone;
    }
    // The marks stay until every body has been handled, then go, because bodyData would take a 1
    // for a record's address.
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) b->GetUserData().pointer = 0;
}

void PhysicsWorld::destroyFixture(b2Body* body, b2Fixture* fixture) {
    if (!body || !fixture) return;
    defer([body, fixture] {
        // The record pointer is read before the fixture is destroyed, and the record is deleted
        // after it, since ending its contacts can call the listener.
        FixtureData* data = fixtureData(fixture);
        body->DestroyFixture(fixture);
        delete data;
    });
}

void PhysicsWorld::destroyJoint(b2Joint* joint) {
    if (!joint) return;
    defer([this, joint] {
        // The record goes first: once DestroyJoint has run, the joint can no longer be asked for
        // it.
        delete jointData(joint);
        world_.DestroyJoint(joint);
    });
}

void PhysicsWorld::setEnabled(b2Body* body, bool enabled) {
    if (!body) return;
    // Box2D does not allow SetEnabled in a locked world, hence the detour through defer.
    defer([body, enabled] { body->SetEnabled(enabled); });
}

void PhysicsWorld::defer(std::function<void()> work) {
    // Queued work runs later in the same step call, so whatever its captures point to must still
    // exist then.
    if (world_.IsLocked())
        deferred_.push_back(std::move(work));
    else
        work();
}

void PhysicsWorld::runDeferred() {
    // Work may defer more work; it runs in order until none is left.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before the call: work that queues more can make the vector reallocate, which
        // would move the function while it runs.
        auto work = std::move(deferred_[i]);
        work();
    }
    deferred_.clear();
}

// The screen-bounds rule runs as a pass before the step over every body, where
// the solver would apply it only to bodies no island has reached yet: a body
// off screen is taken out even when an on-screen body touches it.
void PhysicsWorld::applyScreenBounds() {
    const b2Vec2 lo = screenBounds_->lowerBound, hi = screenBounds_->upperBound;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        const BodyData* d = bodyData(b);
        // A body without a record counts as having no flags and an empty box at its position.
        const std::uint32_t flags = d ? d->flags : 0;
        if (flags & BodyFlags::e_alwaysActiveFlag) continue;
        const b2Vec2& p = b->GetPosition();
        // A position of 10, an offset of -2 and a width of 4 give left 8 and right 12; with hi.x
        // at 7 the body is off screen.
        const float left = p.x + (d ? d->origin.x : 0.0f), top = p.y + (d ? d->origin.y : 0.0f);
        const float right = left + (d ? d->size.x : 0.0f), bottom = top + (d ? d->size.y : 0.0f);
        // Nothing records why a body is disabled, so one switched off through setEnabled is also
        // switched on here when its box is on screen, unless it is always active.
        if (!b->IsEnabled()) {
            if (right >= lo.x && bottom >= lo.y && left <= hi.x && top <= hi.y) {
                b->SetEnabled(true);
                b->SetAwake(true);
            }
            continue;
        }
        // Sleeping, paused and static bodies stay enabled even when off screen.
        if (!b->IsAwake() || (flags & BodyFlags::e_pausedFlag) || b->GetType() == b2_staticBody) continue;
        if (right <= lo.x || bottom <= lo.y || hi.x <= left || hi.y <= top) {
            // Destroying touching contacts wakes their bodies: disable first.
            b->SetEnabled(false);
            // Putting a body to sleep also clears its velocities and forces, so it starts from
            // rest when it comes back.
            b->SetAwake(false);
        }
    }
}

void PhysicsWorld::savePaused() {
    paused_.clear();
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        const BodyData* d = bodyData(b);
        if (!d || !(d->flags & BodyFlags::e_pausedFlag) || b->GetType() == b2_staticBody) continue;
        // Box2D knows nothing of the paused flag and may move the body in the step; this copy is
        // what restorePaused puts back.
        paused_.push_back({b, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetAngularVelocity()});
    }
}

// True when the body was solved in an island seeded by an unpaused body: it is
// linked to one through touching contacts or joints, not across static bodies.
bool PhysicsWorld::pulledIn(b2Body* start) {
    // A depth-first walk over linked bodies. Both lists are members, so their memory is reused
    // from call to call.
    stack_.clear();
    seen_.clear();
    stack_.push_back(start);
    seen_.push_back(start);
    auto visit = [this](b2Body* o) {
        if (std::find(seen_.begin(), seen_.end(), o) != seen_.end()) return;
        seen_.push_back(o);
        // A static body is marked seen but not walked through, so two crates on the same ground
        // are not linked by it.
        if (o->GetType() != b2_staticBody) stack_.push_back(o);
    };
    while (!stack_.empty()) {
        b2Body* b = stack_.back();
        stack_.pop_back();
        // If paused P touches paused Q and Q touches moving R, the walk goes P, Q, R and answers
        // true at R.
        if (b != start && b->IsEnabled() && b->IsAwake() && !isPaused(*b)) return true;
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            // These tests follow the ones Box2D uses to build islands: contacts that are disabled,
            // not touching or with a sensor link nothing, nor do joints to a disabled body.
            if (!c->IsEnabled() || !c->IsTouching()) continue;
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            visit(e->other);
        }
        for (b2JointEdge* e = b->GetJointList(); e; e = e->next) {
            if (!e->other->IsEnabled()) continue;
            visit(e->other);
        }
    }
    return false;
}

void PhysicsWorld::restorePaused() {
    for (const PausedState& s : paused_) {
        // A paused body linked to a moving one keeps what the step did to it, so it can be pushed.
        if (!s.body->IsEnabled() || pulledIn(s.body)) continue;
        // SetTransform also updates the fixtures in the broad phase, so it is skipped when the
        // body has not moved.
        if (s.body->GetPosition() != s.position || s.body->GetAngle() != s.angle)
            s.body->SetTransform(s.position, s.angle);
        s.body->SetLinearVelocity(s.linear);
        s.body->SetAngularVelocity(s.angular);
    }
    paused_.clear();
}

void PhysicsWorld::step(float timeStep, std::int32_t velocityIterations, std::int32_t positionIterations) {
    if (screenBounds_) applyScreenBounds();
    savePaused();
    if (stepClock_) {
        // A steady clock does not jump when the system time is changed, so the sum cannot shrink.
        const auto t0 = std::chrono::steady_clock::now();
        world_.Step(timeStep, velocityIterations, positionIterations);
        *stepClock_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } else {
        world_.Step(timeStep, velocityIterations, positionIterations);
    }
    // The saved entries hold body pointers. destroyBody queues while the world is locked, so they
    // are still valid here; running the queue first could leave some dangling.
    restorePaused();
    runDeferred();
}

}  // namespace quarvel
