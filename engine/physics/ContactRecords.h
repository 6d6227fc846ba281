#pragma once
// Collision records made from physics contacts, for an owner's contact tables.

#include <box2d/box2d.h>

#include "engine/collision/Collision.h"

namespace quarvel {

class CollisionOwner;

// A fresh record of the contact seen from `self` (the owner of one of its
// fixtures): actors, shapes, kinds, then points and sides from the first
// pointCount manifold points, normals pointing from the other side toward
// `self`. Kinds do not depend on points; a contact without
// points (a sensor) gets none and no sides.
runtime::Ref<Collision> makeContactRecord(b2Contact& contact, CollisionOwner* self);
// Gives the record a new point list from the contact's current manifold; sides
// and kinds stay as they were made.
void refreshContactPoints(Collision& record, b2Contact& contact);

}  // namespace quarvel
