/*
 * Converts a contact's manifold to world coordinates, starting from zeros so that a reused object
 * keeps nothing of an earlier contact.
 */
#include "engine/physics/WorldManifold.h"

namespace quarvel {

void WorldManifold::initialize(const b2Contact& contact) {
    normal.SetZero();
    for (std::int32_t i = 0; i < b2_maxManifoldPoints; ++i) {
        points[i].SetZero();
        separations[i] = 0;
    }
    const b2Manifold* m = contact.GetManifold();
    pointCount = m->pointCount;
    // Box2D computes nothing for an empty manifold, so the zeros stay.
    if (pointCount == 0) return;
    b2WorldManifold wm;
    contact.GetWorldManifold(&wm);
    normal = wm.normal;
    for (std::int32_t i = 0; i < pointCount; ++i) {
        points[i] = wm.points[i];
        separations[i] = wm.separations[i];
    }
}

}  // namespace quarvel
