#pragma once
// A text-keyed map that iterates in insertion order. Replacing a value keeps
// the key's place; removing a key closes the gap. A small map finds its keys
// by looking through them; from kIndexed keys on it keeps a hash index.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/PoolAllocator.h"

namespace runtime {

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    // The entries and the index live in the object pool, as maps come and go with scenes.
    using Entries = std::vector<Entry, PoolAllocator<Entry>>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    // Keys from which on a map keeps its hash index.
    static constexpr std::size_t kIndexed = 8;

    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }

    bool contains(std::string_view key) const { return indexOf(key) != npos; }

    V* find(std::string_view key) {
        const std::size_t at = indexOf(key);
        return at == npos ? nullptr : &entries_[at].second;
    }
    const V* find(std::string_view key) const {
        const std::size_t at = indexOf(key);
        return at == npos ? nullptr : &entries_[at].second;
    }

    // Inserts or replaces; a replaced key keeps its position.
    V& set(std::string key, V value) {
        const std::size_t at = indexOf(key);
        if (at != npos) {
            entries_[at].second = std::move(value);
            return entries_[at].second;
        }
        if (indexed_) {
            index_.emplace(key, entries_.size());
        } else if (entries_.size() + 1 >= kIndexed) {
            indexed_ = true;
            for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
            index_.emplace(key, entries_.size());
        }
        // Room for a few keys at once, not one, then two, then four.
        if (entries_.capacity() == 0) entries_.reserve(4);
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }

    V& operator[](const std::string& key) {
        if (V* v = find(key)) return *v;
        return set(key, V{});
    }

    bool remove(std::string_view key) {
        const std::size_t at = indexOf(key);
        if (at == npos) return false;
        if (indexed_) index_.erase(index_.find(key));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        if (indexed_)
            for (std::size_t i = at; i < entries_.size(); ++i) index_.find(entries_[i].first)->second = i;
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
        indexed_ = false;
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Hashes text of any form, so that a lookup makes no string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    std::size_t indexOf(std::string_view key) const {
        if (indexed_) {
            auto it = index_.find(key);
            return it == index_.end() ? npos : it->second;
        }
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return npos;
    }

    Entries entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>,
                       PoolAllocator<std::pair<const std::string, std::size_t>>>
        index_;
    bool indexed_ = false;
};

}  // namespace runtime
