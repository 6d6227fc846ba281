/*
 * Sorts a joint's stored type number into the kind of joint to build, and registers the
 * description's fields and type constants so that they can be reached by name. The two halves meet
 * in `type`: by name it stays the raw number, while kindOf() works out the kind on request and
 * stores nothing.
 */
#include "engine/data/JointDefinition.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

JointDefinition::Kind JointDefinition::kindOf(std::int32_t type) {
    switch (type) {
        case STICK_JOINT: return Kind::Stick;
        case HINGE_JOINT: return Kind::Hinge;
        // Both sliding numbers share one result, so 2 and 7 cannot be told apart from the Kind;
        // `type` still holds which one it was.
        case PRISMATIC_JOINT:
        case LINE_JOINT: return Kind::Sliding;
        // Covers the 0 of a freshly made definition as well as numbers such as 5.
        default: return Kind::Unknown;
    }
}

const runtime::ClassInfo& JointDefinition::staticClass() {
    using B = runtime::ClassBuilder<JointDefinition>;
    using J = JointDefinition;
    static const runtime::ClassInfo& info = runtime::define<JointDefinition>(
        "com.quarvel.models.scene.JointDefinition", &Object::staticClass(), [](B& b) {
            // Without arguments a new object keeps its member defaults, among them the axis (1,
            // 0), until fields are set.
            b.constructor<>()
                .staticValue("HINGE_JOINT", [] { return runtime::Dynamic(HINGE_JOINT); })
                .staticValue("PRISMATIC_JOINT", [] { return runtime::Dynamic(PRISMATIC_JOINT); })
                .staticValue("STICK_JOINT", [] { return runtime::Dynamic(STICK_JOINT); })
                .staticValue("LINE_JOINT", [] { return runtime::Dynamic(LINE_JOINT); })
                .field("type", &J::type)
                .field("ID", &J::ID)
                .field("actor1", &J::actor1)
                .field("actor2", &J::actor2)
                .field("collideConnected", &J::collideConnected)
                .field("dampingRatio", &J::dampingRatio)
                .field("frequencyHz", &J::frequencyHz)
                .field("enableLimit", &J::enableLimit)
                .field("enableMotor", &J::enableMotor)
                .field("lowerAngle", &J::lowerAngle)
                .field("upperAngle", &J::upperAngle)
                .field("maxMotorTorque", &J::maxMotorTorque)
                .field("lowerTranslation", &J::lowerTranslation)
                .field("upperTranslation", &J::upperTranslation)
                .field("maxMotorForce", &J::maxMotorForce)
                .field("motorSpeed", &J::motorSpeed)
                .field("localAxisAX", &J::localAxisAX)
                .field("localAxisAY", &J::localAxisAY);
        });
    return info;
}

}  // namespace quarvel
