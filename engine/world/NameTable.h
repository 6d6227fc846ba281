#pragma once
// A small table of values by name, kept in one block sorted by name: the
// look-ups, order of iteration and insertion of a std::map of names, without a
// node for each entry. An insertion moves later entries (references to entries
// last until the next insertion).

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarvel {

template <class V>
class NameTable {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // The entry of the name, made (with a default value) when absent.
    V& operator[](std::string_view name) {
        auto it = lowerBound(name);
        if (it == entries_.end() || it->first != name) it = entries_.emplace(it, std::string(name), V{});
        return it->second;
    }

    iterator find(std::string_view name) {
        auto it = lowerBound(name);
        return it != entries_.end() && it->first == name ? it : entries_.end();
    }
    const_iterator find(std::string_view name) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [](const value_type& e, std::string_view n) { return e.first < n; });
        return it != entries_.end() && it->first == name ? it : entries_.end();
    }
    std::size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }
    V& at(std::string_view name) {
        auto it = find(name);
        if (it == end()) throw std::out_of_range("NameTable::at");
        return it->second;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    void reserve(std::size_t n) { entries_.reserve(n); }

private:
    iterator lowerBound(std::string_view name) {
        return std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const value_type& e, std::string_view n) { return e.first < n; });
    }
    std::vector<value_type> entries_;
};

}  // namespace quarvel
