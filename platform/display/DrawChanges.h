#pragma once
// A count that grows with every change to what a display tree reads when it
// is drawn, outside drawings and a bitmap's own fields: a node's transform,
// alpha, visibility, blend, colour or scroll rectangle, a container's
// children, an image's pixel version. Equal counts: none of those changed.
// Images count also on a count of their own, and nodes take stamps that are
// never handed out twice (see DisplayObject::drawStamp).

#include <atomic>
#include <cstdint>

namespace platform {

struct DrawChanges {
    static std::uint64_t count() { return counter(0).load(std::memory_order_relaxed); }
    static void note() { counter(0).fetch_add(1, std::memory_order_relaxed); }
    // Changes of images' pixel versions alone.
    static std::uint64_t images() { return counter(1).load(std::memory_order_relaxed); }
    static void noteImage() {
        note();
        counter(1).fetch_add(1, std::memory_order_relaxed);
    }
    // A stamp no earlier call returned.
    static std::uint64_t nextStamp() { return counter(2).fetch_add(1, std::memory_order_relaxed) + 1; }

private:
    static std::atomic<std::uint64_t>& counter(int which) {
        static std::atomic<std::uint64_t> c[3]{0, 0, 0};
        return c[which];
    }
};

}  // namespace platform
