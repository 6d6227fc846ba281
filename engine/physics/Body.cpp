/*
 * Reads and changes body state that is split between Box2D and the engine's BodyData record. Box2D
 * answers for sleep, bullet, rotation and enabled state, while BodyData holds the group, the
 * engine's own flags and the owner's box. A body without BodyData is tolerated throughout: reads
 * fall back to defaults and writes to the record are skipped.
 */
#include "engine/physics/Body.h"

#include "engine/collision/CollisionGroups.h"

namespace quarvel {

std::uint32_t bodyFlags(const b2Body& b) {
    std::uint32_t f = 0;
    if (b.IsAwake()) f |= BodyFlags::e_awakeFlag;
    if (b.IsSleepingAllowed()) f |= BodyFlags::e_allowSleepFlag;
    if (b.IsBullet()) f |= BodyFlags::e_bulletFlag;
    if (b.IsFixedRotation()) f |= BodyFlags::e_fixedRotationFlag;
    if (b.IsEnabled()) f |= BodyFlags::e_activeFlag;
    // Box2D's bits are read afresh on each call and the stored engine bits are added on top, so
    // the record need not mirror Box2D's state.
    if (const BodyData* d = bodyData(&b)) f |= d->flags;
    return f;
}

std::int32_t bodyGroup(const b2Body& b) {
    const BodyData* d = bodyData(&b);
    // A body with no record counts as an ordinary actor.
    return d ? d->groupID : CollisionGroups::ACTORS_ID;
}

void setBodyGroup(b2Body& b, std::int32_t groupID) {
    if (BodyData* d = bodyData(&b)) d->groupID = groupID;
}

void setFriction(b2Body& b, float friction) {
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) f->SetFriction(friction);
    // Box2D mixes friction when a contact is created, so contacts that already exist would keep
    // the old value without this reset.
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) e->contact->ResetFriction();
}

void setBounciness(b2Body& b, float bounciness) {
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(bounciness);
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) e->contact->ResetRestitution();
}

namespace {

void setFlag(b2Body& b, std::uint32_t flag, bool on) {
    BodyData* d = bodyData(&b);
    if (!d) return;
    if (on)
        d->flags |= flag;
    else
        d->flags &= ~flag;
}

bool hasFlag(const b2Body& b, std::uint32_t flag) {
    const BodyData* d = bodyData(&b);
    return d && (d->flags & flag) != 0;
}

}  // namespace

void setPaused(b2Body& b, bool paused) { setFlag(b, BodyFlags::e_pausedFlag, paused); }
bool isPaused(const b2Body& b) { return hasFlag(b, BodyFlags::e_pausedFlag); }

void setIgnoreGravity(b2Body& b, bool ignore) {
    setFlag(b, BodyFlags::e_ignoreGravityFlag, ignore);
    // The flag alone does not affect the simulation; the gravity scale does. Turning the option
    // off sets the scale to 1, whatever it was before.
    b.SetGravityScale(ignore ? 0.0f : 1.0f);
}
bool isIgnoringGravity(const b2Body& b) { return hasFlag(b, BodyFlags::e_ignoreGravityFlag); }

void setAlwaysActive(b2Body& b, bool always) { setFlag(b, BodyFlags::e_alwaysActiveFlag, always); }
bool isAlwaysActive(const b2Body& b) { return hasFlag(b, BodyFlags::e_alwaysActiveFlag); }

void setBodyBox(b2Body& b, b2Vec2 origin, b2Vec2 size) {
    if (BodyData* d = bodyData(&b)) {
        d->origin = origin;
        d->size = size;
    }
}

void setPositionFast(b2Body& b, b2Vec2 position) {
    if (b.GetWorld()->IsLocked()) return;
    // Box2D keeps the transform private: its setter also moves the broad-phase
    // proxies; new contacts are still only found by the next step.
    b.SetTransform(position, b.GetAngle());
}

std::int32_t fixtureGroup(const b2Fixture& f) {
    const FixtureData* d = fixtureData(&f);
    std::int32_t g = d ? d->groupID : CollisionGroups::ACTORS_ID;
    // A fixture marked INHERIT_ID on a body of group 3 collides as 3. The lookup happens at each
    // call, so a later setBodyGroup also changes such fixtures.
    if (g == CollisionGroups::INHERIT_ID) g = bodyGroup(*f.GetBody());
    return g;
}

}  // namespace quarvel
