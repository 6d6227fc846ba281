/*
 * Keeps values under variant keys in a plain vector, so a lookup scans the entries in insertion
 * order. Reads and writes share the comparison in find, while remove repeats it by hand, so the
 * two must change together. The list and map accessors create what they do not find and store it
 * before returning it.
 */
#include "engine/event/ListenerMap.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

const ListenerMap::Entry* ListenerMap::find(const Dynamic& key) const {
    for (const Entry& e : entries_) {
        // Texts and numbers must not meet: "3" is not the key 3.
        if (e.first.isString() != key.isString()) continue;
        if (e.first == key) return &e;
    }
    return nullptr;
}

Dynamic ListenerMap::get(const Dynamic& key) const {
    const Entry* e = find(key);
    return e ? e->second : Dynamic();
}

// Overwriting keeps the entry's place in the order; a new key goes to the end.
void ListenerMap::set(const Dynamic& key, Dynamic value) {
    if (const Entry* e = find(key)) {
        const_cast<Entry*>(e)->second = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

bool ListenerMap::remove(const Dynamic& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first.isString() == key.isString() && it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// The new list also replaces a value that is not an Array.
Ref<runtime::Array> ListenerMap::listFor(const Dynamic& key) {
    Ref<runtime::Array> list = get(key).asArray();
    if (!list) {
        list = runtime::make<runtime::Array>();
        set(key, Dynamic(list));
    }
    return list;
}

// As in listFor, a value of another kind is overwritten by the new map.
Ref<ListenerMap> ListenerMap::mapFor(const Dynamic& key) {
    Ref<ListenerMap> inner = get(key).as<ListenerMap>();
    if (!inner) {
        inner = runtime::make<ListenerMap>();
        set(key, Dynamic(inner));
    }
    return inner;
}

std::string ListenerMap::toString() const {
    std::string out = "{";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i) out += ", ";
        out += entries_[i].first.toString() + " => " + entries_[i].second.toString();
    }
    return out + "}";
}

}  // namespace quarvel
