#pragma once
// The class table of a game behaviour, for the one source file that defines
// it:
//
//   const auto& Design_51_51_Unbreakable::attributes() {
//       static constexpr auto rows = scripts::attributes(attr("timeout", "_timeout", &Self::_timeout),
//                                                        attr("isBroken", "_isBroken", &Self::_isBroken));
//       return rows;
//   }
//
//   const runtime::ClassInfo& Design_51_51_Unbreakable::staticClass() {
//       return defineBehavior<Self>("scripts.Design_51_51_Unbreakable", [](auto& b) {
//           b.method("_customEvent_stepOnBrick", &Self::_customEvent_stepOnBrick);
//       });
//   }
//
// The class gets its factory (an actor behaviour keeps the actor of its
// arguments), one field per attribute row, the methods the behaviour lists and
// then "forwardMessage".

#include <string>
#include <type_traits>

#include "engine/world/Actor.h"
#include "game/support/GameScript.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

template <class C, class Methods>
const runtime::ClassInfo& defineBehavior(const char* name, Methods&& methods) {
    using B = runtime::ClassBuilder<C>;
    constexpr bool actorScript = std::is_base_of_v<quarvel::ActorScript, C>;
    using Base = std::conditional_t<actorScript, quarvel::ActorScript, quarvel::SceneScript>;
    static const runtime::ClassInfo& info = runtime::define<C>(name, &Base::staticClass(), [&](B& b) {
        // Arguments: (placeholder, actor, engine) for an actor behaviour,
        // (placeholder, engine) for a scene behaviour.
        b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
            runtime::Ref<C> script;
            if constexpr (actorScript) script = runtime::make<C>(runtime::arg(a, 1).as<quarvel::Actor>());
            else script = runtime::make<C>();
            script->nameAttributes();
            return script;
        });
        forEachAttribute(C::attributes(), [&](const auto& row) { b.field(row.field, row.member); });
        methods(b);
        b.method("forwardMessage", &C::forwardMessage);
    });
    return info;
}

}  // namespace scripts
