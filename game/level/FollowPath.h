#pragma once
// "Follow Path": moves its actor along the points of "Coordinates" by setting
// its velocity every step, slowing within its speed's pixels of a point,
// pausing and turning there, and starting over at the end (PathMotion.h). A
// scene with an enabled "Game Debugger" gets the path drawn.

#include <cstdint>
#include <vector>

#include "game/support/GameScript.h"

namespace scripts {

class Design_54_54_FollowPath : public ActorBehavior<Design_54_54_FollowPath> {
    RUNTIME_CLASS()
public:
    static constexpr const char* kName = "Follow Path";

    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Ref<runtime::Array> _Coordinates = runtime::make<runtime::Array>();
    double _X = 0;
    double _Y = 0;
    runtime::Ref<runtime::Array> _XY = runtime::make<runtime::Array>();
    double _PreviousX = 0;
    double _PreviousY = 0;
    bool _First = false;
    bool _Loop = true;
    double _FirstX = 0;
    double _FirstY = 0;
    double _DistanceX = 0;
    double _DistanceY = 0;
    double _Distance = 0;
    double _Direction = 0;
    double _DefaultSpeed = 10.0;
    double _CurrentNode = 0;
    double _CurrentSpeed = 0;
    bool _JumptoStart = true;
    double _CurrentPause = 0;
    double _CurrentAngle = 0;
    bool _isPaused = false;
    bool _loopFromFirstPoint = true;
    double _StartPause = 0;
    // Not an attribute: the nodes whose speed was traced as giving no velocity.
    std::vector<std::int32_t> tracedSpeedNodes;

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
