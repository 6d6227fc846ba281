/*
 * Lookup, key listing, text form and by-name registration of the integer map. The reads walk
 * `entries` directly, so keys and text come out in ascending key order, whatever the order of
 * insertion.
 */
#include "runtime/IntMap.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace runtime {

// A stored null and an absent key both read as null here; exists() tells them apart.
Dynamic IntMap::get(std::int32_t key) const {
    auto it = entries.find(key);
    return it == entries.end() ? Dynamic() : it->second;
}

Ref<Array> IntMap::keys() const {
    auto out = make<Array>();
    for (const auto& [k, v] : entries) out->items.emplace_back(k);
    return out;
}

// Keys 5 and 1 print as "{1 => a, 5 => b}".
std::string IntMap::toString() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : entries) {
        if (!first) out += ", ";
        first = false;
        out += numberToString(k) + " => " + v.toString();
    }
    return out + "}";
}

const ClassInfo& IntMap::staticClass() {
    static const ClassInfo& info = define<IntMap>("IntMap", &Object::staticClass(), [](ClassBuilder<IntMap>& b) {
        b.constructor<>()
            .method("get", &IntMap::get)
            .method("set", &IntMap::set)
            .method("exists", &IntMap::exists)
            .method("remove", &IntMap::remove)
            .method("keys", &IntMap::keys)
            .method("toString", &IntMap::toString);
    });
    return info;
}

}  // namespace runtime
