/*
 * Keeps the entries in an ordered tree whose nodes come from the pool allocator; the short
 * accessors work straight on that public tree.
 */
#pragma once
// An integer-keyed map of variants, shared by reference, iterating in key order.

#include <cstdint>
#include <functional>
#include <map>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/PoolAllocator.h"

namespace runtime {

class IntMap final : public Object {
    RUNTIME_CLASS()
public:
    std::map<std::int32_t, Dynamic, std::less<std::int32_t>, PoolAllocator<std::pair<const std::int32_t, Dynamic>>>
        entries;

    Dynamic get(std::int32_t key) const;
    // A key already present has its value replaced, so unlike IntHashTable a key never has two
    // entries.
    void set(std::int32_t key, Dynamic v) { entries[key] = std::move(v); }
    bool exists(std::int32_t key) const { return entries.count(key) != 0; }
    bool remove(std::int32_t key) { return entries.erase(key) != 0; }
    Ref<Array> keys() const;
    std::string toString() const override;
};

}  // namespace runtime
