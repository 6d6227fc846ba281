#pragma once
// Integer lists between C++ vectors and script lists.

#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"

namespace runtime {

inline Dynamic intList(const std::vector<std::int32_t>& v) {
    auto a = make<Array>();
    for (std::int32_t i : v) a->push(Dynamic(i));
    return Dynamic(a);
}

// Every entry as an integer; nothing for a value that is not a list.
inline std::vector<std::int32_t> intsFrom(const Dynamic& list) {
    std::vector<std::int32_t> out;
    if (Ref<Array> a = list.asArray())
        for (const Dynamic& d : a->items) out.push_back(d.toInt());
    return out;
}

}  // namespace runtime
