/*
 * Registers the region definition class with the script runtime, exposing its position, ids, name
 * and simple bounds as named fields and its shapes only as a count.
 */
#include "engine/models/scene/RegionDef.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& RegionDef::staticClass() {
    using B = runtime::ClassBuilder<RegionDef>;
    // The static is initialised on the first call alone, so the class is defined once and later
    // calls return the same ClassInfo.
    static const runtime::ClassInfo& info =
        runtime::define<RegionDef>("com.quarvel.models.scene.RegionDef", &Object::staticClass(), [](B& b) {
            // Shapes are Box2D values: scripts see how many there are.
            b.field("x", &RegionDef::x)
                .field("y", &RegionDef::y)
                .computedField("shapeCount",
                               [](RegionDef& r) { return runtime::Dynamic(static_cast<std::int32_t>(r.shapes.size())); })
                .field("ID", &RegionDef::ID)
                .field("name", &RegionDef::name)
                .field("shapeID", &RegionDef::shapeID)
                .field("simpleBounds", &RegionDef::simpleBounds);
        });
    return info;
}

}  // namespace quarvel
