/*
 * Calls staticClass on the collision records and masks, after registering the geometry classes, so
 * that their by-name descriptions get defined; the descriptions returned are not needed here.
 */
#include "engine/collision/CollisionClasses.h"

#include "engine/collision/Collision.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Masklist.h"
#include "engine/collision/Pixelmask.h"
#include "platform/geom/GeomClasses.h"

namespace quarvel {

void registerCollisionClasses() {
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
