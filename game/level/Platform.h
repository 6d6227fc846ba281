#pragma once
// "Platform": a moving platform. At start its path, given in tiles relative to
// the previous node ("CoordinatesTiles", or "xlist"/"ylist" with their speed
// and pause lists), becomes a list of node texts in pixels starting at the
// platform's own position; then it steers along them like "Follow Path"
// (PathMotion.h), showing "running" while it travels and "idle" on a node. A
// player standing on it rides along by taking over its velocity.

#include <cstdint>
#include <string>
#include <vector>

#include "game/support/GameScript.h"

namespace scripts {

class Design_103_103_Platform : public ActorBehavior<Design_103_103_Platform> {
    RUNTIME_CLASS()
public:
    static constexpr const char* kName = "Platform";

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
    runtime::Ref<runtime::Array> _CoordinatesTiles = runtime::make<runtime::Array>(std::initializer_list<runtime::Dynamic>{"5,0"});
    std::string _listValue;
    double _tempX = 0;
    double _tempY = 0;
    double _DefaultPause = 0;
    double _tileWidth = 32.0;
    double _tileHeight = 32.0;
    std::string _xlist;
    std::string _ylist;
    std::string _speedlist;
    std::string _pauselist;

    void init() override;
    void _customBlock_InitPlatformCoordinates();
    void _customBlock_AddFullNode(double x, double y, double speed, double pause);
    void _customBlock_UpdateCurrentNode();
    void step();

    // The step's hooks.
    void place(double x, double y);
    void travelling();
    void arrived();
};

// "MovingPlatform": marks an actor as a moving platform; it does nothing.
class Design_101_101_MovingPlatform : public ActorBehavior<Design_101_101_MovingPlatform> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();
};

}  // namespace scripts
