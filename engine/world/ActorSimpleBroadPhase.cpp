#include "engine/world/ActorSimpleBroadPhase.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/world/Actor.h"

namespace quarvel {

std::uint32_t SimpleBroadPhase::generation = 1;

namespace {

// The actor at a list place, as the queries' scan reads it.
Actor* broadPhaseActorAt(const runtime::Dynamic& d) {
    if (!d.isObject() || !d.objectValue()) return nullptr;
    runtime::Object* o = d.objectValue().get();
    if (typeid(*o) == typeid(Actor)) return static_cast<Actor*>(o);
    return dynamic_cast<Actor*>(o);
}

// The largest float not above a finite double.
float floatAtMost(double v) {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) <= v) return f;
    // One step down: the bits of a float order as its value on each side of zero.
    if (f == 0) return -std::numeric_limits<float>::denorm_min();
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}

// The box as a tree box rounded outwards, or false for one the tree cannot
// hold exactly (not finite, too large for floats, or of negative size).
bool treeBoxOf(double x0, double y0, double w, double h, b2AABB& out) {
    constexpr double kLimit = 1e30;
    const double x1 = x0 + w, y1 = y0 + h;
    if (!(w >= 0 && h >= 0)) return false;
    if (!(std::fabs(x0) < kLimit && std::fabs(y0) < kLimit && std::fabs(x1) < kLimit && std::fabs(y1) < kLimit))
        return false;
    out.lowerBound.Set(floatAtMost(x0), floatAtMost(y0));
    out.upperBound.Set(-floatAtMost(-x1), -floatAtMost(-y1));
    return true;
}

struct Place {
    std::int32_t position;
    std::int32_t proxy;  // -1: offered to every query
};

struct ListIndex {
    runtime::Ref<runtime::Array> list;
    std::size_t size = 0;
    const runtime::Dynamic* data = nullptr;
    b2DynamicTree tree;
    std::vector<std::int32_t> loose;
    std::unordered_map<Actor*, std::vector<Place>> places;
    std::size_t logRead = 0;

    void place(Actor* a, std::int32_t position) {
        b2AABB box;
        std::int32_t proxy = -1;
        if (treeBoxOf(a->colX, a->colY, a->cacheWidth, a->cacheHeight, box))
            proxy = tree.CreateProxy(box, reinterpret_cast<void*>(static_cast<std::intptr_t>(position)));
        else
            loose.push_back(position);
        places[a].push_back({position, proxy});
    }

    void build() {
        size = list->items.size();
        data = list->items.data();
        for (std::size_t i = 0; i < size; ++i) {
            Actor* a = broadPhaseActorAt(list->items[i]);
            if (!a) continue;
            a->boxIndexGeneration = SimpleBroadPhase::generation;
            place(a, static_cast<std::int32_t>(i));
        }
    }

    void refresh(Actor* a) {
        auto it = places.find(a);
        if (it == places.end()) return;
        std::vector<Place> old = std::move(it->second);
        it->second.clear();
        for (const Place& p : old) {
            if (p.proxy >= 0)
                tree.DestroyProxy(p.proxy);
            else
                loose.erase(std::find(loose.begin(), loose.end(), p.position));
            place(a, p.position);
        }
    }

    bool QueryCallback(std::int32_t proxy) {
        found->push_back(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(tree.GetUserData(proxy))));
        return true;
    }
    std::vector<std::int32_t>* found = nullptr;
};

struct BroadPhaseState {
    int depth = 0;
    std::vector<std::unique_ptr<ListIndex>> lists;
    // Actors whose box changed this step, in order; each tree reads on from where it was.
    std::vector<Actor*> log;

    void drop() {
        lists.clear();
        log.clear();
        ++SimpleBroadPhase::generation;
    }
};

BroadPhaseState& broadPhaseState() {
    static BroadPhaseState s;
    return s;
}

}  // namespace

void SimpleBroadPhase::begin() {
    BroadPhaseState& s = broadPhaseState();
    if (s.depth++ == 0) s.drop();
}

void SimpleBroadPhase::end() {
    BroadPhaseState& s = broadPhaseState();
    if (s.depth > 0 && --s.depth == 0) s.drop();
}

void SimpleBroadPhase::moved(Actor* a) {
    BroadPhaseState& s = broadPhaseState();
    if (s.depth == 0) return;
    if (s.log.empty() || s.log.back() != a) s.log.push_back(a);
}

bool SimpleBroadPhase::candidates(const runtime::Ref<runtime::Array>& list, double x0, double y0, double w, double h,
                                  std::vector<std::int32_t>& out) {
    BroadPhaseState& s = broadPhaseState();
    b2AABB box;
    if (s.depth == 0 || !list || !treeBoxOf(x0, y0, w, h, box)) return false;
    ListIndex* index = nullptr;
    for (const auto& l : s.lists) {
        if (l->list == list) {
            index = l.get();
            break;
        }
    }
    // A list that grew or was rewritten since its tree was built gets a new one.
    if (index && (index->size != list->items.size() || index->data != list->items.data())) {
        s.lists.erase(std::find_if(s.lists.begin(), s.lists.end(), [index](const auto& l) { return l.get() == index; }));
        index = nullptr;
    }
    if (!index) {
        s.lists.push_back(std::make_unique<ListIndex>());
        index = s.lists.back().get();
        index->list = list;
        index->logRead = s.log.size();
        index->build();
    }
    for (; index->logRead < s.log.size(); ++index->logRead) index->refresh(s.log[index->logRead]);
    out.clear();
    index->found = &out;
    index->tree.Query(index, box);
    out.insert(out.end(), index->loose.begin(), index->loose.end());
    std::sort(out.begin(), out.end());
    return true;
}

}  // namespace quarvel
