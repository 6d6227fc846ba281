#pragma once
// "MouseFly": a small creature resting under a ceiling. A touch by a member of
// "Players" sends it fluttering: a drop, two to four zigzag legs, then back to
// its resting place over two seconds. Decoration only.

#include <cstdint>

#include "game/level/Flight.h"

namespace scripts {

class MouseFly : public FlyerBehavior<MouseFly> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;

    void init() override;
    void update(double elapsed) override;
    void collide(const runtime::Ref<quarvel::Collision>& collision, const runtime::Dynamic& list) override;
    void flyUp(std::int32_t legsLeft);
};

}  // namespace scripts
