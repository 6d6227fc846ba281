#include "engine/physics/PhysicsClasses.h"

#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsTypes.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

namespace {

// Name-only holders for the statics scripts read.
class BodyStatics : public runtime::Object {
    RUNTIME_CLASS()
};
class ListenerStatics : public runtime::Object {
    RUNTIME_CLASS()
};

const runtime::ClassInfo& BodyStatics::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<BodyStatics>(
        "box2D.dynamics.B2Body", &Object::staticClass(), [](runtime::ClassBuilder<BodyStatics>& b) {
            auto constant = [&b](const char* name, std::int32_t v) {
                b.staticValue(name, [v] { return runtime::Dynamic(v); });
            };
            constant("e_islandFlag", BodyFlags::e_islandFlag);
            constant("e_awakeFlag", BodyFlags::e_awakeFlag);
            constant("e_allowSleepFlag", BodyFlags::e_allowSleepFlag);
            constant("e_bulletFlag", BodyFlags::e_bulletFlag);
            constant("e_fixedRotationFlag", BodyFlags::e_fixedRotationFlag);
            constant("e_activeFlag", BodyFlags::e_activeFlag);
            constant("e_ignoreGravityFlag", BodyFlags::e_ignoreGravityFlag);
            constant("e_alwaysActiveFlag", BodyFlags::e_alwaysActiveFlag);
            constant("e_pausedFlag", BodyFlags::e_pausedFlag);
            constant("b2_staticBody", BodyFlags::b2_staticBody);
            constant("b2_kinematicBody", BodyFlags::b2_kinematicBody);
            constant("b2_dynamicBody", BodyFlags::b2_dynamicBody);
        });
    return info;
}

const runtime::ClassInfo& ListenerStatics::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ListenerStatics>(
        "box2D.dynamics.B2ContactListener", &Object::staticClass(), [](runtime::ClassBuilder<ListenerStatics>& b) {
            b.staticValue("KEY_LOCK", [] { return runtime::Dynamic(ContactListener::instance().keyLock()); });
        });
    return info;
}

}  // namespace

void registerPhysicsClasses() {
    BodyStatics::staticClass();
    ListenerStatics::staticClass();
}

}  // namespace quarvel
