#pragma once
// A contact's manifold in world coordinates. Only the first pointCount points
// are meaningful; a contact without points (a sensor) has no normal either.

#include <box2d/box2d.h>

#include <cstdint>

namespace quarvel {

struct WorldManifold {
    b2Vec2 normal{0, 0};
    b2Vec2 points[b2_maxManifoldPoints];
    float separations[b2_maxManifoldPoints] = {};
    std::int32_t pointCount = 0;

    WorldManifold() {
        for (auto& p : points) p.SetZero();
    }
    explicit WorldManifold(const b2Contact& contact) : WorldManifold() { initialize(contact); }

    void initialize(const b2Contact& contact);
};

}  // namespace quarvel
