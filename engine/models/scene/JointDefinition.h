#pragma once
// A physics joint between two placed actors as a scene file describes it. The
// engine builds the Box2D joint from it: `type` is Box2D's joint type (distance
// for a stick joint, revolute for a hinge, line for a sliding joint); `actor1`
// and `actor2` are instance ids (-1 as actor2 of a hinge or sliding joint: the
// world's ground). Numbers are kept as stored; anchors are the engine's.

#include <cstdint>

#include <box2d/box2d.h>

#include "runtime/ClassInfo.h"

namespace quarvel {

class JointDefinition : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Box2D 2.1's line joint, a wheel joint in Box2D 2.4.
    static constexpr std::int32_t LINE_JOINT = e_wheelJoint;

    std::int32_t type = e_unknownJoint;
    std::int32_t ID = 0;
    std::int32_t actor1 = 0;
    std::int32_t actor2 = 0;
    bool collideConnected = false;
    // Stick joints.
    double dampingRatio = 0;
    double frequencyHz = 0;
    // Hinge and sliding joints.
    bool enableLimit = false;
    bool enableMotor = false;
    double lowerAngle = 0;
    double upperAngle = 0;
    double maxMotorTorque = 0;
    double lowerTranslation = 0;
    double upperTranslation = 0;
    double maxMotorForce = 0;
    double motorSpeed = 0;
    double localAxisAX = 1;
    double localAxisAY = 0;
};

}  // namespace quarvel
