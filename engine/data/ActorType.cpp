#include "engine/data/ActorType.h"

#include "engine/data/ResourceStore.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

ActorType::ActorType(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t groupID,
                     std::int32_t spriteID, Ref<runtime::Map> behaviorValues, const BodyDef& bodyDef,
                     std::int32_t physicsMode, bool autoScale, bool pausable, bool ignoreGravity)
    : Resource(ID, std::move(name), atlasID),
      groupID(groupID),
      spriteID(spriteID),
      behaviorValues(behaviorValues ? std::move(behaviorValues) : runtime::make<runtime::Map>()),
      bodyDef(bodyDef),
      physicsMode(physicsMode),
      autoScale(autoScale),
      pausable(pausable),
      ignoreGravity(ignoreGravity) {}

void ActorType::loadGraphics() {
    // The sprite is its own resource; an actor type never forwards to itself.
    if (ResourceStore* store = ResourceStore::current())
        if (Ref<Resource> r = store->resource(spriteID); r && r.get() != this) r->loadGraphics();
}

void ActorType::unloadGraphics() {
    if (ResourceStore* store = ResourceStore::current())
        if (Ref<Resource> r = store->resource(spriteID); r && r.get() != this) r->unloadGraphics();
}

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
