#pragma once
// An integer-keyed hash table with the semantics the engine relies on:
//  - set() adds an entry even when the key is present (a second entry);
//  - get() and remove() take the first entry of a key (the earliest added);
//  - iteration visits entries in storage-slot order, where a new entry takes the
//    most recently freed slot or, when none is free, the lowest slot never used.
// Iterating while entries are removed is safe: a removed entry is not visited,
// and no entry is visited twice unless it is re-added behind the walk.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/PoolAllocator.h"

namespace runtime {

template <class V>
class IntHashTable {
public:
    explicit IntHashTable(std::size_t capacity = 16) {
        slots_.reserve(capacity);
        index_.reserve(capacity);
    }

    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }

    void set(std::int32_t key, V value) {
        std::size_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = slots_.size();
            slots_.emplace_back();
        }
        Slot& s = slots_[slot];
        s.key = key;
        s.value = std::move(value);
        s.used = true;
        index_[key].push_back(slot);
        ++count_;
    }

    bool has(std::int32_t key) const { return index_.find(key) != index_.end(); }

    // First entry of the key, or null.
    V* get(std::int32_t key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second.front()].value;
    }
    const V* get(std::int32_t key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second.front()].value;
    }

    // Removes the first entry of the key.
    bool remove(std::int32_t key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t slot = it->second.front();
        it->second.erase(it->second.begin());
        if (it->second.empty()) index_.erase(it);
        freeSlot(slot);
        return true;
    }

    // Removes the first entry of the key whose value satisfies pred.
    template <class P>
    bool removeIf(std::int32_t key, P pred) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        auto& list = it->second;
        for (auto s = list.begin(); s != list.end(); ++s) {
            if (!pred(slots_[*s].value)) continue;
            std::size_t slot = *s;
            list.erase(s);
            if (list.empty()) index_.erase(it);
            freeSlot(slot);
            return true;
        }
        return false;
    }

    void clear() {
        if (count_ > 0) removalStamp_ = nextStamp();
        slots_.clear();
        freeSlots_.clear();
        index_.clear();
        count_ = 0;
    }

    // Visits (key, value) in slot order; f may remove entries (its own included).
    template <class F>
    void forEach(F&& f) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].used) continue;
            // A copy: the callback may add entries and move the slots.
            std::int32_t key = slots_[i].key;
            V value = slots_[i].value;
            f(key, value);
        }
    }

    // Changes whenever an entry leaves the table, and differs between tables
    // (a table assigned over this one brings its own): unchanged means every
    // entry seen before is still in the table.
    std::uint64_t removalStamp() const noexcept { return removalStamp_; }

    // Visits (key, value) in slot order without copies; f must not change the table.
    template <class F>
    void forEachInPlace(F&& f) const {
        for (const Slot& s : slots_)
            if (s.used) f(s.key, s.value);
    }

    std::vector<std::int32_t> keys() const {
        std::vector<std::int32_t> out;
        out.reserve(count_);
        for (const Slot& s : slots_)
            if (s.used) out.push_back(s.key);
        return out;
    }

    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(count_);
        for (const Slot& s : slots_)
            if (s.used) out.push_back(s.value);
        return out;
    }

private:
    struct Slot {
        std::int32_t key = 0;
        bool used = false;
        V value{};
    };

    void freeSlot(std::size_t slot) {
        slots_[slot].used = false;
        slots_[slot].value = V{};
        freeSlots_.push_back(slot);
        --count_;
        removalStamp_ = nextStamp();
    }

    static std::uint64_t nextStamp() {
        static std::uint64_t next = 0;
        return ++next;
    }

    // All of it in the object pool: a scene fills these tables and drops them.
    using SlotList = std::vector<std::size_t, PoolAllocator<std::size_t>>;
    std::vector<Slot, PoolAllocator<Slot>> slots_;
    SlotList freeSlots_;
    std::unordered_map<std::int32_t, SlotList, std::hash<std::int32_t>, std::equal_to<std::int32_t>,
                       PoolAllocator<std::pair<const std::int32_t, SlotList>>>
        index_;
    std::size_t count_ = 0;
    std::uint64_t removalStamp_ = nextStamp();
};

}  // namespace runtime
