#include "engine/physics/PhysicsClasses.h"

#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsTypes.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

namespace {

// The listener and the filter by name: one instance each, standing for the
// engine's own (ContactListener::instance, ContactFilter::instance). Their
// callbacks take Box2D contacts and fixtures, which no script holds; the two
// that do nothing answer by name.
class ListenerStatics : public runtime::Object {
    RUNTIME_CLASS()
};
class FilterStatics : public runtime::Object {
    RUNTIME_CLASS()
};

template <class T>
runtime::Dynamic theOne() {
    static const runtime::Ref<T> one = runtime::make<T>();
    return runtime::Dynamic(one);
}

}  // namespace

const runtime::ClassInfo& BodyRef::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<BodyRef>(
        "box2D.dynamics.B2Body", &Object::staticClass(), [](runtime::ClassBuilder<BodyRef>& b) {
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
            b.method("preSolve", 2, [](ListenerStatics&, runtime::Args) { return runtime::Dynamic(); })
                .method("postSolve", 2, [](ListenerStatics&, runtime::Args) { return runtime::Dynamic(); })
                .staticValue("KEY_LOCK", [] { return runtime::Dynamic(ContactListener::instance().keyLock()); })
                .staticValue("b2_defaultListener", &theOne<ListenerStatics>);
        });
    return info;
}

const runtime::ClassInfo& FilterStatics::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<FilterStatics>(
        "box2D.dynamics.B2ContactFilter", &Object::staticClass(), [](runtime::ClassBuilder<FilterStatics>& b) {
            b.staticValue("b2_defaultFilter", &theOne<FilterStatics>);
        });
    return info;
}

void registerPhysicsClasses() {
    BodyRef::staticClass();
    ListenerStatics::staticClass();
    FilterStatics::staticClass();
}

}  // namespace quarvel
