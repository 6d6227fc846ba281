/*
 * Turns a behaviour's description (class name, kind and attribute values) into a live script
 * object. The script class is looked up by name at construction, but only when an engine is given,
 * so a definition made without one is plain data. initScript then creates the script, links it
 * back to its behaviour, has initAttributes fill its fields and runs its init, in that order, so
 * that init finds the attributes in place. A missing class or a failing script constructor or init
 * is traced instead of thrown to the caller. The class description at the end opens the same
 * fields and methods to access by name.
 */
#include "engine/behavior/Behavior.h"

#include <exception>
#include <string>
#include <unordered_set>

#include "engine/behavior/BehaviorScript.h"
#include "engine/behavior/ScriptLink.h"
#include "engine/data/Attribute.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Whether the object is the engine (its class, or one derived from it, is the
// engine's class by name).
bool isEngine(const runtime::Object& o) {
    for (const runtime::ClassInfo* c = &o.classInfo(); c; c = c->base())
        if (c->name() == "com.quarvel.Engine") return true;
    return false;
}

// The engine as a by-name value converts: null stays null, anything but the
// engine is refused (null when converted leniently).
struct EngineArg {
    Ref<runtime::Object> ref;
    // Lets the by-name constructor hand the checked value on as the plain reference that the C++
    // constructor takes.
    operator Ref<runtime::Object>() const { return ref; }
};

}  // namespace
}  // namespace quarvel

// Has to stand ahead of staticClass, whose constructor and engine setter convert through it.
template <>
struct runtime::Convert<quarvel::EngineArg> {
    static quarvel::EngineArg from(const Dynamic& d, CastMode mode) {
        if (d.isNull()) return {};
        Ref<runtime::Object> o = d.as<runtime::Object>();
        if (o && quarvel::isEngine(*o)) return {o};
        if (mode == CastMode::Strict) throw ScriptError("Invalid cast");
        return {};
    }
};

