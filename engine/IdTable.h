#pragma once
// The engine's tables by id (actors, HUD actors, regions, layers, collision
// pairs): the integer-keyed hash table with map-style access, and a walk that
// tolerates the table changing under it.

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/IntHashTable.h"

namespace quarvel {

template <class V>
class IdTable : public runtime::IntHashTable<V> {
public:
    using Base = runtime::IntHashTable<V>;
    using Base::Base;

    // The first entry of the key, made (empty) when absent.
    V& operator[](std::int32_t key) {
        if (V* v = Base::get(key)) return *v;
        Base::set(key, V{});
        return *Base::get(key);
    }

    // Whether some entry of the key holds the value.
    bool holds(std::int32_t key, const V& value) {
        bool found = false;
        // Never removes: the predicate only looks.
        Base::removeIf(key, [&](const V& v) {
            if (v == value) found = true;
            return false;
        });
        return found;
    }

    // Removes every entry, one key at a time.
    void removeAll() {
        for (std::int32_t key : Base::keys()) {
            while (Base::remove(key)) {
            }
        }
    }

    // Visits the entries present when the walk starts, in table order, each at
    // most once, and skips those that left the table before their turn.
    // Entries added during the walk wait for the next one.
    template <class F>
    void walk(F&& f) {
        std::vector<std::pair<std::int32_t, V>> entries;
        entries.reserve(Base::size());
        Base::forEach([&](std::int32_t key, const V& value) { entries.emplace_back(key, value); });
        for (auto& [key, value] : entries) {
            if (!holds(key, value)) continue;
            f(key, value);
        }
    }
};

}  // namespace quarvel
