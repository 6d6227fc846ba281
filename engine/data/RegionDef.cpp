#include "engine/data/RegionDef.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& RegionDef::staticClass() {
    using B = runtime::ClassBuilder<RegionDef>;
    static const runtime::ClassInfo& info =
        runtime::define<RegionDef>("com.quarvel.models.scene.RegionDef", &Object::staticClass(), [](B& b) {
            // Shapes are Box2D values: by name a region is made without any, and
            // scripts see how many there are.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 const runtime::Dynamic& shapeID = runtime::arg(a, 5);
                 return runtime::make<RegionDef>(std::vector<RegionShape>{}, runtime::arg(a, 1).toInt(),
                                                 runtime::arg(a, 2).toString(), runtime::arg(a, 3).toFloat(),
                                                 runtime::arg(a, 4).toFloat(), shapeID.isNull() ? 0 : shapeID.toInt(),
                                                 runtime::arg(a, 6).as<platform::Rectangle>());
             })
                .field("x", &RegionDef::x)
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
