/*
 * Answers by-name calls on a LiveTable by forwarding them to the std::function hooks it carries.
 * Each hook is tested first, because calling an empty std::function throws; without its hook, get
 * gives null and remove gives false.
 */
#include "runtime/LiveTable.h"

#include "runtime/ClassBuilder.h"

namespace runtime {

bool LiveTable::exists(const Dynamic& key) const {
    if (!keys) return false;
    // Walks a freshly built key list, so the cost grows with the table; numbers match by value, so
    // 1.0 finds key 1.
    for (const Dynamic& k : keys())
        if (k == key) return true;
    return false;
}

const ClassInfo& LiveTable::staticClass() {
    static const ClassInfo& info = define<LiveTable>("LiveTable", &Object::staticClass(), [](ClassBuilder<LiveTable>& b) {
        b.method("get", 1, [](LiveTable& t, Args a) { return t.get ? t.get(arg(a, 0)) : Dynamic(); })
            .method("set", 2,
                    [](LiveTable& t, Args a) {
                        if (t.set) t.set(arg(a, 0), arg(a, 1));
                        return Dynamic();
                    })
            .method("exists", 1, [](LiveTable& t, Args a) { return Dynamic(t.exists(arg(a, 0))); })
            .method("remove", 1, [](LiveTable& t, Args a) { return Dynamic(t.remove ? t.remove(arg(a, 0)) : false); })
            .method("keys", 0, [](LiveTable& t, Args) {
                auto out = make<Array>();
                if (t.keys)
                    for (Dynamic& k : t.keys()) out->push(std::move(k));
                return Dynamic(out);
            });
    });
    return info;
}

}  // namespace runtime
