#pragma once
// Decides by group ids and the game's collision matrix whether two fixtures
// collide; Box2D's category and mask bits play no part.

#include <box2d/box2d.h>

#include <cstdint>

namespace quarvel {

class ContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    // Groups -1 never collide (tested first), -2 (regions) always, the rest by
    // the matrix.
    static bool groupsCollide(std::int32_t a, std::int32_t b);
    // A ray query with a fixture of its own tests it as a contact would; a query
    // without one hits every fixture.
    bool rayCollide(b2Fixture* queryFixture, b2Fixture* fixture);

    static ContactFilter& instance();
};

}  // namespace quarvel
