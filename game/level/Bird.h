#pragma once
// "Bird": a raven on its perch. A touch by a member of "Players" frightens
// it: a leap up to a random side, two hops zigzagging upwards, then a glide
// back to the perch over two seconds. Each fright counts towards the raven
// achievements.

#include <cstdint>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
class Group;
}

namespace scripts {

class Bird : public ActorBehavior<Bird> {
    RUNTIME_CLASS()
public:
    explicit Bird(runtime::Ref<quarvel::Actor> owner);
    static const auto& attributes();

    double x = 0;
    double y = 0;
    double xDirection = 0;
    runtime::Ref<quarvel::Group> playerGroup;
    runtime::Ref<quarvel::Group> birdGroup;
    bool isFlying = false;
    bool isLanding = false;

    void init() override;
    void update(double elapsed);
    void draw() {}
    void collide(const runtime::Ref<quarvel::Collision>& collision, const runtime::Dynamic& list);
    void flyUp(std::int32_t hop);
    void flyDown();
    void onUpdate(double elapsed, const runtime::Dynamic& list);
    void onDraw(const runtime::Dynamic&, double, double, const runtime::Dynamic&) {}
};

}  // namespace scripts
