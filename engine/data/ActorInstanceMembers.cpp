// The by-name table of ActorInstance.
#include "engine/data/ActorInstance.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

// Built once on the first call and shared afterwards.
const runtime::ClassInfo& ActorInstance::staticClass() {
    using B = runtime::ClassBuilder<ActorInstance>;
    using A = ActorInstance;
    static const runtime::ClassInfo& info =
        runtime::define<ActorInstance>("com.quarvel.models.scene.ActorInstance", &Object::staticClass(), [](B& b) {
            // The types follow the C++ parameters in order: three integers, two scales, four more
            // integers, the map and the flag. No defaults are given. Neighbouring integers have
            // the same type, so a change of their order in the constructor would still compile
            // here.
            b.constructor<std::int32_t, std::int32_t, std::int32_t, double, double, std::int32_t, std::int32_t,
                          std::int32_t, std::int32_t, runtime::Ref<runtime::Map>, bool>()
                .field("elementID", &A::elementID)
                .field("x", &A::x)
                .field("y", &A::y)
                .field("scaleX", &A::scaleX)
                .field("scaleY", &A::scaleY)
                .field("layerID", &A::layerID)
                .field("angle", &A::angle)
                .field("groupID", &A::groupID)
                .field("actorID", &A::actorID)
                .field("isCustomized", &A::isCustomized)
                .field("behaviorValues", &A::behaviorValues)
                .field("actorType", &A::actorType);
        });
    // The lookup of actorType happens in the constructor alone, so writing actorID by name leaves
    // actorType as it was.
    return info;
}

}  // namespace quarvel
