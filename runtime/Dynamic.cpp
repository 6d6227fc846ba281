/*
 * Implements the script value type and the built-in Object, Array and Map classes. A Dynamic is a
 * variant whose index selects the conversion, text form and comparison; the objects it holds are
 * told apart by their kind(). Conversions and container reads don't fail on unsuitable input but
 * fall back to null, zero, false or an empty result. Each built-in class registers its entry the
 * first time its staticClass() runs, and registerRuntimeClasses forces that, so they can be found
 * by name.
 */
#include "runtime/Dynamic.h"

#include <algorithm>

#include <ostream>

#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/LiveTable.h"
#include "runtime/Number.h"

namespace runtime {

// ---- Object ---------------------------------------------------------------

const ClassInfo& Object::staticClass() {
    // The function-local static makes define run once, on the first call. The null base is what
    // ends every walk up a class chain that reaches Object.
    static const ClassInfo& info = define<Object>("Object", nullptr, {});
    return info;
}

const ClassInfo& Object::classInfo() const { return staticClass(); }

// classInfo() is virtual, so a derived class registered as "pkg.Thing" prints as "[object
// pkg.Thing]" without overriding this.
std::string Object::toString() const { return "[object " + classInfo().name() + "]"; }

// ---- Dynamic --------------------------------------------------------------

Dynamic::Type Dynamic::type() const noexcept {
    // The case numbers follow the order of the variant's alternatives. Reordering those means
    // changing this switch, toString and operator== together.
    switch (v_.index()) {
        case 0: return Type::Null;
        case 1: return Type::Bool;
        case 2: return Type::Int;
        case 3: return Type::Float;
        case 4: return Type::String;
        default:
            switch (std::get<Ref<Object>>(v_)->kind()) {
                case ObjectKind::Array: return Type::Array;
                case ObjectKind::Map: return Type::Map;
                case ObjectKind::Function: return Type::Function;
                case ObjectKind::Object: return Type::Object;
            }
    }
    return Type::Object;
}

// Only numbers convert: the text "12" and the boolean true both give 0.
double Dynamic::toFloat() const noexcept {
    if (isFloat()) return floatValue();
    if (isInt()) return intValue();
    return 0.0;
}

std::int32_t Dynamic::toInt() const noexcept {
    if (isInt()) return intValue();
    if (isFloat()) return truncate(floatValue());
    return 0;
}

// Texts and objects are false whatever they hold, so a non-empty text or array is not a truth
// value here. NaN differs from 0.0 and counts as true.
bool Dynamic::toBool() const noexcept {
    if (isBool()) return boolValue();
    if (isInt()) return intValue() != 0;
    if (isFloat()) return floatValue() != 0.0;
    return false;
}

std::string Dynamic::toString() const {
    switch (v_.index()) {
        case 0: return "null";
        case 1: return boolValue() ? "true" : "false";
        case 2: return numberToString(intValue());
        case 3: return numberToString(floatValue());
        case 4: return stringValue();
        default: return objectValue()->toString();
    }
}

// The cast is unchecked and relies on kind(): an object that reports ObjectKind::Array must really
// be an Array. The same holds for asMap and asFunction.
Ref<Array> Dynamic::asArray() const { return isArray() ? Ref<Array>(static_cast<Array*>(objectValue().get())) : nullptr; }
Ref<Map> Dynamic::asMap() const { return isMap() ? Ref<Map>(static_cast<Map*>(objectValue().get())) : nullptr; }
Ref<Function> Dynamic::asFunction() const {
    return isFunction() ? Ref<Function>(static_cast<Function*>(objectValue().get())) : nullptr;
}

bool operator==(const Dynamic& a, const Dynamic& b) noexcept {
    // Numbers must be handled before the index check below, because Int and Float sit at different
    // indexes: 1 and 1.0 are equal. A NaN is unequal to itself, so indexOf can't find one.
    if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt()) return a.intValue() == b.intValue();
        return a.toFloat() == b.toFloat();
    }
    if (a.v_.index() != b.v_.index()) return false;
    switch (a.v_.index()) {
        case 0: return true;
        case 1: return a.boolValue() == b.boolValue();
        case 4: return a.stringValue() == b.stringValue();
        // Objects compare by identity, so two arrays with the same contents are not equal.
        case 5: return a.objectValue().get() == b.objectValue().get();
        default: return false;
    }
}

Dynamic Dynamic::operator()(Args args) const {
    // Calling something that isn't a function gives null, unlike reflect::callMethod, which raises
    // an error for a name it can't call.
    if (auto f = asFunction()) return f->call(args);
    return {};
}

Dynamic Dynamic::operator()(std::initializer_list<Dynamic> args) const {
    // Args only views the list's storage, which lasts until the call expression ends. A callee
    // that wants the arguments later has to copy them.
    return (*this)(Args(args.begin(), args.size()));
}

std::ostream& operator<<(std::ostream& os, const Dynamic& d) {
    // Only a text printed directly gets quotes; texts inside an array or map go through toString
    // and appear bare.
    if (d.isString()) return os << '"' << d.stringValue() << '"';
    return os << d.toString();
}

// ---- Array ----------------------------------------------------------------

Dynamic Array::get(std::int32_t i) const {
    return i >= 0 && i < length() ? items[static_cast<std::size_t>(i)] : Dynamic();
}

void Array::set(std::int32_t i, Dynamic v) {
    // A negative index is ignored, while one past the end grows the array: set(5, v) on two items
    // gives length 6, with nulls at 2 to 4.
    if (i < 0) return;
    if (i >= length()) items.resize(static_cast<std::size_t>(i) + 1);
    items[static_cast<std::size_t>(i)] = std::move(v);
}

