#pragma once
// "Platform": a moving platform. At start its path, given in tiles relative to
// the previous node ("CoordinatesTiles", or "xlist"/"ylist" with their speed
// and pause lists), becomes a list of nodes in pixels starting at the
// platform's own position; then it steers along them like "Follow Path"
// (PathMotion.h), showing "running" while it travels and "idle" on a node. A
// player standing on it rides along by taking over its velocity.

#include <string>

#include "game/level/PathMotion.h"
#include "game/support/GameScript.h"

namespace scripts {

class Design_103_103_Platform : public ActorBehavior<Design_103_103_Platform>, public path::Fields {
    RUNTIME_CLASS()
public:
    static constexpr const char* kName = "Platform";

    using GameScript::GameScript;
    static const auto& attributes();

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
