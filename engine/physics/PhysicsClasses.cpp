/*
 * Makes the physics layer reachable from scripts by class name. Script calls arrive with handles,
 * which are resolved to live Box2D objects before being passed to the engine's single contact
 * listener and filter. The two local classes hold no state of their own, so the script objects are
 * just a way to reach those instances. registerPhysicsClasses triggers the definitions by asking
 * each class for its ClassInfo.
 */
#include "engine/physics/PhysicsClasses.h"

#include "engine/physics/ContactFilter.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsTypes.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

namespace {

// The listener and the filter by name: one instance each, standing for the
// engine's own (ContactListener::instance, ContactFilter::instance). Their
// callbacks take contact and fixture handles; a call with anything else, or
// with a handle whose contact or fixture is gone, does nothing and answers
// null.
class ListenerStatics : public runtime::Object {
    RUNTIME_CLASS()
};
class FilterStatics : public runtime::Object {
    RUNTIME_CLASS()
};

// Each T gets its own static, so the listener and the filter each have one script object, made on
// first request and returned again afterwards.
template <class T>
runtime::Dynamic theOne() {
    static const runtime::Ref<T> one = runtime::make<T>();
    return runtime::Dynamic(one);
}

// The fixture of a fixture handle; null (traced once by the handle when its
// fixture is gone) otherwise.
b2Fixture* liveFixture(const runtime::Dynamic& v) {
    // A value that is not a fixture handle gives null without a trace; only a handle whose fixture
    // has gone is reported.
    const runtime::Ref<FixtureRef> f = v.as<FixtureRef>();
    if (!f) return nullptr;
    b2Fixture* fixture = f->get();
    if (!fixture) f->gone("fixture");
    return fixture;
}

}  // namespace

const runtime::ClassInfo& ListenerStatics::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ListenerStatics>(
        "box2D.dynamics.B2ContactListener", &Object::staticClass(), [](runtime::ClassBuilder<ListenerStatics>& b) {
            // Builds a script method from a listener member function, so begin and end share the
            // same handle checks. The inner lambda captures the member pointer by value because it
            // outlives this call.
            auto contactCall = [](void (ContactListener::*call)(b2Contact*)) {
                return [call](ListenerStatics&, runtime::Args a) -> runtime::Dynamic {
                    const runtime::Ref<ContactRef> c = runtime::arg(a, 0).as<ContactRef>();
                    if (!c) return {};
                    b2Contact* contact = c->get();
                    if (!contact) return c->gone("contact");
                    (ContactListener::instance().*call)(contact);
                    return {};
                };
            };
            // These reach the same functions as Box2D's own callbacks. A script beginning a
            // contact that is already live, or ending one that is not, therefore changes nothing.
            b.method("beginContact", 1, contactCall(&ContactListener::beginContact))
                .method("endContact", 1, contactCall(&ContactListener::endContact))
                .method("preSolve", 2, [](ListenerStatics&, runtime::Args) { return runtime::Dynamic(); })
                .method("postSolve", 2, [](ListenerStatics&, runtime::Args) { return runtime::Dynamic(); })
                .staticValue("KEY_LOCK", [] { return runtime::Dynamic(ContactListener::instance().keyLock()); })
                .staticValue("b2_defaultListener", &theOne<ListenerStatics>);
        });
    return info;
}

const runtime::ClassInfo& FilterStatics::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<FilterStatics>(
        "box2D.dynamics.B2ContactFilter", &Object::staticClass(), [](runtime::ClassBuilder<FilterStatics>& b) {
            b.method("shouldCollide", 2,
                     [](FilterStatics&, runtime::Args a) -> runtime::Dynamic {
                         b2Fixture* fa = liveFixture(runtime::arg(a, 0));
                         // The second handle is resolved only if the first is live, so one call
                         // reports at most one missing fixture. Testing fb alone then covers both.
                         b2Fixture* fb = fa ? liveFixture(runtime::arg(a, 1)) : nullptr;
                         if (!fb) return {};
                         return runtime::Dynamic(ContactFilter::instance().ShouldCollide(fa, fb));
                     })
                // A null user data hits every fixture; otherwise it is the query's fixture.
                .method("rayCollide", 2,
                        [](FilterStatics&, runtime::Args a) -> runtime::Dynamic {
                            // The target fixture is checked before the query, so even a query with
                            // null user data answers null when the target is gone.
                            b2Fixture* fixture = liveFixture(runtime::arg(a, 1));
                            if (!fixture) return {};
                            // This must be tested before liveFixture, which returns null both for
                            // a null value and for a dead handle. Here the first means hit
                            // everything and the second means no answer.
                            if (runtime::arg(a, 0).isNull()) return runtime::Dynamic(true);
                            b2Fixture* query = liveFixture(runtime::arg(a, 0));
                            if (!query) return {};
                            return runtime::Dynamic(ContactFilter::instance().rayCollide(query, fixture));
                        })
                .staticValue("b2_defaultFilter", &theOne<FilterStatics>);
        });
    return info;
}

// Asking for the ClassInfo is what runs a definition. The listener and filter classes sit in this
// file's unnamed namespace, so other source files cannot name them to do it themselves.
void registerPhysicsClasses() {
    WorldRef::staticClass();
    BodyRef::staticClass();
    FixtureRef::staticClass();
    ContactRef::staticClass();
    BodyDefRef::staticClass();
    DebugDrawRef::staticClass();
    ShapeRef::staticClass();
    PolygonShapeRef::staticClass();
    CircleShapeRef::staticClass();
    ListenerStatics::staticClass();
    FilterStatics::staticClass();
}

}  // namespace quarvel
