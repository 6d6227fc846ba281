#pragma once
// Dynamic: the variant value of attributes, game attributes, messages and
// by-name access. Lists, maps and closures are objects shared by reference.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/Object.h"
#include "runtime/OrderedMap.h"

namespace runtime {

class Array;
class Map;
class Function;
class Dynamic;

// Arguments of a call by name.
using Args = std::span<const Dynamic>;

class Dynamic {
public:
    enum class Type : std::uint8_t { Null, Bool, Int, Float, String, Array, Map, Object, Function };

    Dynamic() noexcept = default;
    Dynamic(std::nullptr_t) noexcept {}
    Dynamic(bool b) noexcept : v_(b) {}
    Dynamic(std::int32_t i) noexcept : v_(i) {}
    Dynamic(double d) noexcept : v_(d) {}
    Dynamic(std::string s) : v_(std::move(s)) {}
    Dynamic(std::string_view s) : v_(std::string(s)) {}
    Dynamic(const char* s) : v_(std::string(s)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Dynamic(Ref<T> o) : v_(Ref<Object>(std::move(o))) {
        if (!std::get<Ref<Object>>(v_)) v_ = std::monostate{};
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Dynamic(T* o) : Dynamic(Ref<T>(o)) {}
    // Other integer types must be converted on purpose.
    Dynamic(std::int64_t) = delete;
    Dynamic(unsigned) = delete;
    Dynamic(float f) noexcept : v_(static_cast<double>(f)) {}

    Type type() const noexcept;
    bool isNull() const noexcept { return v_.index() == 0; }
    bool isBool() const noexcept { return v_.index() == 1; }
    bool isInt() const noexcept { return v_.index() == 2; }
    bool isFloat() const noexcept { return v_.index() == 3; }
    bool isNumber() const noexcept { return isInt() || isFloat(); }
    bool isString() const noexcept { return v_.index() == 4; }
    bool isObject() const noexcept { return v_.index() == 5; }  // any object, lists and maps too
    bool isArray() const noexcept { return type() == Type::Array; }
    bool isMap() const noexcept { return type() == Type::Map; }
    bool isFunction() const noexcept { return type() == Type::Function; }

    // Raw access; valid only for the matching type.
    bool boolValue() const { return std::get<bool>(v_); }
    std::int32_t intValue() const { return std::get<std::int32_t>(v_); }
    double floatValue() const { return std::get<double>(v_); }
    const std::string& stringValue() const { return std::get<std::string>(v_); }
    const Ref<Object>& objectValue() const { return std::get<Ref<Object>>(v_); }

    // Conversions (total; never throw).
    // Number: Int and Float as such, null 0, anything else 0.
    double toFloat() const noexcept;
    // Integer: Float truncated toward zero (NaN 0, saturating), null 0.
    std::int32_t toInt() const noexcept;
    // Bool: true for the boolean true and non-zero numbers; false otherwise.
    bool toBool() const noexcept;
    // Text form: "null", "true"/"false", number text, the text itself, lists as
    // "[a,b]", maps as "{k => v, ...}", objects by their toString.
    std::string toString() const;

    Ref<Array> asArray() const;  // null unless an Array
    Ref<Map> asMap() const;      // null unless a Map
    Ref<Function> asFunction() const;
    template <class T>
    Ref<T> as() const {
        return isObject() ? cast<T>(objectValue()) : Ref<T>();
    }

    // Variant comparison: numbers by value (1 == 1.0), texts by content, booleans
    // by value, objects (lists, maps and closures included) by identity.
    friend bool operator==(const Dynamic& a, const Dynamic& b) noexcept;

    // Calls a closure; null for anything else.
    Dynamic operator()(Args args) const;
    Dynamic operator()(std::initializer_list<Dynamic> args) const;

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string, Ref<Object>> v_;
};

// Writes the text form (for test output and logs).
std::ostream& operator<<(std::ostream& os, const Dynamic& d);

// A list of variants, shared by reference.
class Array final : public Object {
public:
    Array() = default;
    explicit Array(std::vector<Dynamic> items) : items(std::move(items)) {}
    Array(std::initializer_list<Dynamic> items) : items(items) {}

    std::vector<Dynamic> items;

    std::int32_t length() const noexcept { return static_cast<std::int32_t>(items.size()); }
    // Out-of-range reads give null; writes past the end grow the list.
    Dynamic get(std::int32_t i) const;
    void set(std::int32_t i, Dynamic v);
    std::int32_t push(Dynamic v);
    Dynamic pop();
    Dynamic shift();
    void unshift(Dynamic v);
    void insert(std::int32_t pos, Dynamic v);
    bool remove(const Dynamic& v);  // first equal element
    // Removes len elements from pos (negative pos counts from the end) and gives them.
    Ref<Array> splice(std::int32_t pos, std::int32_t len);
    std::int32_t indexOf(const Dynamic& v) const;
    Ref<Array> copy() const;

    ObjectKind kind() const noexcept override { return ObjectKind::Array; }
    std::string toString() const override;
    const ClassInfo& classInfo() const override;
    static const ClassInfo& staticClass();
};

// A text-keyed map of variants in insertion order, shared by reference.
class Map final : public Object {
public:
    Map() = default;

    OrderedMap<Dynamic> entries;

    Dynamic get(std::string_view key) const;
    void set(std::string key, Dynamic v) { entries.set(std::move(key), std::move(v)); }
    bool exists(std::string_view key) const { return entries.contains(key); }
    bool remove(std::string_view key) { return entries.remove(key); }
    Ref<Array> keys() const;
    std::int32_t size() const noexcept { return static_cast<std::int32_t>(entries.size()); }
    Ref<Map> copy() const;

    ObjectKind kind() const noexcept override { return ObjectKind::Map; }
    std::string toString() const override;
    const ClassInfo& classInfo() const override;
    static const ClassInfo& staticClass();
};

// A closure. Closures compare by identity, so listener lists find them again.
class Function : public Object {
public:
    using Body = std::function<Dynamic(Args)>;
    explicit Function(Body body, std::int32_t arity = -1) : body_(std::move(body)), arity_(arity) {}

    Dynamic call(Args args) const { return body_ ? body_(args) : Dynamic(); }
    Dynamic call(std::initializer_list<Dynamic> args) const {
        return call(Args(args.begin(), args.size()));
    }
    // Number of parameters, or -1 when it takes any number.
    std::int32_t arity() const noexcept { return arity_; }

    ObjectKind kind() const noexcept override { return ObjectKind::Function; }
    std::string toString() const override { return "#function"; }

private:
    Body body_;
    std::int32_t arity_;
};

inline Ref<Function> fn(Function::Body body, std::int32_t arity = -1) {
    return make<Function>(std::move(body), arity);
}

// Argument i, or null when the call passed fewer.
inline const Dynamic& arg(Args args, std::size_t i) {
    static const Dynamic none;
    return i < args.size() ? args[i] : none;
}

}  // namespace runtime
