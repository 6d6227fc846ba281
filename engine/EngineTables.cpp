// The scene's tables by id as scripts reach them: `regions`, `allActors`,
// `hudActors`, `layers`, `collisionPairs` (the integer hash tables) and
// `groups`. Reading one gives a view of the live table of the running engine,
// so what a script writes through it is what the engine sees, across scene
// loads too; `get` gives a key's first entry.
#include <box2d/box2d.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "engine/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/physics/PhysicsVector.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"

namespace quarvel {

using runtime::Args;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

class EngineTable : public runtime::Object {
    RUNTIME_CLASS()
public:
    std::function<Dynamic(std::int32_t)> get;
    std::function<void(std::int32_t, const Dynamic&)> set;
    std::function<bool(std::int32_t)> remove;
    std::function<std::vector<std::int32_t>()> keys;
};

const runtime::ClassInfo& EngineTable::staticClass() {
    using B = runtime::ClassBuilder<EngineTable>;
    static const runtime::ClassInfo& info =
        runtime::define<EngineTable>("com.quarvel.EngineTable", &Object::staticClass(), [](B& b) {
            b.method("get", 1, [](EngineTable& t, Args a) { return t.get(runtime::arg(a, 0).toInt()); })
                .method("set", 2,
                        [](EngineTable& t, Args a) {
                            t.set(runtime::arg(a, 0).toInt(), runtime::arg(a, 1));
                            return Dynamic();
                        })
                .method("exists", 1,
                        [](EngineTable& t, Args a) {
                            const std::int32_t key = runtime::arg(a, 0).toInt();
                            for (std::int32_t k : t.keys())
                                if (k == key) return Dynamic(true);
                            return Dynamic(false);
                        })
                .method("remove", 1, [](EngineTable& t, Args a) { return Dynamic(t.remove(runtime::arg(a, 0).toInt())); })
                .method("keys", 0, [](EngineTable& t, Args) {
                    auto out = make<runtime::Array>();
                    for (std::int32_t k : t.keys()) out->push(Dynamic(k));
                    return Dynamic(out);
                });
        });
    return info;
}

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
    auto t = make<EngineTable>();
    t->get = [member](std::int32_t key) {
        Engine* e = running();
        const V* v = e ? (e->*member).get(key) : nullptr;
        return v ? entryValue(*v) : Dynamic();
    };
    t->set = [member](std::int32_t key, const Dynamic& value) {
        if (Engine* e = running()) {
            if (V* v = (e->*member).get(key)) *v = entryFrom<V>(value);
            else (e->*member).set(key, entryFrom<V>(value));
        }
    };
    t->remove = [member](std::int32_t key) {
        Engine* e = running();
        return e && (e->*member).remove(key);
    };
    t->keys = [member] {
        Engine* e = running();
        return e ? (e->*member).keys() : std::vector<std::int32_t>{};
    };
    return Dynamic(t);
}

Dynamic groupsView() {
    auto t = make<EngineTable>();
    t->get = [](std::int32_t key) {
        Engine* e = running();
        if (!e) return Dynamic();
        auto it = e->groups.find(key);
        return it == e->groups.end() ? Dynamic() : Dynamic(it->second);
    };
    t->set = [](std::int32_t key, const Dynamic& value) {
        if (Engine* e = running()) e->groups[key] = value.isObject() ? value.objectValue() : Ref<runtime::Object>();
    };
    t->remove = [](std::int32_t key) {
        Engine* e = running();
        return e && e->groups.erase(key) > 0;
    };
    t->keys = [] {
        std::vector<std::int32_t> out;
        if (Engine* e = running())
            for (const auto& [k, g] : e->groups) out.push_back(k);
        return out;
    };
    return Dynamic(t);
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
    EngineTable::staticClass();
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
