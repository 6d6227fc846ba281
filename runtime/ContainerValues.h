#pragma once
// A C++ container as a script value: a vector as an Array, an int-keyed map as
// an IntMap, each element converted by Dynamic's own constructors.

#include <cstdint>
#include <map>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace runtime {

template <class V>
Ref<Array> arrayOf(const std::vector<V>& list) {
    auto out = make<Array>();
    for (const auto& v : list) out->push(Dynamic(v));
    return out;
}

template <class V>
Ref<IntMap> intMapOf(const std::map<std::int32_t, V>& m) {
    auto out = make<IntMap>();
    for (const auto& [k, v] : m) out->set(k, Dynamic(v));
    return out;
}

}  // namespace runtime
