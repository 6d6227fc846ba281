/*
 * Stores class entries by name and carries out reading, writing and calling members by name.
 * defineClass creates an entry, lets the callback fill it and only then puts it in the registry.
 * The reflect functions start at the object's own class and walk the base pointers until a member
 * answers; what stops the walk differs between reading, writing and calling. Statics are looked up
 * in the given class alone.
 */
#include "runtime/ClassInfo.h"

#include <map>

#include "runtime/Error.h"

namespace runtime {

// A class counts as a subclass of itself. Entries are compared by address, so two entries with the
// same name are different classes.
bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == &other) return true;
    return false;
}

const Member* ClassInfo::member(std::string_view name) const {
    // The index holds positions rather than pointers, so it stays right when the vector grows and
    // moves its elements. The pointer returned here has no such protection and must not be kept
    // across a later addMember.
    auto it = memberIndex_.find(std::string(name));
    return it == memberIndex_.end() ? nullptr : &members_[it->second];
}

const Static* ClassInfo::findStatic(std::string_view name) const {
    auto it = staticIndex_.find(std::string(name));
    return it == staticIndex_.end() ? nullptr : &statics_[it->second];
}

Ref<Object> ClassInfo::create(Args args) const { return factory_ ? factory_(args) : Ref<Object>(); }

std::vector<std::string> ClassInfo::fieldNames() const {
    std::vector<std::string> out;
    // Names come out derived class first and are not merged: one listed by both a class and its
    // base appears twice.
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const Member& m : c->members_)
            if (m.kind != Member::Kind::Method && m.listed) out.push_back(m.name);
    return out;
}

Member& ClassInfo::addMember(Member m) {
    // The current size is the position the member will get if its name is new. A repeated name
    // overwrites the old record in place: adding a, b, then a again leaves the order a, b with the
    // new a. The name is copied into the index before `m` is moved from.
    auto [it, added] = memberIndex_.emplace(m.name, members_.size());
    if (!added) {
        members_[it->second] = std::move(m);
        return members_[it->second];
    }
    members_.push_back(std::move(m));
    return members_.back();
}

Static& ClassInfo::addStatic(Static s) {
    auto [it, added] = staticIndex_.emplace(s.name, statics_.size());
    if (!added) {
        statics_[it->second] = std::move(s);
        return statics_[it->second];
    }
    statics_.push_back(std::move(s));
    return statics_.back();
}

namespace {

// Entries and the table live for the whole run: never destroyed at exit, so
// every entry stays reachable until the process ends.
std::map<std::string, const ClassInfo*, std::less<>>& registry() {
    // The transparent std::less<> lets find take a string_view without building a string first.
    static auto* r = new std::map<std::string, const ClassInfo*, std::less<>>;
    return *r;
}

Ref<Function> bind(const Ref<Object>& self, const Member& m) {
    // The closure copies the callable and holds a Ref to the object, so it keeps the object alive
    // and doesn't depend on the Member record.
    auto invoke = m.invoke;
    return fn([self, invoke](Args args) { return invoke(*self, args); }, m.arity);
}

enum class Mode { Plain, Accessor };

Dynamic readMember(const Ref<Object>& o, std::string_view name, Mode mode) {
    if (!o) return {};
    for (const ClassInfo* c = &o->classInfo(); c; c = c->base()) {
        const Member* m = c->member(name);
        if (!m) continue;
        switch (m->kind) {
            case Member::Kind::Field: return m->get(*o);
            case Member::Kind::Property:
                if (mode == Mode::Accessor) return m->get(*o);
                // This leaves the switch, not the loop. In plain mode a property is passed over
                // and the search goes on, so a base's field of the same name can still answer.
                break;
            case Member::Kind::Method: return bind(o, *m);
        }
    }
    return {};
}

Dynamic writeMember(const Ref<Object>& o, std::string_view name, const Dynamic& value, Mode mode) {
    if (o) {
        for (const ClassInfo* c = &o->classInfo(); c; c = c->base()) {
            const Member* m = c->member(name);
            // Members without a setter, such as methods and read-only fields, don't end the
            // search; a writable member of that name in a base takes the write.
            if (!m || !m->set) continue;
            if (m->kind == Member::Kind::Property && mode != Mode::Accessor) continue;
            m->set(*o, value);
            // The caller gets back the value it passed, not the stored one: writing 3.7 to an
            // int32 field stores 3 and returns 3.7.
            return value;
        }
    }
    throw ScriptError("Invalid field:" + std::string(name));
}

}  // namespace

