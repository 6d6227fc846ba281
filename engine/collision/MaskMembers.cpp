// The by-name tables of Mask and CollisionInfo.
#include "engine/collision/Mask.h"

#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Masklist.h"
#include "runtime/ClassBuilder.h"
#include "runtime/LiveTable.h"

namespace quarvel {

// Defined once, on the first call. The list, lastCheckedMask and _class entries are given a getter
// alone, so the links that the collision code maintains are readable by name but have no setter
// here.
const runtime::ClassInfo& Mask::staticClass() {
    using B = runtime::ClassBuilder<Mask>;
    static const runtime::ClassInfo& info =
        runtime::define<Mask>("com.quarvel.models.collision.Mask", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .computedField(
                    "parent", [](Mask& m) { return CollisionOwner::valueOf(m.parent); },
                    [](Mask& m, const runtime::Dynamic& v) {
                        // Goes through assignTo instead of storing the pointer, so that a subclass
                        // can hand the parent on to its members and update runs. A value that is
                        // not an object, or an object that is not a CollisionOwner, detaches the
                        // mask by assigning null.
                        m.assignTo(v.isObject() ? dynamic_cast<CollisionOwner*>(v.objectValue().get()) : nullptr);
                    })
                .field("groupID", &Mask::groupID)
                .computedField("list", [](Mask& m) { return runtime::Dynamic(m.list); })
                .field("lastBounds", &Mask::lastBounds)
                .computedField("lastCheckedMask", [](Mask& m) { return runtime::Dynamic(m.lastCheckedMask); })
                .field("lastColID", &Mask::lastColID)
                .field("solid", &Mask::solid)
                .computedField("_class", [](Mask& m) { return runtime::Dynamic(m.maskClass()); })
                .method("collide", 1,
                        [](Mask& m, runtime::Args a) {
                            // An argument that is not a mask answers false before collide is
                            // entered. The error for a mask without a parent can therefore arise
                            // only when a mask was passed.
                            auto o = runtime::arg(a, 0).as<Mask>();
                            return runtime::Dynamic(o ? m.collide(*o) : false);
                        })
                .method("collideMask", 1,
                        [](Mask& m, runtime::Args a) { return collideByName(m, &Mask::collideMask, runtime::arg(a, 0)); })
                .method("collideMasklist", 1,
                        [](Mask& m, runtime::Args a) {
                            // The argument has to convert to Masklist, which needs the complete
                            // class and so the include above. A single mask passed here answers
                            // false and is not treated as a list of one.
                            return collideByName(m, &Mask::collideMasklist, runtime::arg(a, 0));
                        })
                .method("assignTo", 1,
                        [](Mask& m, runtime::Args a) {
                            // Same conversion as the parent setter: anything that is not a
                            // CollisionOwner clears the parent.
                            const runtime::Dynamic& v = runtime::arg(a, 0);
                            // The dynamic_cast needs CollisionOwner as a complete type; the
                            // forward declaration in Mask.h would not be enough.
                            m.assignTo(v.isObject() ? dynamic_cast<CollisionOwner*>(v.objectValue().get()) : nullptr);
                            return runtime::Dynamic();
                        })
                .method("debugDraw", &Mask::debugDraw)
                .method("update", &Mask::update)
                .method("projectMask", 3, [](Mask& m, runtime::Args a) {
                    // The projection is written into the given record; none given, nothing to write.
                    if (auto info = runtime::arg(a, 2).as<CollisionInfo>())
                        m.projectMask(runtime::arg(a, 0).toFloat(), runtime::arg(a, 1).toFloat(), *info);
                    // The result is empty even when a projection was made; callers read min and
                    // max from the record they passed as the third argument.
                    return runtime::Dynamic();
                });
        });
    return info;
}

// The table of the projection record, defined on the first call like that of Mask. The pool
// functions are registered as static functions, so they are called on the class and need no
// instance.
const runtime::ClassInfo& CollisionInfo::staticClass() {
    using B = runtime::ClassBuilder<CollisionInfo>;
    static const runtime::ClassInfo& info =
        runtime::define<CollisionInfo>("com.quarvel.models.collision.CollisionInfo", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("max", &CollisionInfo::max)
                .field("min", &CollisionInfo::min)
                .field("maskA", &CollisionInfo::maskA)
                .field("maskB", &CollisionInfo::maskB)
                .field("solidCollision", &CollisionInfo::solidCollision)
                .method("reset", &CollisionInfo::reset)
                .staticFunction("getCollisionInfo", &CollisionInfo::getCollisionInfo)
                .staticFunction("recycle", &CollisionInfo::recycle)
                // The pool as a live view (filled and emptied by recycle and getCollisionInfo).
                .staticValue("infoArray", [] {
                    // The view asks for the vector's address on each access and wraps its records
                    // without copying the list, so it shows the pool as it stands at that moment.
                    return runtime::Dynamic(runtime::liveList<std::vector<runtime::Ref<CollisionInfo>>>(
                        [] { return &CollisionInfo::infoArray; },
                        [](const runtime::Ref<CollisionInfo>& c) { return runtime::Dynamic(c); }));
                });
        });
    return info;
}

}  // namespace quarvel
