#pragma once
// "Follow Path": moves its actor along the points of "Coordinates" by setting
// its velocity every step, slowing within its speed's pixels of a point,
// pausing and turning there, and starting over at the end (PathMotion.h). A
// scene with an enabled "Game Debugger" gets the path drawn.

#include "game/level/PathMotion.h"
#include "game/support/GameScript.h"

namespace scripts {

class Design_54_54_FollowPath : public ActorBehavior<Design_54_54_FollowPath>, public path::Fields {
    RUNTIME_CLASS()
public:
    static constexpr const char* kName = "Follow Path";

    using GameScript::GameScript;
    static const auto& attributes();

    void init() override;
    void _customBlock_UpdateCurrentNode();
    void step();
    void draw(const runtime::Dynamic& g);

    // The step's hooks.
    void place(double x, double y);
    void travelling() {}
    void arrived() {}
};

}  // namespace scripts
