// The by-name table of ActorType.
#include "engine/data/ActorType.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

const runtime::ClassInfo& ActorType::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ActorType>(
        "com.quarvel.models.actor.ActorType", &Resource::staticClass(), [](runtime::ClassBuilder<ActorType>& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 const Dynamic& n = runtime::arg(args, 2);
                 return runtime::make<ActorType>(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                                 n.isNull() ? std::string() : n.toString(), runtime::arg(args, 3).toInt(),
                                                 runtime::arg(args, 4).toInt(), runtime::arg(args, 5).asMap(), BodyDef{},
                                                 runtime::arg(args, 7).toInt(), runtime::arg(args, 8).toBool(),
                                                 runtime::arg(args, 9).toBool(), runtime::arg(args, 10).toBool());
             })
                .field("groupID", &ActorType::groupID)
                .field("spriteID", &ActorType::spriteID)
                .field("behaviorValues", &ActorType::behaviorValues)
                .field("physicsMode", &ActorType::physicsMode)
                .field("autoScale", &ActorType::autoScale)
                .field("pausable", &ActorType::pausable)
                .field("ignoreGravity", &ActorType::ignoreGravity)
                .computedField("bodyType", [](ActorType& t) { return Dynamic(static_cast<std::int32_t>(t.bodyDef.type)); });
        });
    return info;
}

}  // namespace quarvel
