#pragma once
// The engine's operations on bodies: group, flags, box, friction and bounciness.

#include "engine/physics/PhysicsTypes.h"

namespace quarvel {

// Box2D's state bits and the engine's own, in the engine's flag values.
std::uint32_t bodyFlags(const b2Body& body);
std::int32_t bodyGroup(const b2Body& body);
void setBodyGroup(b2Body& body, std::int32_t groupID);

// Sets every fixture's friction and re-mixes it on the body's contacts.
void setFriction(b2Body& body, float friction);
// Sets every fixture's restitution and re-mixes it on the body's contacts.
void setBounciness(b2Body& body, float bounciness);

void setPaused(b2Body& body, bool paused);
bool isPaused(const b2Body& body);
void setIgnoreGravity(b2Body& body, bool ignore);
bool isIgnoringGravity(const b2Body& body);
void setAlwaysActive(b2Body& body, bool always);
bool isAlwaysActive(const b2Body& body);

// The owner's box relative to the body position, in physics units.
void setBodyBox(b2Body& body, b2Vec2 origin, b2Vec2 size);

// Moves the body keeping its angle; does nothing while the world is locked.
void setPositionFast(b2Body& body, b2Vec2 position);

// The group a fixture collides as: its own, or its body's for INHERIT_ID.
std::int32_t fixtureGroup(const b2Fixture& fixture);

}  // namespace quarvel
