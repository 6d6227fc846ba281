// The by-name tables of AnimationShape and Animation.
#include "engine/data/Animation.h"

#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::intList;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The table offers a read-only view of the fixture settings, with no setters and no constructor
// entry.
const runtime::ClassInfo& AnimationShape::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<AnimationShape>(
        "com.quarvel.models.actor.AnimationShape", &runtime::Object::staticClass(),
        [](runtime::ClassBuilder<AnimationShape>& b) {
            // Each getter reads def at the time of the call, so later changes to def show up. The
            // float values are widened to double for the dynamic value.
            b.computedField("groupID", [](AnimationShape& s) { return Dynamic(s.def.groupID); })
                .computedField("isSensor", [](AnimationShape& s) { return Dynamic(s.def.isSensor); })
                .computedField("density", [](AnimationShape& s) { return Dynamic(static_cast<double>(s.def.density)); })
                .computedField("friction", [](AnimationShape& s) { return Dynamic(static_cast<double>(s.def.friction)); })
                .computedField("restitution",
                               [](AnimationShape& s) { return Dynamic(static_cast<double>(s.def.restitution)); });
        });
    return info;
}

// Built once on the first call. Plain members are exposed directly, while the standard containers
// need getters that convert them to runtime containers.
const runtime::ClassInfo& Animation::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<Animation>(
        "com.quarvel.models.actor.Animation", &runtime::Object::staticClass(), [](runtime::ClassBuilder<Animation>& b) {
            // There is no constructor entry, so the table itself gives no way to create an
            // Animation by name.
            b.field("animID", &Animation::animID)
                .field("animName", &Animation::animName)
                .field("parentID", &Animation::parentID)
                .computedField("simpleShapes",
                               [](Animation& a) {
                                   // Each read builds a new map, so adding or removing keys in it
                                   // does not alter simpleShapes. The shapes inside are the same
                                   // objects, so changes to them are shared.
                                   auto m = make<runtime::IntMap>();
                                   for (const auto& [k, v] : a.simpleShapes) m->set(k, Dynamic(v));
                                   return Dynamic(m);
                               })
                .computedField("physicsShapes",
                               [](Animation& a) {
                                   // As with simpleShapes, the map is a copy and the
                                   // AnimationShape objects are shared.
                                   auto m = make<runtime::IntMap>();
                                   for (const auto& [k, v] : a.physicsShapes) m->set(k, Dynamic(v));
                                   return Dynamic(m);
                               })
                .field("looping", &Animation::looping)
                .field("sync", &Animation::sync)
                .computedField(
                    "durations", [](Animation& a) { return intList(a.durations); },
                    [](Animation& a, const Dynamic& v) {
                        // Clearing comes first, so a value that is not an array leaves no
                        // durations, and update then treats each frame as lasting 0. The setter
                        // does not compare the new length with frameCount.
                        a.durations.clear();
                        if (Ref<runtime::Array> list = v.asArray())
                            for (const Dynamic& d : list->items) a.durations.push_back(d.toInt());
                    })
                .field("imgData", &Animation::imgData)
                .field("imgWidth", &Animation::imgWidth)
                .field("imgHeight", &Animation::imgHeight)
                .field("frameCount", &Animation::frameCount)
                .field("framesAcross", &Animation::framesAcross)
                .field("framesDown", &Animation::framesDown)
                .field("originX", &Animation::originX)
                .field("originY", &Animation::originY)
                .field("sharedTimer", &Animation::sharedTimer)
                .field("sharedFrameIndex", &Animation::sharedFrameIndex)
                .method("loadGraphics", &Animation::loadGraphics)
                .method("unloadGraphics", &Animation::unloadGraphics)
                .method("update", &Animation::update)
                .staticFunction("updateAll", &Animation::updateAll)
                .staticValue(
                    "allAnimations",
                    [] {
                        // The array is a snapshot in list order. Pushing to it registers nothing;
                        // the changed array has to be assigned back to allAnimations.
                        auto a = make<runtime::Array>();
                        for (const auto& x : Animation::allAnimations) a->push(Dynamic(x));
                        return Dynamic(a);
                    },
                    [](const Dynamic& v) {
                        // Assignment replaces the whole list and drops its references, so an
                        // animation held nowhere else is released. A value that is not an array
                        // leaves the list empty, and elements that are not animations are skipped.
                        // Order and duplicates are kept, so an animation listed twice is stepped
                        // twice by each updateAll. Looping and frame count are not tested here,
                        // unlike in the constructor.
                        Animation::allAnimations.clear();
                        if (Ref<runtime::Array> list = v.asArray())
                            for (const Dynamic& d : list->items)
                                if (Ref<Animation> x = d.as<Animation>()) Animation::allAnimations.push_back(x);
                    });
        });
    // Writing looping or frameCount by name does not add the animation to allAnimations or remove
    // it, since registration happens in the constructor.
    return info;
}

}  // namespace quarvel
