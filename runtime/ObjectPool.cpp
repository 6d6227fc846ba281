#include "runtime/ObjectPool.h"

#include <new>

#include "runtime/Object.h"

namespace runtime {

namespace objectpool {

namespace detail {

constinit thread_local Lists lists = emptyLists();

}  // namespace detail

namespace {

using detail::FreeBlock;
using detail::kClasses;
using detail::lists;

// Gives the thread's blocks back when it ends.
struct Drain {
    bool armed = false;
    Drain() = default;
    Drain(const Drain&) = delete;
    Drain& operator=(const Drain&) = delete;
    ~Drain() {
        lists.gone = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* b = lists.head[c]) {
                lists.head[c] = b->next;
                ::operator delete(b, (c + 1) * kGrain);
            }
            lists.room[c] = 0;
        }
    }
};

thread_local Drain drain;

bool pooledSize(std::size_t size) { return kPooled && size != 0 && size <= kLargest; }

// Index of the list for `size` bytes; `size` is at least 1.
std::size_t classOf(std::size_t size) { return (size - 1) / kGrain; }

}  // namespace

namespace detail {

[[gnu::noinline]] void* allocateSlow(std::size_t size) {
    if (!pooledSize(size)) return ::operator new(size);
    // The first block of the thread makes sure that its lists are drained at its end.
    if (!lists.gone) drain.armed = true;
    return ::operator new((classOf(size) + 1) * kGrain);
}

[[gnu::noinline]] void releaseSlow(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!pooledSize(size)) {
        ::operator delete(p, size);
        return;
    }
    const std::size_t c = classOf(size);
    Lists& l = lists;
    if (l.gone || l.room[c] == 0) {
        ::operator delete(p, (c + 1) * kGrain);
        return;
    }
    // A thread that frees what another made keeps blocks too: they go at its end.
    drain.armed = true;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = l.head[c];
    l.head[c] = b;
    --l.room[c];
}

}  // namespace detail

std::size_t keptBlocks(std::size_t size) {
    if (!pooledSize(size) || lists.gone) return 0;
    const std::size_t c = classOf(size);
    return detail::capacityOf(c) - lists.room[c];
}

}  // namespace objectpool

void* Object::operator new(std::size_t size) { return objectpool::allocate(size); }

void Object::operator delete(void* p, std::size_t size) noexcept { objectpool::release(p, size); }

}  // namespace runtime
