/*
 * Calls staticClass on the collision classes one after another, so that their class records are
 * set up from a single place.
 */
#include "engine/models/collision/CollisionClasses.h"

#include "engine/models/collision/Collision.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/collision/Pixelmask.h"
#include "platform/geom/GeomClasses.h"

namespace quarvel {

void registerCollisionClasses() {
    // The geometry classes are registered first, before the collision classes.
    platform::registerGeomClasses();
    CollisionPoint::staticClass();
    Collision::staticClass();
    Mask::staticClass();
    Hitbox::staticClass();
    Grid::staticClass();
    Masklist::staticClass();
    Pixelmask::staticClass();
    CollisionInfo::staticClass();
}

}  // namespace quarvel