namespace quarvel {

// Passes no parent and no engine, so cls stays null and no class is looked up.
Ref<Behavior> Behavior::definition(std::int32_t ID, std::string name, std::string classname,
                                   Ref<runtime::Map> attributes, std::string type, bool isEvent) {
    return runtime::make<Behavior>(Dynamic(), Ref<runtime::Object>(), ID, std::move(name), std::move(classname), true,
                                   true, std::move(attributes), std::move(type), isEvent);
}

Behavior::Behavior(Dynamic parent, Ref<runtime::Object> engine, std::int32_t ID, std::string name,
                   std::string classname, bool enabled, bool drawable, Ref<runtime::Map> attributes, std::string type,
                   bool isEvent)
    : Behavior(nullptr, std::move(parent), std::move(engine), ID, std::move(name), std::move(classname), enabled,
               drawable, std::move(attributes), std::move(type), isEvent) {
    // Looks up through the members, because the parameters of the same names have been moved from
    // by now.
    if (this->engine) cls = runtime::ClassRegistry::find(this->classname);
}

// For a caller that already has the class and can spare the lookup. Without an engine the class is
// dropped. The cls initializer reads the engine member, so engine must stay declared before cls.
Behavior::Behavior(const runtime::ClassInfo* found, Dynamic parent, Ref<runtime::Object> engine, std::int32_t ID,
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

// Caches the lookup until the registry's generation or classname changes; a class that was not
// found is remembered the same way. The cls member is left alone.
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

// After this, a class that is still missing is traced once more.
void Behavior::forgetReportedClasses() { missingClassesReported().clear(); }

void Behavior::initScript(bool skipInit) {
    if (!cls || !cls->canCreate()) {
        // insert reports true only for a new name, so fifty actors with the same missing class
        // give one line.
        if (missingClassesReported().insert(classname).second)
            QTRACE("Could not init Behavior: " + name + " with " + classname);
        script = ScriptLink::placeholderScript();
        return;
    }
    // Only a script of the behaviour's own kind is made: any other registered
    // class (the engine itself, a model) is skipped.
    // Without the scripting interface's hooks there is no kind: no script is made.
    const runtime::ClassInfo* kind =
        type == "actor" ? ScriptLink::actorScriptClass() : ScriptLink::sceneScriptClass();
    // Any type other than "actor" is held to the scene script class. A refused class leaves script
    // as it was, with no placeholder.
    if (!kind || !cls->isSubclassOf(*kind)) {
        if (missingClassesReported().insert(classname).second)
            QTRACE("Could not init Behavior: " + name + " with " + classname + ": not " +
                   (type == "actor" ? "an actor" : "a scene") + " behaviour class");
        return;
    }
    std::vector<Dynamic> args;
    // Only an actor script's constructor is given the parent.
    if (type == "actor") args = {Dynamic(0), parent, Dynamic()};
    else args = {Dynamic(0), Dynamic()};

    // A script whose constructor fails is left out: the behaviour has no script.
    Ref<BehaviorScript> created;
    try {
        created = runtime::cast<BehaviorScript>(cls->create(runtime::Args(args.data(), args.size())));
        // The class created an object that is no BehaviorScript; it ends like a constructor that
        // threw.
        if (!created) QTRACE("Could not init Behavior: " + name + " with " + classname);
    } catch (const std::exception& e) {
        QTRACE("Could not init Behavior: " + name + " with " + classname);
        QTRACE(e.what());
    }
    if (!created) return;
    script = created;
    // Set before the attributes and init, so that code run by either can already reach its
    // behaviour.
    script->wrapper = Ref<Behavior>(this);
    initAttributes();
    // With skipInit the script is complete with its attributes, but init has not run and
    // scriptInit is not set here.
    if (skipInit) return;
    try {
        script->init();
        // Reached only when init returns normally. After a throw the script is kept, with this
        // flag not set.
        script->scriptInit = true;
    } catch (const std::exception& e) {
        QTRACE("Error in when created for behavior: " + name);
        QTRACE(e.what());
    }
}

// Copies the attribute values into the script's fields, so it needs both a script and attributes.
// A ScriptError costs only the attribute at hand; the loop goes on with the next one.
void Behavior::initAttributes() {
    if (!script || !attributes) return;
    const Dynamic owner = ScriptLink::actorOwner(parent);
    const bool actorScript = ScriptLink::isActorScript(*script);
    Ref<runtime::Object> target = script;
    for (const auto& [key, entry] : attributes->entries) {
        Ref<Attribute> att = entry.as<Attribute>();
        if (!att) continue;
        try {
            if (att->hidden) continue;
            // An actor script got its actor through the constructor, so that field is not
            // overwritten.
            if (att->type == "actor" && att->fieldName == "actor" && actorScript) continue;
            // Set ahead of the getRealValue calls below, so the attribute has its owner when its
            // value is resolved.
            att->parent = owner;
            std::string field = script->toInternalName(att->fieldName);
            Dynamic v;
            const std::string& t = att->type;
            if (t == "actor" || t == "joint" || t == "region" || t == "actorgroup") {
                Dynamic real = att->getRealValue();
                if (t == "joint") continue;
                if (t == "actor" && att->value.isString() && att->value.stringValue() == "thisactor") {
                    v = real;  // the owning actor, null for a scene behaviour
                } else {
                    // The value is an id in text form: "12" looks up object 12, and text that
                    // yields no integer counts as id 0.
                    Dynamic id = integerFromText(real);
                    std::int32_t n = id.isNull() ? 0 : id.intValue();
                    v = ScriptLink::sceneObject(engine, t, n);
                }
            } else if (t == "list") {
                Dynamic real = att->getRealValue();
                // The script gets a copy, so changing its list leaves the attribute's own list
                // alone; null becomes an empty list.
                if (real.isNull()) v = Dynamic(make<runtime::Array>());
                else if (real.isObject()) v = runtime::reflect::callMethod(real.objectValue(), "copy", {});
                else v = real;
            } else if (t == "map") {
                Dynamic real = att->getRealValue();
                auto copy = make<runtime::Map>();
                if (Ref<runtime::Map> src = real.asMap()) {
                    // Copies the entries but not the objects they hold, which stay shared. A value
                    // that is no map gives an empty one.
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
    // Built on the first call and kept for the run. The cls field is given as the class's name and
    // has no setter, and initScript may be called without its argument, which then is false.
    static const runtime::ClassInfo& info =
        runtime::define<Behavior>("com.quarvel.behavior.Behavior", &Object::staticClass(), [](B& b) {
            b.constructor<Dynamic, EngineArg, std::int32_t, std::string, std::string, bool, bool, Ref<runtime::Map>,
                          std::string, bool>()
                .field("parent", &Behavior::parent)
                .computedField(
                    "engine", [](Behavior& self) { return Dynamic(self.engine); },
                    [](Behavior& self, const Dynamic& v) {
                        // Anything but the engine or null throws here, before the member changes.
                        // Setting an engine later does not look up cls again.
                        self.engine = runtime::fromDynamic<EngineArg>(v, runtime::CastMode::Strict);
                    })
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
