#include "runtime/ObjectPool.h"

#include <new>

#include "runtime/Object.h"

namespace runtime {

namespace objectpool {

namespace {

constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* head[kClasses];
    std::size_t count[kClasses];
    bool gone;
};

// Trivially destroyed, so that it can still be read while the thread's other
// objects go; the drain below gives its blocks back when the thread ends.
constinit thread_local Lists lists{};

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
            lists.count[c] = 0;
        }
    }
};

thread_local Drain drain;

// Index of the list for `size` bytes; `size` is at least 1.
std::size_t classOf(std::size_t size) { return (size - 1) / kGrain; }

}  // namespace

void* allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t c = classOf(size);
    Lists& l = lists;
    if (FreeBlock* b = l.head[c]) {
        l.head[c] = b->next;
        --l.count[c];
        return b;
    }
    // The first block of the thread makes sure that its lists are drained at its end.
    if (!l.gone) drain.armed = true;
    return ::operator new((c + 1) * kGrain);
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(p, size);
        return;
    }
    const std::size_t c = classOf(size);
    Lists& l = lists;
    if (l.gone || (l.count[c] + 1) * (c + 1) * kGrain > kKeptBytes) {
        ::operator delete(p, (c + 1) * kGrain);
        return;
    }
    // A thread that frees what another made keeps blocks too: they go at its end.
    if (l.count[c] == 0) drain.armed = true;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = l.head[c];
    l.head[c] = b;
    ++l.count[c];
}

std::size_t keptBlocks(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return 0;
    return lists.count[classOf(size)];
}

}  // namespace objectpool

void* Object::operator new(std::size_t size) { return objectpool::allocate(size); }

void Object::operator delete(void* p, std::size_t size) noexcept { objectpool::release(p, size); }

}  // namespace runtime
