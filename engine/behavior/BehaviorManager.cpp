/*
 * Keeps one owner's behaviours in two views that add fills together: an array that fixes the order
 * of initialising and messaging, and a map that serves lookups by name. Behaviours are added
 * first, then initScripts gives them their scripts; until a behaviour has one, messages skip it
 * and attribute access only traces a warning. Messages go through deliver, which tries a method,
 * then a callable member, then forwardMessage. After destroy both containers are null, and the
 * methods test for that instead of failing.
 */
#include "engine/behavior/BehaviorManager.h"

#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorScript.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

BehaviorManager::BehaviorManager() : behaviors(make<Array>()), cache(make<runtime::Map>()) {}

BehaviorManager::~BehaviorManager() = default;

void BehaviorManager::destroy() {
    // Scripts and their behaviours refer to each other: detach them so both go.
    if (behaviors) {
        // The wrapper links must be cut while the array can still be walked; dropping the
        // containers first would leave each script and its behaviour holding the other.
        for (const Dynamic& d : behaviors->items) {
            Ref<Behavior> b = d.as<Behavior>();
            if (b && b->script) b->script->wrapper = nullptr;
        }
    }
    behaviors = nullptr;
    cache = nullptr;
}

Ref<Behavior> BehaviorManager::find(const std::string& name) const {
    return cache ? cache->get(name).as<Behavior>() : nullptr;
}

void BehaviorManager::add(const Ref<Behavior>& b) {
    if (!b || !cache || !behaviors) return;
    // A second behaviour of the same name replaces the first in the map, but both stay in the
    // array. With two named "Jump", call reaches both while call2 and enableBehavior reach only
    // the later one.
    cache->set(b->name, Dynamic(b));
    behaviors->push(Dynamic(b));
}

bool BehaviorManager::hasBehavior(const std::string& name) { return cache && cache->exists(name); }

void BehaviorManager::enableBehavior(const std::string& name) {
    if (!hasBehavior(name)) return;
    Ref<Behavior> b = find(name);
    if (!b) return;
    // Catches up on the init that initScripts skipped for a disabled behaviour. The flag is set
    // only after init returns, so one that throws a ScriptError is tried again at the next enable;
    // the behaviour is still enabled this time.
    if (b->script && !b->script->scriptInit) {
        try {
            b->script->init();
            b->script->scriptInit = true;
        } catch (const runtime::ScriptError& e) {
            QTRACE("Error in when created for behavior: " + b->name);
            QTRACE(e.text());
        }
    }
    b->enabled = true;
}

void BehaviorManager::disableBehavior(const std::string& name) {
    if (!hasBehavior(name)) return;
    if (Ref<Behavior> b = find(name)) b->enabled = false;
}

bool BehaviorManager::isBehaviorEnabled(const std::string& name) {
    if (!hasBehavior(name)) return false;
    Ref<Behavior> b = find(name);
    return b && b->enabled;
}

void BehaviorManager::initScripts() {
    if (!behaviors) return;
    // A copy: an init may add behaviours.
    std::vector<Dynamic> list = behaviors->items;
    for (const Dynamic& d : list) {
        // A disabled behaviour still gets its script and attributes; only its init waits, until
        // enableBehavior. Behaviours added during this loop are not in the copy and are not
        // initialised by it.
        if (Ref<Behavior> b = d.as<Behavior>()) b->initScript(!b->enabled);
    }
}

Dynamic BehaviorManager::getAttribute(const std::string& behaviorName, const std::string& attributeName) {
    Ref<Behavior> b = find(behaviorName);
    if (!b || !b->script) {
        QTRACE("Warning: Behavior does not exist - " + behaviorName);
        return {};
    }
    return runtime::reflect::getField(b->script, b->script->toInternalName(attributeName));
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string& attributeName,
                                   const Dynamic& value) {
    Ref<Behavior> b = find(behaviorName);
    if (!b || !b->script) {
        QTRACE("Warning: Behavior does not exist - " + behaviorName);
        return;
    }
    runtime::reflect::setField(b->script, attributeName, value);
}

