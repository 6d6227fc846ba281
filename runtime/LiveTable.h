#pragma once
// A table kept in C++ (a hash table of the engine, a static map) as scripts
// reach it by name: `get`, `set`, `exists`, `remove` and `keys` on the live
// table, as a map answers them. Reading a field that holds one gives the
// table itself, never a copy. Keys are integers or texts, as the table's are.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace runtime {

class LiveTable final : public Object {
    RUNTIME_CLASS()
public:
    // Null for a key the table does not hold.
    std::function<Dynamic(const Dynamic& key)> get;
    // Empty: the table cannot be written by name (set and remove do nothing).
    std::function<void(const Dynamic& key, const Dynamic& value)> set;
    std::function<bool(const Dynamic& key)> remove;
    std::function<std::vector<Dynamic>()> keys;

    bool exists(const Dynamic& key) const;
};

// A read-and-write view of a std::map-like table, converting entries with
// `out` and `in` (in: null for a read-only view).
template <class Table, class ToKey, class Out, class In>
Ref<LiveTable> liveTable(std::function<Table*()> table, ToKey toKey, Out out, In in) {
    auto t = make<LiveTable>();
    t->get = [table, toKey, out](const Dynamic& key) {
        Table* m = table();
        if (!m) return Dynamic();
        auto it = m->find(toKey(key));
        return it == m->end() ? Dynamic() : out(it->second);
    };
    if constexpr (!std::is_same_v<In, std::nullptr_t>) {
        t->set = [table, toKey, in](const Dynamic& key, const Dynamic& value) {
            if (Table* m = table()) (*m)[toKey(key)] = in(value);
        };
        t->remove = [table, toKey](const Dynamic& key) {
            Table* m = table();
            return m && m->erase(toKey(key)) > 0;
        };
    }
    t->keys = [table] {
        std::vector<Dynamic> out;
        if (Table* m = table())
            for (const auto& entry : *m) out.emplace_back(entry.first);
        return out;
    };
    return t;
}

// A read-only view of a list (a std::vector-like table) by index, converting
// entries with `out`; `list()` gives null once the list is gone.
template <class List, class Out>
Ref<LiveTable> liveList(std::function<List*()> list, Out out) {
    auto t = make<LiveTable>();
    t->get = [list, out](const Dynamic& key) {
        List* l = list();
        if (!l || !key.isNumber() || key.toInt() < 0 || static_cast<std::size_t>(key.toInt()) >= l->size())
            return Dynamic();
        return out((*l)[static_cast<std::size_t>(key.toInt())]);
    };
    t->keys = [list] {
        std::vector<Dynamic> keys;
        if (List* l = list())
            for (std::size_t i = 0; i < l->size(); ++i) keys.emplace_back(static_cast<std::int32_t>(i));
        return keys;
    };
    return t;
}

}  // namespace runtime
