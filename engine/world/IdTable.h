#pragma once
// The engine's tables by id (actors, HUD actors, regions, layers, collision
// pairs): the integer-keyed hash table with map-style access, and a walk that
// tolerates the table changing under it.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/IntHashTable.h"

namespace quarvel {

template <class V>
class IdTable : public runtime::IntHashTable<V> {
public:
    using Base = runtime::IntHashTable<V>;
    using Base::Base;
    IdTable() = default;
    // The entries only: a walk in progress keeps its snapshot, even when the
    // table is assigned over (a scene load inside a walk).
    IdTable(const IdTable& o) : Base(o) {}
    IdTable(IdTable&& o) noexcept : Base(std::move(o)) {}
    IdTable& operator=(const IdTable& o) {
        Base::operator=(o);
        return *this;
    }
    IdTable& operator=(IdTable&& o) noexcept {
        Base::operator=(std::move(o));
        return *this;
    }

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
    // Entries added during the walk wait for the next one. Each depth of
    // nested walks keeps its snapshot buffer, so a walk allocates nothing once
    // warm; the presence check runs only after the table lost an entry.
    template <class F>
    void walk(F&& f) {
        Snapshot& entries = snapshotFor(walkDepth_);
        ++walkDepth_;
        // Releases the snapshot's references and the depth, also on a throw.
        struct Done {
            IdTable& table;
            Snapshot& entries;
            ~Done() {
                entries.clear();
                --table.walkDepth_;
            }
        } done{*this, entries};
        entries.reserve(Base::size());
        Base::forEachInPlace([&](std::int32_t key, const V& value) { entries.emplace_back(key, value); });
        const std::uint64_t stampAtStart = Base::removalStamp();
        for (auto& [key, value] : entries) {
            if (Base::removalStamp() != stampAtStart && !holds(key, value)) continue;
            f(key, value);
        }
    }

private:
    using Snapshot = std::vector<std::pair<std::int32_t, V>>;

    Snapshot& snapshotFor(std::size_t depth) {
        while (snapshots_.size() <= depth) snapshots_.push_back(std::make_unique<Snapshot>());
        return *snapshots_[depth];
    }

    // Each buffer apart, made at the first walk of its depth: a nested walk
    // adding a buffer leaves the outer ones in place, and a table never
    // walked allocates none.
    std::vector<std::unique_ptr<Snapshot>> snapshots_;
    std::size_t walkDepth_ = 0;
};

}  // namespace quarvel
