/*
 * Registers the region description for use by name and adapts its shape list in both directions.
 * Going in, through the factory or the `shapes` setter, handles pass through shapesIn() and become
 * shapes the region owns. Coming out, `shapes` and `shape` give views that look into that list by
 * index, so replacing the list changes what views handed out earlier find.
 */
#include "engine/data/RegionDef.h"

#include "engine/data/ShapeViews.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& RegionDef::staticClass() {
    using B = runtime::ClassBuilder<RegionDef>;
    static const runtime::ClassInfo& info =
        runtime::define<RegionDef>("com.quarvel.models.scene.RegionDef", &Object::staticClass(), [](B& b) {
            // By name the shapes are views of the list (a list of shape handles
            // sets it, and the constructor takes one); shapeCount counts them.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 // A null shape id is tested before toInt() and becomes 0, the constructor's own
                 // default.
                 const runtime::Dynamic& shapeID = runtime::arg(a, 5);
                 // The argument order is shapes, ID, name, x, y, shapeID, simpleBounds, as in the
                 // C++ constructor.
                 return runtime::make<RegionDef>(shapesIn(runtime::arg(a, 0)), runtime::arg(a, 1).toInt(),
                                                 runtime::arg(a, 2).toString(), runtime::arg(a, 3).toFloat(),
                                                 runtime::arg(a, 4).toFloat(), shapeID.isNull() ? 0 : shapeID.toInt(),
                                                 runtime::arg(a, 6).as<platform::Rectangle>());
             })
                .field("x", &RegionDef::x)
                .field("y", &RegionDef::y)
                .computedField("shapes", shapesField<RegionDef>,
                               [](RegionDef& r, const runtime::Dynamic& v) { r.shapes = shapesIn(v); })
                .computedField("shape", firstShapeField<RegionDef>)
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