namespace {
std::uint64_t registryGeneration = 0;
}  // namespace

void ClassRegistry::add(const ClassInfo& info) {
    // A class of the same name is replaced in the table, but the old entry is not freed, so
    // pointers to it stay valid. The counter still moves, which tells callers to look the name up
    // again.
    registry()[info.name()] = &info;
    ++registryGeneration;
}

std::uint64_t ClassRegistry::generation() { return registryGeneration; }

const ClassInfo* ClassRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

Ref<Object> ClassRegistry::create(std::string_view name, Args args) {
    const ClassInfo* c = find(name);
    return c ? c->create(args) : Ref<Object>();
}

std::vector<std::string> ClassRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, info] : registry()) out.push_back(name);
    return out;
}

const ClassInfo& defineClass(std::string name, const ClassInfo* base,
                             const std::function<void(ClassInfo&)>& build) {
    // Entries live for the whole run.
    auto* info = new ClassInfo(std::move(name), base);
    // Filling comes before registering, so a lookup by name can't find a half-built entry, and a
    // callback that throws registers nothing.
    build(*info);
    ClassRegistry::add(*info);
    return *info;
}

namespace reflect {

Dynamic getField(const Ref<Object>& o, std::string_view name) { return readMember(o, name, Mode::Plain); }
Dynamic getProperty(const Ref<Object>& o, std::string_view name) { return readMember(o, name, Mode::Accessor); }
Dynamic setField(const Ref<Object>& o, std::string_view name, const Dynamic& v) {
    return writeMember(o, name, v, Mode::Plain);
}
Dynamic setProperty(const Ref<Object>& o, std::string_view name, const Dynamic& v) {
    return writeMember(o, name, v, Mode::Accessor);
}

bool hasField(const Ref<Object>& o, std::string_view name) {
    if (!o) return false;
    // Methods count and properties don't, which matches the names getField can answer.
    for (const ClassInfo* c = &o->classInfo(); c; c = c->base())
        if (const Member* m = c->member(name); m && m->kind != Member::Kind::Property) return true;
    return false;
}

std::vector<std::string> fields(const Ref<Object>& o) { return o ? o->classInfo().fieldNames() : std::vector<std::string>{}; }

Ref<Function> boundMethod(const Ref<Object>& o, std::string_view name) {
    if (!o) return {};
    // The nearest class with the name decides, whatever the member's kind. A field or property
    // there gives null even if a base has a method of that name.
    for (const ClassInfo* c = &o->classInfo(); c; c = c->base())
        if (const Member* m = c->member(name)) return m->kind == Member::Kind::Method ? bind(o, *m) : Ref<Function>();
    return {};
}

Dynamic callMethod(const Ref<Object>& o, std::string_view name, Args args) {
    if (o) {
        for (const ClassInfo* c = &o->classInfo(); c; c = c->base()) {
            const Member* m = c->member(name);
            if (!m) continue;
            if (m->kind == Member::Kind::Method) return m->invoke(*o, args);
            // A field holding a closure is callable too.
            Dynamic f = m->get ? m->get(*o) : Dynamic();
            if (f.isFunction()) return f(args);
            // There is no switch here, so this ends the walk and leads to the error below. A
            // nearer member that can't be called hides a base's method.
            break;
        }
    }
    throw ScriptError("Invalid call:" + std::string(name));
}

Dynamic getStatic(const ClassInfo& cls, std::string_view name) {
    const Static* s = cls.findStatic(name);
    if (!s || !s->reachable) return {};
    if (s->isFunction()) {
        auto invoke = s->invoke;
        return fn([invoke](Args args) { return invoke(args); }, s->arity);
    }
    return s->get ? s->get() : Dynamic();
}

bool hasStatic(const ClassInfo& cls, std::string_view name) {
    const Static* s = cls.findStatic(name);
    return s && s->reachable;
}

Dynamic setStatic(const ClassInfo& cls, std::string_view name, const Dynamic& value) {
    const Static* s = cls.findStatic(name);
    // Static functions made by ClassBuilder have no setter, so replacing one by name is refused
    // here too.
    if (!s || !s->reachable || !s->set) throw ScriptError("Invalid field:" + std::string(name));
    s->set(value);
    return value;
}

}  // namespace reflect
}  // namespace runtime
