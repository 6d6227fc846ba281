#include "engine/behavior/Behavior.h"

#include <exception>
#include <string>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/data/Attribute.h"
#include "engine/behavior/Script.h"
#include "engine/world/Actor.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

Ref<Behavior> Behavior::definition(std::int32_t ID, std::string name, std::string classname,
                                   Ref<runtime::Map> attributes, std::string type, bool isEvent) {
    return runtime::make<Behavior>(Dynamic(), Ref<Engine>(), ID, std::move(name), std::move(classname), true, true,
                                   std::move(attributes), std::move(type), isEvent);
}

Behavior::Behavior(Dynamic parent, Ref<Engine> engine, std::int32_t ID, std::string name, std::string classname,
                   bool enabled, bool drawable, Ref<runtime::Map> attributes, std::string type, bool isEvent)
    : Behavior(nullptr, std::move(parent), std::move(engine), ID, std::move(name), std::move(classname), enabled,
               drawable, std::move(attributes), std::move(type), isEvent) {
    if (this->engine) cls = runtime::ClassRegistry::find(this->classname);
}

Behavior::Behavior(const runtime::ClassInfo* found, Dynamic parent, Ref<Engine> engine, std::int32_t ID,
                   std::string name, std::string classname, bool enabled, bool drawable,
                   Ref<runtime::Map> attributes, std::string type, bool isEvent)
    : parent(std::move(parent)),
      engine(std::move(engine)),
      enabled(enabled),
      drawable(drawable),
      isEvent(isEvent),
      ID(ID),
      name(std::move(name)),
      type(std::move(type)),
      classname(std::move(classname)),
      cls(this->engine ? found : nullptr),
      attributes(std::move(attributes)) {}

Behavior::~Behavior() = default;

const runtime::ClassInfo* Behavior::namedClass() {
    const std::uint64_t generation = runtime::ClassRegistry::generation();
    if (generation != lookedUpAt_ || lookedUpName_ != classname) {
        lookedUp_ = runtime::ClassRegistry::find(classname);
        lookedUpName_ = classname;
        lookedUpAt_ = generation;
    }
    return lookedUp_;
}

namespace {
// Classes reported missing this run: one line per class, not per owner.
std::unordered_set<std::string>& missingClassesReported() {
    static std::unordered_set<std::string> reported;
    return reported;
}
}  // namespace

void Behavior::forgetReportedClasses() { missingClassesReported().clear(); }

void Behavior::initScript(bool skipInit) {
    if (!cls || !cls->canCreate()) {
        if (missingClassesReported().insert(classname).second)
            QTRACE("Could not init Behavior: " + name + " with " + classname);
        script = make<SceneScript>();
        return;
    }
    // Only a script of the behaviour's own kind is made: any other registered
    // class (the engine itself, a model) is skipped.
    const runtime::ClassInfo& kind = type == "actor" ? ActorScript::staticClass() : SceneScript::staticClass();
    if (!cls->isSubclassOf(kind)) {
        if (missingClassesReported().insert(classname).second)
            QTRACE("Could not init Behavior: " + name + " with " + classname + ": not " +
                   (type == "actor" ? "an actor" : "a scene") + " behaviour class");
        return;
    }
    std::vector<Dynamic> args;
    if (type == "actor") args = {Dynamic(0), parent, Dynamic()};
    else args = {Dynamic(0), Dynamic()};

    // A script whose constructor fails is left out: the behaviour has no script.
    Ref<Script> created;
    try {
        created = runtime::cast<Script>(cls->create(runtime::Args(args.data(), args.size())));
        if (!created) QTRACE("Could not init Behavior: " + name + " with " + classname);
    } catch (const std::exception& e) {
        QTRACE("Could not init Behavior: " + name + " with " + classname);
        QTRACE(e.what());
    }
    if (!created) return;
    script = created;
    script->wrapper = Ref<Behavior>(this);
    initAttributes();
    if (skipInit) return;
    try {
        script->init();
        script->scriptInit = true;
    } catch (const std::exception& e) {
        QTRACE("Error in when created for behavior: " + name);
        QTRACE(e.what());
    }
}

void Behavior::initAttributes() {
    if (!script || !attributes) return;
    Ref<Actor> owner = parent.as<Actor>();
    const bool actorScript = runtime::cast<ActorScript>(script) != nullptr;
    Ref<runtime::Object> target = script;
    for (const auto& [key, entry] : attributes->entries) {
        Ref<Attribute> att = entry.as<Attribute>();
        if (!att) continue;
        try {
            if (att->hidden) continue;
            if (att->type == "actor" && att->fieldName == "actor" && actorScript) continue;
            att->parent = owner ? Dynamic(owner) : Dynamic();
            std::string field = script->toInternalName(att->fieldName);
            Dynamic v;
            const std::string& t = att->type;
            if (t == "actor" || t == "joint" || t == "region" || t == "actorgroup") {
                Dynamic real = att->getRealValue();
                if (t == "joint") continue;
                if (t == "actor" && att->value.isString() && att->value.stringValue() == "thisactor") {
                    v = real;  // the owning actor, null for a scene behaviour
                } else {
                    Dynamic id = integerFromText(real);
                    std::int32_t n = id.isNull() ? 0 : id.intValue();
                    Ref<Engine> eng = engine ? engine : Engine::engine;
                    if (eng) {
                        if (t == "actor") v = Dynamic(eng->getActor(n));
                        else if (t == "region") v = Dynamic(eng->getRegion(n));
                        else v = Dynamic(eng->getGroup(n));
                    }
                }
            } else if (t == "list") {
                Dynamic real = att->getRealValue();
                if (real.isNull()) v = Dynamic(make<runtime::Array>());
                else if (real.isObject()) v = runtime::reflect::callMethod(real.objectValue(), "copy", {});
                else v = real;
            } else if (t == "map") {
                Dynamic real = att->getRealValue();
                auto copy = make<runtime::Map>();
                if (Ref<runtime::Map> src = real.asMap()) {
                    for (const auto& [k, val] : src->entries) copy->set(k, val);
                }
                v = Dynamic(copy);
            } else {
                v = att->getRealValue();
            }
            runtime::reflect::setField(target, field, v);
        } catch (const runtime::ScriptError& e) {
            QTRACE("Could not init attribute: " + att->fieldName + " - " + e.text());
        }
    }
}

const runtime::ClassInfo& Behavior::staticClass() {
    using B = runtime::ClassBuilder<Behavior>;
    static const runtime::ClassInfo& info =
        runtime::define<Behavior>("com.quarvel.behavior.Behavior", &Object::staticClass(), [](B& b) {
            b.constructor<Dynamic, Ref<Engine>, std::int32_t, std::string, std::string, bool, bool, Ref<runtime::Map>,
                          std::string, bool>()
                .field("parent", &Behavior::parent)
                .field("engine", &Behavior::engine)
                .field("enabled", &Behavior::enabled)
                .field("drawable", &Behavior::drawable)
                .field("isEvent", &Behavior::isEvent)
                .field("ID", &Behavior::ID)
                .field("name", &Behavior::name)
                .field("type", &Behavior::type)
                .field("classname", &Behavior::classname)
                .computedField("cls", [](Behavior& self) { return self.cls ? Dynamic(self.cls->name()) : Dynamic(); })
                .field("script", &Behavior::script)
                .field("attributes", &Behavior::attributes)
                .method("initScript", &Behavior::initScript, {Dynamic(false)})
                .method("initAttributes", &Behavior::initAttributes);
        });
    return info;
}

}  // namespace quarvel
