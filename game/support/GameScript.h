#pragma once
// The shared form of the game's behaviours. A behaviour derives from
// ActorBehavior<Self> or SceneBehavior<Self> and lists its attributes once, in
// `attributes()` (see BehaviorClass.h): each row names the attribute as the
// data shows it, the field the engine sets and the member behind it. The name
// map, the class table's fields and the reporting setter below all come from
// that one list.

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/behavior/Behavior.h"
#include "engine/script/Script.h"
#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Error.h"

namespace scripts {

// One attribute: display name, field name, member.
template <class C, class T>
struct Attribute {
    using Type = T;
    const char* display;
    const char* field;
    T C::*member;
};

template <class C, class T>
constexpr Attribute<C, T> attr(const char* display, const char* field, T C::*member) {
    return {display, field, member};
}

// The rows of a behaviour, in the order of its fields.
template <class... Rows>
constexpr std::tuple<Rows...> attributes(Rows... rows) {
    return {rows...};
}

template <class Table, class F>
constexpr void forEachAttribute(const Table& table, F&& f) {
    std::apply([&](const auto&... row) { (f(row), ...); }, table);
}

// The field name of the row that holds `member`; the member must be listed.
template <class Table, class C, class T>
const char* fieldOf(const Table& table, T C::*member) {
    const char* found = nullptr;
    forEachAttribute(table, [&](const auto& row) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(row)>::Type, T>)
            if (!found && row.member == member) found = row.field;
    });
    return found;
}

// The part every game behaviour shares over its engine base (ActorScript or
// SceneScript).
template <class C, class Base>
class GameScript : public Base {
public:
    using Base::Base;
    using Self = C;

    // True while the behaviour's wrapper is enabled.
    bool enabled() const { return this->wrapper && this->wrapper->enabled; }

    // Sets an attribute and tells its property listeners, as a block of the
    // behaviour does when it writes one of its own attributes. The member may
    // be one of a base that holds attributes for several behaviours.
    template <class K, class T, class V>
    void set(T K::*member, V&& value) {
        static_assert(std::is_base_of_v<K, C>);
        C& self = static_cast<C&>(*this);
        self.*member = std::forward<V>(value);
        changed(member);
    }

    // Tells the property listeners of an attribute written directly.
    template <class K, class T>
    void changed(T K::*member) {
        static_assert(std::is_base_of_v<K, C>);
        if (!this->checkProperties) return;
        this->propertyChanged(fieldOf(C::attributes(), member), runtime::toDynamic(static_cast<C&>(*this).*member));
    }

    // Runs one of the behaviour's own blocks as a message to it would run:
    // only while the behaviour is enabled, a cast error ending the block.
    template <class F>
    void ownBlock(F&& block) {
        if (!enabled()) return;
        try {
            block();
        } catch (const runtime::ScriptError&) {
        }
    }
    // The same for a block with an answer: `otherwise` when it does not run
    // to its end.
    template <class R, class F>
    R ownBlock(F&& block, R otherwise) {
        if (!enabled()) return otherwise;
        try {
            return block();
        } catch (const runtime::ScriptError&) {
        }
        return otherwise;
    }

    // Puts the display name -> field name rows into the script's name map.
    void nameAttributes() {
        if constexpr (std::is_base_of_v<quarvel::ActorScript, Base>) this->nameMap->set("Actor", runtime::Dynamic("actor"));
        forEachAttribute(C::attributes(), [&](const auto& row) {
            this->nameMap->set(row.display, runtime::Dynamic(row.field));
        });
    }

protected:
    // Runs `step` of this behaviour in every update.
    void everyStep(void (C::*step)()) {
        C* self = static_cast<C*>(this);
        this->addWhenUpdatedListener(nullptr, runtime::Dynamic(runtime::fn([self, step](runtime::Args) {
                                         (self->*step)();
                                         return runtime::Dynamic();
                                     })));
    }
};

template <class C>
using ActorBehavior = GameScript<C, quarvel::ActorScript>;
template <class C>
using SceneBehavior = GameScript<C, quarvel::SceneScript>;

}  // namespace scripts
