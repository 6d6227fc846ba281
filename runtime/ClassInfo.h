#pragma once
// The class registry: classes by dotted name, each with its factory, base class,
// members in declaration order (fields, properties, methods) and statics, and the
// by-name access that behaviours, attributes, messages and stored records use.
//
// Rules of by-name access:
//  - reading a name the class (or a base) does not answer gives null;
//  - writing a name it does not answer raises ScriptError "Invalid field:" + name;
//  - reading a method gives a new bound closure on every lookup; writing one is not
//    answered;
//  - writes convert to the member's declared type;
//  - properties (getter/setter pairs) answer only in accessor mode.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.h"

namespace runtime {

// How a value converts to a declared object type on the way in.
enum class CastMode : std::uint8_t {
    Strict,   // an object of another class fails with ScriptError "Invalid cast"
    Lenient,  // anything not of that class becomes null
};

struct Member {
    enum class Kind : std::uint8_t { Field, Property, Method };
    Kind kind = Kind::Field;
    std::string name;
    // Listed by fields(): fields always, properties only when they have storage.
    bool listed = true;
    std::function<Dynamic(Object&)> get;                    // fields, properties
    std::function<void(Object&, const Dynamic&)> set;       // null: read-only
    std::int32_t arity = 0;                                 // methods
    std::function<Dynamic(Object&, Args)> invoke;           // methods
};

struct Static {
    std::string name;
    bool reachable = true;                       // false: exists, but not by name
    std::function<Dynamic()> get;                // variables
    std::function<void(const Dynamic&)> set;     // null: cannot be written by name
    std::int32_t arity = -1;                     // functions: >= 0
    std::function<Dynamic(Args)> invoke;         // functions
    bool isFunction() const { return static_cast<bool>(invoke); }
};

class ClassInfo {
public:
    using Factory = std::function<Ref<Object>(Args)>;

    ClassInfo(std::string name, const ClassInfo* base) : name_(std::move(name)), base_(base) {}
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const noexcept { return name_; }
    const ClassInfo* base() const noexcept { return base_; }
    bool isSubclassOf(const ClassInfo& other) const noexcept;

    // Own members only.
    const Member* member(std::string_view name) const;
    const std::vector<Member>& members() const noexcept { return members_; }
    const Static* findStatic(std::string_view name) const;
    const std::vector<Static>& statics() const noexcept { return statics_; }

    bool canCreate() const noexcept { return static_cast<bool>(factory_); }
    // Creates an instance from constructor arguments; null when there is no factory.
    Ref<Object> create(Args args) const;

    // Field names of an instance: own listed members in order, then the base's.
    std::vector<std::string> fieldNames() const;

    // Building (used by ClassBuilder).
    Member& addMember(Member m);
    Static& addStatic(Static s);
    void setFactory(Factory f) { factory_ = std::move(f); }

private:
    std::string name_;
    const ClassInfo* base_;
    Factory factory_;
    std::vector<Member> members_;
    std::unordered_map<std::string, std::size_t> memberIndex_;
    std::vector<Static> statics_;
    std::unordered_map<std::string, std::size_t> staticIndex_;
};

class ClassRegistry {
public:
    static void add(const ClassInfo& info);
    // Null when no class has that name.
    static const ClassInfo* find(std::string_view name);
    // Creates by name; null when the class is unknown or has no factory.
    static Ref<Object> create(std::string_view name, Args args);
    static std::vector<std::string> names();
    // Grows with every class added (or put in place of one of the same name),
    // so that a caller may keep what find gave until it changes.
    static std::uint64_t generation();
};

// Defines a class entry once, registers it and returns it. `build` fills the
// members; it runs after the base entry exists.
const ClassInfo& defineClass(std::string name, const ClassInfo* base,
                             const std::function<void(ClassInfo&)>& build);

// Registers the runtime's own classes (Object, Array, Map, IntMap).
void registerRuntimeClasses();

namespace reflect {

// Plain field mode.
Dynamic getField(const Ref<Object>& o, std::string_view name);
Dynamic setField(const Ref<Object>& o, std::string_view name, const Dynamic& value);
// Accessor mode: properties go through their getter and setter.
Dynamic getProperty(const Ref<Object>& o, std::string_view name);
Dynamic setProperty(const Ref<Object>& o, std::string_view name, const Dynamic& value);
bool hasField(const Ref<Object>& o, std::string_view name);
std::vector<std::string> fields(const Ref<Object>& o);
// Calls the method of that name; ScriptError when the object has none.
Dynamic callMethod(const Ref<Object>& o, std::string_view name, Args args);
// The member's bound closure, or null when the object has no such method.
Ref<Function> boundMethod(const Ref<Object>& o, std::string_view name);

// Statics: read gives the variable's value or a new closure for a function; null
// when not found (or not reachable). Write: ScriptError "Invalid field:" + name
// when not writable by name.
Dynamic getStatic(const ClassInfo& cls, std::string_view name);
bool hasStatic(const ClassInfo& cls, std::string_view name);
Dynamic setStatic(const ClassInfo& cls, std::string_view name, const Dynamic& value);

}  // namespace reflect

}  // namespace runtime

// Declares the registry hooks inside a class body.
#define RUNTIME_CLASS()                                  \
public:                                                  \
    static const ::runtime::ClassInfo& staticClass();    \
    const ::runtime::ClassInfo& classInfo() const override { return staticClass(); }
