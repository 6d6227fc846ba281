// The scene's tables by id as scripts reach them: `regions`, `allActors`,
// `hudActors`, `layers`, `collisionPairs` (the integer hash tables) and
// `groups`. Reading one gives a view of the live table of the running engine,
// so what a script writes through it is what the engine sees, across scene
// loads too; `get` gives a key's first entry.
#include <box2d/box2d.h>

#include <type_traits>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/layers/RegularLayer.h"
#include "engine/physics/PhysicsVector.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/LiveTable.h"

namespace quarvel {

using runtime::Args;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// An entry as a value, and back: objects as they are, a collision pair's id
// list as a list of integers.
template <class V>
Dynamic entryValue(const V& v) {
    if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
        auto out = make<runtime::Array>();
        for (std::int32_t id : v) out->push(Dynamic(id));
        return Dynamic(out);
    } else {
        return runtime::toDynamic(v);
    }
}

template <class V>
V entryFrom(const Dynamic& d) {
    if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
        V out;
        if (Ref<runtime::Array> a = d.asArray())
            for (const Dynamic& id : a->items) out.push_back(id.toInt());
        return out;
    } else {
        return runtime::fromDynamic<V>(d, runtime::CastMode::Lenient);
    }
}

// The engine whose table a view shows: the run's one engine, when there is one.
Engine* running() { return Engine::engine.get(); }

template <class V>
Dynamic viewOf(IdTable<V> SceneState::*member) {
    auto t = make<runtime::LiveTable>();
    t->get = [member](const Dynamic& key) {
        Engine* e = running();
        const V* v = e ? (e->*member).get(key.toInt()) : nullptr;
        return v ? entryValue(*v) : Dynamic();
    };
    t->set = [member](const Dynamic& key, const Dynamic& value) {
        if (Engine* e = running()) {
            if (V* v = (e->*member).get(key.toInt())) *v = entryFrom<V>(value);
            else (e->*member).set(key.toInt(), entryFrom<V>(value));
        }
    };
    t->remove = [member](const Dynamic& key) {
        Engine* e = running();
        return e && (e->*member).remove(key.toInt());
    };
    t->keys = [member] {
        std::vector<Dynamic> out;
        if (Engine* e = running())
            for (std::int32_t k : (e->*member).keys()) out.emplace_back(k);
        return out;
    };
    return Dynamic(t);
}

Dynamic groupsView() {
    using Groups = decltype(SceneState::groups);
    return Dynamic(runtime::liveTable<Groups>(
        [] { return running() ? &running()->groups : nullptr; }, [](const Dynamic& k) { return k.toInt(); },
        [](const Ref<runtime::Object>& g) { return Dynamic(g); },
        [](const Dynamic& v) { return v.isObject() ? v.objectValue() : Ref<runtime::Object>(); }));
}

// Divides or multiplies the vector in place, as the engine does a Box2D one.
Dynamic convertInPlace(const Dynamic& value, b2Vec2& (*convert)(b2Vec2&)) {
    Ref<PhysicsVector> v = value.as<PhysicsVector>();
    if (!v) return {};
    b2Vec2 b = v->toB2();
    convert(b);
    v->set(b.x, b.y);
    return Dynamic(v);
}

}  // namespace

void Engine::describeTableMembers(runtime::ClassBuilder<Engine>& b) {
    b.computedField("regions", [](Engine&) { return viewOf(&SceneState::regions); })
        .computedField("groups", [](Engine&) { return groupsView(); })
        .computedField("allActors", [](Engine&) { return viewOf(&SceneState::allActors); })
        .computedField("hudActors", [](Engine&) { return viewOf(&SceneState::hudActors); })
        .computedField("layers", [](Engine&) { return viewOf(&SceneState::layers); })
        .computedField("collisionPairs", [](Engine&) { return viewOf(&SceneState::collisionPairs); })
        .method("isPaused", 0, [](Engine&, Args) { return Dynamic(Engine::isPaused()); })
        .staticFunction("vToPhysicalUnits", 1,
                        [](Args a) { return convertInPlace(runtime::arg(a, 0), &Engine::vToPhysicalUnits); })
        .staticFunction("vToPixelUnits", 1,
                        [](Args a) { return convertInPlace(runtime::arg(a, 0), &Engine::vToPixelUnits); });
}

}  // namespace quarvel
