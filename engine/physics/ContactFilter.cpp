/*
 * Answers Box2D's question whether two fixtures may touch by resolving each to a group and
 * comparing the groups. Ray queries share that path when they bring a fixture of their own.
 */
#include "engine/physics/ContactFilter.h"

#include "engine/collision/CollisionGroups.h"
#include "engine/physics/Body.h"

namespace quarvel {

bool ContactFilter::groupsCollide(std::int32_t a, std::int32_t b) {
    if (a == -1 || b == -1) return false;
    // This follows the -1 test, so -1 against a region is still false.
    if (a == CollisionGroups::REGION_ID || b == CollisionGroups::REGION_ID) return true;
    return CollisionGroups::current().matrix(a, b);
}

bool ContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    return groupsCollide(fixtureGroup(*fixtureA), fixtureGroup(*fixtureB));
}

bool ContactFilter::rayCollide(b2Fixture* queryFixture, b2Fixture* fixture) {
    // ShouldCollide dereferences both fixtures, so a missing query fixture must be answered first.
    if (!queryFixture) return true;
    return ShouldCollide(queryFixture, fixture);
}

ContactFilter& ContactFilter::instance() {
    // Never destroyed: worlds that outlive static destruction still reach it.
    static ContactFilter& filter = *new ContactFilter;
    return filter;
}

}  // namespace quarvel
