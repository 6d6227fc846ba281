#pragma once
// A standard allocator over the object pool, for the nodes of the runtime's
// containers: a scene frees and makes thousands of them at each load.

#include <cstddef>
#include <limits>
#include <new>

#include "runtime/ObjectPool.h"

namespace runtime {

template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(objectpool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { objectpool::release(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace runtime
