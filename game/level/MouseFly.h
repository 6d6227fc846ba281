#pragma once
// "MouseFly": a small creature resting under a ceiling. A touch by a member of
// "Players" sends it fluttering: a drop, two to four zigzag legs, then back to
// its resting place over two seconds. Decoration only.

#include <cstdint>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
class Group;
}

namespace scripts {

class MouseFly : public ActorBehavior<MouseFly> {
    RUNTIME_CLASS()
public:
    explicit MouseFly(runtime::Ref<quarvel::Actor> owner);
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
    void flyUp(std::int32_t legsLeft);
    void flyDown();
    void onUpdate(double elapsed, const runtime::Dynamic& list);
    void onDraw(const runtime::Dynamic&, double, double, const runtime::Dynamic&) {}
};

}  // namespace scripts
