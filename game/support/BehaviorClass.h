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

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/world/Actor.h"
#include "game/support/GameScript.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

// The hooks a hand-written behaviour answers by name that do nothing: the
// per-step and drawing pair as the engine's listeners call them,
// (elapsed, listeners) and (g, x, y, listeners).
enum class Hooks { Update = 1, Draw = 2, OnUpdate = 4, OnDraw = 8, All = 15 };
constexpr Hooks operator|(Hooks a, Hooks b) { return Hooks(int(a) | int(b)); }

template <class B>
void emptyHooks(B& b, Hooks which) {
    const struct {
        Hooks hook;
        const char* name;
        std::int32_t arity;
    } hooks[] = {{Hooks::Update, "update", 2}, {Hooks::Draw, "draw", 4}, {Hooks::OnUpdate, "onUpdate", 2},
                 {Hooks::OnDraw, "onDraw", 4}};
    for (const auto& h : hooks)
        if (int(which) & int(h.hook)) b.method(h.name, h.arity, [](auto&, runtime::Args) { return runtime::Dynamic(); });
}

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
