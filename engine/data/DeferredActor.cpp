/*
 * Makes DeferredActor available to scripts by name, with a constructor that takes type, x, y and
 * layer in the C++ order and four fields bound straight to the members. The table is built on the
 * first call.
 */
#include "engine/data/DeferredActor.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& DeferredActor::staticClass() {
    using B = runtime::ClassBuilder<DeferredActor>;
    static const runtime::ClassInfo& info =
        runtime::define<DeferredActor>("com.quarvel.models.scene.DeferredActor", &Object::staticClass(), [](B& b) {
            b.constructor<runtime::Ref<ActorType>, double, double, std::int32_t>()
                .field("type", &DeferredActor::type)
                .field("x", &DeferredActor::x)
                .field("y", &DeferredActor::y)
                .field("layer", &DeferredActor::layer);
        });
    return info;
}

}  // namespace quarvel