std::int32_t Array::push(Dynamic v) {
    // Most lists hold a few values: room for four at once, not one, two, then four.
    if (items.capacity() == 0) items.reserve(4);
    items.push_back(std::move(v));
    return length();
}

Dynamic Array::pop() {
    if (items.empty()) return {};
    Dynamic v = std::move(items.back());
    items.pop_back();
    return v;
}

Dynamic Array::shift() {
    if (items.empty()) return {};
    Dynamic v = std::move(items.front());
    // The remaining items all move down one place, so the cost grows with the length, unlike pop.
    items.erase(items.begin());
    return v;
}

void Array::unshift(Dynamic v) { items.insert(items.begin(), std::move(v)); }

void Array::insert(std::int32_t pos, Dynamic v) {
    // Negative positions count from the end; out-of-range positions clamp.
    std::int32_t n = length();
    // With three items, -1 becomes 2 and inserts before the last one, -5 clamps to 0, and 9 clamps
    // to 3, which appends.
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n) pos = n;
    items.insert(items.begin() + pos, std::move(v));
}

bool Array::remove(const Dynamic& v) {
    // Removes just the first match, by the equality above, so removing 1 can take out a 1.0.
    std::int32_t i = indexOf(v);
    if (i < 0) return false;
    items.erase(items.begin() + i);
    return true;
}

Ref<Array> Array::splice(std::int32_t pos, std::int32_t len) {
    std::int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n) pos = n;
    // `pos` has to be clamped first, so that n - pos isn't negative and the bounds given to
    // std::clamp are in order. With five items, splice(-2, 10) gives pos 3 and len 2: the last two
    // items are removed and returned. A negative length removes nothing.
    len = std::clamp(len, 0, n - pos);
    auto out = make<Array>(std::vector<Dynamic>(items.begin() + pos, items.begin() + pos + len));
    items.erase(items.begin() + pos, items.begin() + pos + len);
    return out;
}

std::int32_t Array::indexOf(const Dynamic& v) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == v) return static_cast<std::int32_t>(i);
    return -1;
}

// The copy is shallow: objects among the items are shared by both arrays.
Ref<Array> Array::copy() const { return make<Array>(items); }

std::string Array::toString() const {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        out += items[i].toString();
    }
    return out + "]";
}

const ClassInfo& Array::classInfo() const { return staticClass(); }

const ClassInfo& Array::staticClass() {
    static const ClassInfo& info = define<Array>("Array", &Object::staticClass(), [](ClassBuilder<Array>& b) {
        // Constructor arguments are ignored, so creating an Array by name gives an empty one.
        // "length" is registered without a setter and can't be written.
        b.factory([](Args) { return Ref<Object>(make<Array>()); })
            .computedField("length", [](Array& a) { return Dynamic(a.length()); })
            .method("push", &Array::push)
            .method("pop", &Array::pop)
            .method("shift", &Array::shift)
            .method("unshift", &Array::unshift)
            .method("insert", &Array::insert)
            .method("remove", &Array::remove)
            .method("indexOf", &Array::indexOf)
            .method("splice", &Array::splice)
            .method("copy", &Array::copy)
            .method("toString", &Array::toString);
    });
    return info;
}

// ---- Map ------------------------------------------------------------------

Dynamic Map::get(std::string_view key) const {
    // A missing key and a key holding null both read as null.
    const Dynamic* v = entries.find(key);
    return v ? *v : Dynamic();
}

Ref<Array> Map::keys() const {
    auto out = make<Array>();
    out->items.reserve(entries.size());
    for (const auto& [k, v] : entries) out->items.emplace_back(k);
    return out;
}

Ref<Map> Map::copy() const {
    auto out = make<Map>();
    // Values that are objects stay shared between the two maps, as with Array::copy.
    out->entries = entries;
    return out;
}

std::string Map::toString() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : entries) {
        if (!first) out += ", ";
        first = false;
        out += k + " => " + v.toString();
    }
    return out + "}";
}

const ClassInfo& Map::classInfo() const { return staticClass(); }

const ClassInfo& Map::staticClass() {
    static const ClassInfo& info = define<Map>("Map", &Object::staticClass(), [](ClassBuilder<Map>& b) {
        // By-name calls turn the key into its text form, so the number 1 and the text "1" name the
        // same entry.
        b.factory([](Args) { return Ref<Object>(make<Map>()); })
            .method("get", 1, [](Map& m, Args a) { return m.get(arg(a, 0).toString()); })
            .method("set", 2,
                    [](Map& m, Args a) {
                        m.set(arg(a, 0).toString(), arg(a, 1));
                        return Dynamic();
                    })
            .method("exists", 1, [](Map& m, Args a) { return Dynamic(m.exists(arg(a, 0).toString())); })
            .method("remove", 1, [](Map& m, Args a) { return Dynamic(m.remove(arg(a, 0).toString())); })
            .method("keys", &Map::keys)
            .method("copy", &Map::copy)
            .method("toString", &Map::toString);
    });
    return info;
}

void registerRuntimeClasses() {
    // Function-local statics aren't set up until first use, so without these calls a lookup of
    // "Array" or "Map" by name could fail simply because no code had touched the class yet.
    // Calling this again adds no second entry for Object, Array or Map.
    Object::staticClass();
    Array::staticClass();
    Map::staticClass();
    IntMap::staticClass();
    LiveTable::staticClass();
}

}  // namespace runtime
