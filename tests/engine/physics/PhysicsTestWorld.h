#pragma once
// A physics world with helpers for boxes owned by test owners.

#include <memory>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/collision/TestOwner.h"

namespace quarvel::test {

struct Box {
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    runtime::Ref<TestOwner> owner;
};

class PhysicsTestWorld {
public:
    explicit PhysicsTestWorld(b2Vec2 gravity = {0, 10}) : world(gravity) {}

    // A box of half size hx, hy centred at (x, y), with its owner box set.
    Box box(b2BodyType type, float x, float y, float hx, float hy, std::int32_t group = 3, bool sensor = false) {
        Box out;
        out.owner = runtime::make<TestOwner>(0, 0, 0, 0, group);
        BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        def.groupID = group;
        def.owner = out.owner.get();
        out.body = world.createBody(def);
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy);
        FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.isSensor = sensor;
        fd.groupID = group;
        fd.owner = out.owner.get();
        out.fixture = world.createFixture(*out.body, fd);
        setBodyBox(*out.body, {-hx, -hy}, {2 * hx, 2 * hy});
        return out;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(0.01f, 3, 3);
    }

    PhysicsWorld world;
};

}  // namespace quarvel::test