namespace {

// The method a plain read of `name` finds on o (properties are passed over,
// as that read does); null when the name is not a method there.
const runtime::Member* methodNamed(const runtime::Object& o, std::string_view name) {
    // Walks from the object's own class towards the base, so an override wins. A field of that
    // name ends the search with null, leaving deliver to read it as a value.
    for (const runtime::ClassInfo* c = &o.classInfo(); c; c = c->base()) {
        const runtime::Member* m = c->member(name);
        if (!m || m->kind == runtime::Member::Kind::Property) continue;
        return m->kind == runtime::Member::Kind::Method ? m : nullptr;
    }
    return nullptr;
}

// Calls the script's method of that name; forwardMessage when it has none or the
// method fails with a text error. Sets `had` when the method existed and returned.
Dynamic deliver(const Ref<BehaviorScript>& script, const std::string& message, const Ref<Array>& args, bool& had) {
    had = false;
    try {
        if (const runtime::Member* method = methodNamed(*script, message)) {
            // What the method read by name would do when called, without
            // making its closure.
            const Ref<BehaviorScript> self = script;
            std::vector<Dynamic> a = args ? args->items : std::vector<Dynamic>{};
            Dynamic r = method->invoke(*self, runtime::Args(a.data(), a.size()));
            had = true;
            return r;
        }
        // Reached when no method matches: a field or property may still hold a function to call.
        Dynamic member = runtime::reflect::getField(script, message);
        if (member.isNull()) {
            script->forwardMessage(message);
            return {};
        }
        std::vector<Dynamic> a = args ? args->items : std::vector<Dynamic>{};
        Dynamic r = member(runtime::Args(a.data(), a.size()));
        had = true;
        return r;
    } catch (const runtime::ScriptError&) {
        // A ScriptError thrown inside the method body lands here too, so the message is forwarded
        // and `had` stays false, keeping the result out of call's answer.
        script->forwardMessage(message);
        return {};
    }
}

}  // namespace

Dynamic BehaviorManager::call(const std::string& message, const Ref<Array>& args) {
    if (!cache || !behaviors) return {};
    Ref<Array> list = behaviors;
    // The count is taken up front, so behaviours added by a receiver miss this message. Enabled is
    // tested at each turn, so one disabled by an earlier receiver is skipped.
    const std::int32_t n = list->length();
    Dynamic result;
    for (std::int32_t i = 0; i < n; ++i) {
        Ref<Behavior> b = list->get(i).as<Behavior>();
        if (!b || !b->enabled || !b->script) continue;
        bool had = false;
        Dynamic r = deliver(b->script, message, args, had);
        // If three behaviours return 5, lack the method and return 7, the answer is 7; a null
        // returned by the last would replace the 5 as well.
        if (had) result = r;
    }
    return result;
}

Dynamic BehaviorManager::call2(const std::string& behaviorName, const std::string& message, const Ref<Array>& args) {
    if (!cache) return {};
    Ref<Behavior> b = find(behaviorName);
    if (!b || !b->enabled || !b->script) return {};
    bool had = false;
    return deliver(b->script, message, args, had);
}

const runtime::ClassInfo& BehaviorManager::staticClass() {
    using B = runtime::ClassBuilder<BehaviorManager>;
    using runtime::CastMode;
    // Built on the first call only; later calls return the same info.
    static const runtime::ClassInfo& info = runtime::define<BehaviorManager>(
        "com.quarvel.behavior.BehaviorManager", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("behaviors", &BehaviorManager::behaviors)
                .field("cache", &BehaviorManager::cache)
                .method("destroy", &BehaviorManager::destroy)
                .method("add", &BehaviorManager::add)
                .method("hasBehavior", &BehaviorManager::hasBehavior)
                .method("enableBehavior", &BehaviorManager::enableBehavior)
                .method("disableBehavior", &BehaviorManager::disableBehavior)
                .method("isBehaviorEnabled", &BehaviorManager::isBehaviorEnabled)
                .method("initScripts", &BehaviorManager::initScripts)
                .method("getAttribute", &BehaviorManager::getAttribute)
                .method("setAttribute", &BehaviorManager::setAttribute)
                .method("call", &BehaviorManager::call, {}, CastMode::Lenient)
                .method("call2", &BehaviorManager::call2, {}, CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
