#pragma once
// A count that grows with every change to what a display tree reads when it
// is drawn, outside drawings and a bitmap's own fields: a node's transform,
// alpha, visibility, blend, colour or scroll rectangle, a container's
// children, an image's pixel version. Equal counts: none of those changed.

#include <atomic>
#include <cstdint>

namespace platform {

struct DrawChanges {
    static std::uint64_t count() { return counter().load(std::memory_order_relaxed); }
    static void note() { counter().fetch_add(1, std::memory_order_relaxed); }

private:
    static std::atomic<std::uint64_t>& counter() {
        static std::atomic<std::uint64_t> c{0};
        return c;
    }
};

}  // namespace platform
