#pragma once
// "Bird": a raven on its perch. A touch by a member of "Players" frightens
// it: a leap up to a random side, two hops zigzagging upwards, then a glide
// back to the perch over two seconds. Each fright counts towards the raven
// achievements.

#include <cstdint>

#include "game/level/Flight.h"

namespace scripts {

class Bird : public FlyerBehavior<Bird> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;

    void init() override;
    void update(double elapsed) override;
    void collide(const runtime::Ref<quarvel::Collision>& collision, const runtime::Dynamic& list) override;
    void flyUp(std::int32_t hop);
};

}  // namespace scripts
