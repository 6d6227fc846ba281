/*
 * Gives the runtime by-name access to a terrain region: a factory that builds one from loosely
 * typed arguments, and fields that convert its shape list in both directions. The shape list is
 * the single source: the first shape and the count are computed from it at each read.
 */
#include "engine/data/TerrainDef.h"

#include "engine/data/ShapeViews.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& TerrainDef::staticClass() {
    using B = runtime::ClassBuilder<TerrainDef>;
    static const runtime::ClassInfo& info =
        runtime::define<TerrainDef>("com.quarvel.models.scene.TerrainDef", &Object::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 // The argument order is shapes, ID, name, x, y, groupID, fillColor, which is not
                 // the order of the fields below. All seven are passed, so the constructor's own
                 // defaults for the last two are not used here.
                 return runtime::make<TerrainDef>(shapesIn(runtime::arg(a, 0)), runtime::arg(a, 1).toInt(),
                                                  runtime::arg(a, 2).toString(), runtime::arg(a, 3).toFloat(),
                                                  runtime::arg(a, 4).toFloat(), runtime::arg(a, 5).toInt(),
                                                  runtime::arg(a, 6).toInt());
             })
                .field("x", &TerrainDef::x)
                .field("y", &TerrainDef::y)
                .computedField("shapes", shapesField<TerrainDef>,
                               [](TerrainDef& t, const runtime::Dynamic& v) { t.shapes = shapesIn(v); })
                .computedField("shape", firstShapeField<TerrainDef>)
                .computedField("shapeCount",
                               [](TerrainDef& t) { return runtime::Dynamic(static_cast<std::int32_t>(t.shapes.size())); })
                .field("ID", &TerrainDef::ID)
                .field("name", &TerrainDef::name)
                .field("groupID", &TerrainDef::groupID)
                .field("fillColor", &TerrainDef::fillColor);
        });
    return info;
}

}  // namespace quarvel
