#pragma once
// A map from a variant key (an integer, a text or an object) to a value, in
// insertion order. The engine keys its listener lists by control name, by
// integer, and by actor-type, group or sound object; keys compare with the
// variant comparison (numbers by value, objects by identity).

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Dynamic.h"

namespace quarvel {

class ListenerMap : public runtime::Object {
public:
    using Entry = std::pair<runtime::Dynamic, runtime::Dynamic>;

    bool exists(const runtime::Dynamic& key) const { return find(key) != nullptr; }
    // Null when the key is absent.
    runtime::Dynamic get(const runtime::Dynamic& key) const;
    void set(const runtime::Dynamic& key, runtime::Dynamic value);
    bool remove(const runtime::Dynamic& key);
    void clear() { entries_.clear(); }
    std::int32_t size() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
    const std::vector<Entry>& entries() const noexcept { return entries_; }

    // The list under the key, created empty when absent.
    runtime::Ref<runtime::Array> listFor(const runtime::Dynamic& key);
    // The inner map under the key, created empty when absent.
    runtime::Ref<ListenerMap> mapFor(const runtime::Dynamic& key);

    std::string toString() const override;

private:
    const Entry* find(const runtime::Dynamic& key) const;
    std::vector<Entry> entries_;
};

}  // namespace quarvel
