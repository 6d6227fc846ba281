// The by-name tables of CollisionPoint and Collision.
#include "engine/collision/Collision.h"

#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Mask.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

// The function-local static makes define run once, on the first call; later calls return the same
// description.
const runtime::ClassInfo& CollisionPoint::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<CollisionPoint>(
        "com.quarvel.models.actor.CollisionPoint", &Object::staticClass(), [](runtime::ClassBuilder<CollisionPoint>& b) {
            // Arguments are taken in the order x, y, normalX, normalY, matching the C++
            // constructor.
            b.constructor<double, double, double, double>()
                .field("x", &CollisionPoint::x)
                .field("y", &CollisionPoint::y)
                .field("normalX", &CollisionPoint::normalX)
                .field("normalY", &CollisionPoint::normalY);
        });
    return info;
}

// Describes Collision by name in three ways: plain members are bound by member pointer, the raw
// actor pointers go through computed fields that convert them, and the pool functions are bound as
// statics. A field added to the class stays unknown to by-name access until it is also listed
// here.
const runtime::ClassInfo& Collision::staticClass() {
    using B = runtime::ClassBuilder<Collision>;
    static const runtime::ClassInfo& info =
        runtime::define<Collision>("com.quarvel.models.actor.Collision", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("thisFromTop", &Collision::thisFromTop)
                .field("thisFromLeft", &Collision::thisFromLeft)
                .field("thisFromBottom", &Collision::thisFromBottom)
                .field("thisFromRight", &Collision::thisFromRight)
                .field("thisCollidedWithActor", &Collision::thisCollidedWithActor)
                .field("thisCollidedWithTile", &Collision::thisCollidedWithTile)
                .field("thisCollidedWithSensor", &Collision::thisCollidedWithSensor)
                .field("thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain)
                .field("otherFromTop", &Collision::otherFromTop)
                .field("otherFromLeft", &Collision::otherFromLeft)
                .field("otherFromBottom", &Collision::otherFromBottom)
                .field("otherFromRight", &Collision::otherFromRight)
                .field("otherCollidedWithActor", &Collision::otherCollidedWithActor)
                .field("otherCollidedWithTile", &Collision::otherCollidedWithTile)
                .field("otherCollidedWithSensor", &Collision::otherCollidedWithSensor)
                .field("otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain)
                .field("points", &Collision::points);
            // Builds the getter and setter for one raw owner pointer. Both capture ptr by value,
            // because they are kept after this helper returns and a reference to its parameter
            // would dangle; b is captured by reference only because the helper is used solely
            // inside this description. Reading gives null when there is no owner, and writing null
            // or an object that is no CollisionOwner stores null.
            auto actorField = [&b](const char* name, CollisionOwner* Collision::*ptr) {
                b.computedField(
                    name, [ptr](Collision& c) { return CollisionOwner::valueOf(c.*ptr); },
                    [ptr](Collision& c, const Dynamic& v) { c.*ptr = CollisionOwner::from(v); });
            };
            // A value written through these fields is stored as a bare pointer, so the record does
            // not keep the actor alive. The object must outlive its use here or be cleared from
            // the record first.
            actorField("thisActor", &Collision::thisActor);
            actorField("otherActor", &Collision::otherActor);
            // Fixtures are not by-name objects: they read as null.
            b.computedField("thisShape", [](Collision&) { return Dynamic(); });
            // Only a getter is given for the shapes, so no by-name write can reach the fixture
            // pointers.
            b.computedField("otherShape", [](Collision&) { return Dynamic(); });
            actorField("actorA", &Collision::actorA);
            actorField("actorB", &Collision::actorB);
            // These members need no conversion: masks, bounds and the linked record are held by
            // Ref, the rest are plain numbers and flags.
            b.field("maskA", &Collision::maskA)
                .field("maskB", &Collision::maskB)
                .field("groupA", &Collision::groupA)
                .field("groupB", &Collision::groupB)
                .field("bounds", &Collision::bounds)
                .field("useBounds", &Collision::useBounds)
                .field("remove", &Collision::remove)
                .field("solidCollision", &Collision::solidCollision)
                .field("linkedCollision", &Collision::linkedCollision)
                .method("clear", &Collision::clear)
                .method("switchData", &Collision::switchData, {}, runtime::CastMode::Lenient)
                .staticFunction("get", &Collision::get)
                .staticFunction("recycle", &Collision::recycle)
                .staticFunction("addResponse", &Collision::addResponse)
                .staticValue("recycledCollisions", [] {
                    // Each call builds a new array, so adding or removing entries in it leaves the
                    // pool as it was. The records inside are the pooled objects themselves, and
                    // changes to their fields do show in the pool.
                    auto a = runtime::make<runtime::Array>();
                    for (auto& c : recycledCollisions) a->items.emplace_back(c);
                    return Dynamic(a);
                });
        });
    return info;
}

}  // namespace quarvel
