/*
 * Registers the wireframe class with the script runtime, exposing its position, dimensions and
 * second shape as named fields and the first shape only as a count.
 */
#include "engine/models/scene/Wireframe.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& Wireframe::staticClass() {
    using B = runtime::ClassBuilder<Wireframe>;
    static const runtime::ClassInfo& info =
        runtime::define<Wireframe>("com.quarvel.models.scene.Wireframe", &Object::staticClass(), [](B& b) {
            // edgeCount is the size of shape; shape2 does not contribute to it and is registered
            // separately.
            b.field("x", &Wireframe::x)
                .field("y", &Wireframe::y)
                .computedField("edgeCount",
                               [](Wireframe& w) { return runtime::Dynamic(static_cast<std::int32_t>(w.shape.size())); })
                .field("shape2", &Wireframe::shape2)
                .field("width", &Wireframe::width)
                .field("height", &Wireframe::height);
        });
    return info;
}

}  // namespace quarvel
