/*
 * Makes Wireframe usable by name: it can be built from positional arguments, its position, extent
 * and mask are plain fields, and its outline is reached through a count and a list of views.
 */
#include "engine/data/Wireframe.h"

#include "engine/data/ShapeViews.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& Wireframe::staticClass() {
    using B = runtime::ClassBuilder<Wireframe>;
    static const runtime::ClassInfo& info =
        runtime::define<Wireframe>("com.quarvel.models.scene.Wireframe", &Object::staticClass(), [](B& b) {
            // Argument 4, the edge list's place in the constructor, is not read: a wireframe built
            // by name starts with an empty outline and an edgeCount of 0.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 return runtime::make<Wireframe>(runtime::arg(a, 0).toFloat(), runtime::arg(a, 1).toFloat(),
                                                 runtime::arg(a, 2).toFloat(), runtime::arg(a, 3).toFloat(),
                                                 std::vector<b2EdgeShape>{}, runtime::arg(a, 5).as<Mask>());
             })
                .field("x", &Wireframe::x)
                .field("y", &Wireframe::y)
                .computedField("edgeCount",
                               [](Wireframe& w) { return runtime::Dynamic(static_cast<std::int32_t>(w.shape.size())); })
                // The outline's edges as read-only shape views.
                .computedField("shape",
                               [](Wireframe& w) {
                                   // The getter below hands out a pointer into this object, so it
                                   // captures a Ref: the wireframe then lives as long as the
                                   // getter does.
                                   runtime::Ref<Wireframe> self(&w);
                                   return runtime::Dynamic(shapeViews([self] { return &self->shape; }));
                               })
                .field("shape2", &Wireframe::shape2)
                .field("width", &Wireframe::width)
                .field("height", &Wireframe::height);
        });
    return info;
}

}  // namespace quarvel
