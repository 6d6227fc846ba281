#pragma once
// Bare 16 x 16 actors for tests without a scene: a hitbox colliding with
// group 1, placed with its origin at (x, y), entered in group 0's list.

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Hitbox.h"

namespace actortest {

inline runtime::Ref<quarvel::Actor> simpleActor(quarvel::Engine& engine, std::vector<runtime::Ref<quarvel::Actor>>& made,
                                                std::int32_t mode, double x, double y) {
    auto a = runtime::make<quarvel::Actor>();
    a->physicsMode = mode;
    a->cacheWidth = a->cacheHeight = 16;
    auto hb = runtime::make<quarvel::Hitbox>(16, 16, 0, 0, true, 0);
    hb->collideTypes = {1};
    a->HITBOX = hb;
    a->set_shape(hb);
    a->resetReal(x, y);
    a->groupsToCollideWith = runtime::make<runtime::Array>();
    a->groupsToCollideWith->push(runtime::Dynamic(1));
    static_cast<quarvel::Group&>(*engine.groups[0]).addChild(runtime::Dynamic(a));
    made.push_back(a);
    return a;
}

}  // namespace actortest
