/*
 * Registers the terrain definition class with the script runtime, exposing its position, ids, name
 * and fill colour as named fields and its shapes only as a count.
 */
#include "engine/models/scene/TerrainDef.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& TerrainDef::staticClass() {
    using B = runtime::ClassBuilder<TerrainDef>;
    static const runtime::ClassInfo& info =
        runtime::define<TerrainDef>("com.quarvel.models.scene.TerrainDef", &Object::staticClass(), [](B& b) {
            // shapeCount is taken from the shapes of the instance handed to the lambda, so no
            // stored count has to be kept in step.
            b.field("x", &TerrainDef::x)
                .field("y", &TerrainDef::y)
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
