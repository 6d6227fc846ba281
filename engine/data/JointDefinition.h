#pragma once
// A physics joint between two placed actors as a scene file describes it. The
// engine builds the Box2D joint from it: `type` is the joint's type number as
// the data has it (the older physics engine's numbering, see below); `actor1`
// and `actor2` are instance ids (-1 as actor2 of a hinge or sliding joint: the
// world's ground). Numbers are kept as stored; anchors are the engine's.

#include <cstdint>

#include <box2d/box2d.h>

#include "runtime/ClassInfo.h"

namespace quarvel {

class JointDefinition : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Type numbers of the data. A sliding joint is a line joint there (7) or a
    // prismatic one (2); both are built as Box2D prismatic joints, whose 7 would
    // be a wheel joint.
    static constexpr std::int32_t HINGE_JOINT = 1;      // revolute
    static constexpr std::int32_t PRISMATIC_JOINT = 2;  // sliding
    static constexpr std::int32_t STICK_JOINT = 3;      // distance
    static constexpr std::int32_t LINE_JOINT = 7;       // sliding
    enum class Kind { Unknown, Stick, Hinge, Sliding };
    static Kind kindOf(std::int32_t type);

    std::int32_t type = 0;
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
