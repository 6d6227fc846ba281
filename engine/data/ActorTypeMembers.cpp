// The by-name table of ActorType.
#include "engine/data/ActorType.h"

#include "engine/physics/PhysicsHandles.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// A copy of the definition of a definition handle; a fresh one otherwise.
BodyDef bodyDefIn(const Dynamic& v) {
    // Two things can be missing: v may not hold a handle, or the handle may yield no definition.
    // Either way a default BodyDef is used.
    const Ref<BodyDefRef> handle = v.as<BodyDefRef>();
    const BodyDef* def = handle ? handle->get() : nullptr;
    BodyDef out = def ? *def : BodyDef{};
    // The owner and user data belong to the source definition, so they are cleared and the copy
    // carries over just the settings.
    out.owner = nullptr;
    out.userData = {};
    return out;
}

}  // namespace

// The table is made once, on the first call, with Resource's table as its parent.
const runtime::ClassInfo& ActorType::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ActorType>(
        "com.quarvel.models.actor.ActorType", &Resource::staticClass(), [](runtime::ClassBuilder<ActorType>& b) {
            // A factory is used because argument 6 has to pass through bodyDefIn, which turns a
            // handle into a plain BodyDef. Indexes 0 to 10 follow the order of the C++
            // constructor.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 // A null name becomes empty text and not the text form of null.
                 const Dynamic& n = runtime::arg(args, 2);
                 return runtime::make<ActorType>(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                                 n.isNull() ? std::string() : n.toString(), runtime::arg(args, 3).toInt(),
                                                 runtime::arg(args, 4).toInt(), runtime::arg(args, 5).asMap(), bodyDefIn(runtime::arg(args, 6)),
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
                // The type's own definition, changed in place through the handle; a
                // definition handle given copies its definition in.
                .computedField(
                    "bodyDef",
                    [](ActorType& t) {
                        // The handle's function keeps a counted reference to the type, so the
                        // address of bodyDef stays valid for as long as the handle lives. A bare
                        // pointer could dangle.
                        Ref<ActorType> self(&t);
                        return Dynamic(runtime::make<BodyDefRef>([self] { return &self->bodyDef; }));
                    },
                    [](ActorType& t, const Dynamic& v) { t.bodyDef = bodyDefIn(v); })
                .computedField("bodyType", [](ActorType& t) { return Dynamic(static_cast<std::int32_t>(t.bodyDef.type)); });
        });
    // Assigning bodyDef something other than a definition handle resets it to defaults, while
    // bodyType has a getter alone and follows bodyDef.type.
    return info;
}

}  // namespace quarvel
