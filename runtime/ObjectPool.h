#pragma once
// Storage of the objects: a free list per size (16-byte steps up to
// kLargest bytes) keeps the blocks of freed objects for the next objects of
// that size, so a scene freed and loaded again does not go through malloc for
// each of its thousands of small objects. Each thread has its own lists; a
// list keeps at most kKeptBytes, the rest goes back to malloc. Larger objects,
// and every object in an AddressSanitizer build (so that it still sees a use
// after free), go straight to operator new and delete.
//
// Taking a kept block and keeping one more are inline; the rest (the first
// block of a list, a full list, the thread's end) is out of line.

#include <cstddef>
#include <cstdint>

namespace runtime::objectpool {

inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kLargest = 2048;
inline constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif

namespace detail {

inline constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

// Per size class: the list, and how many more blocks it may keep. A list
// with room 0 is full, or its thread has ended (then all are 0 and empty).
struct Lists {
    FreeBlock* head[kClasses];
    std::uint32_t room[kClasses];
    bool gone;
};

// The most blocks a list keeps.
constexpr std::uint32_t capacityOf(std::size_t c) { return static_cast<std::uint32_t>(kKeptBytes / ((c + 1) * kGrain)); }

constexpr Lists emptyLists() {
    Lists l{};
    for (std::size_t c = 0; c < kClasses; ++c) l.room[c] = capacityOf(c);
    return l;
}

// Trivially destroyed and constant-initialised, so that it can still be read
// while the thread's other objects go.
extern constinit thread_local Lists lists;

void* allocateSlow(std::size_t size);
void releaseSlow(void* p, std::size_t size) noexcept;

}  // namespace detail

inline void* allocate(std::size_t size) {
    if constexpr (kPooled) {
        if (size - 1 < kLargest) {
            detail::Lists& l = detail::lists;
            const std::size_t c = (size - 1) / kGrain;
            if (detail::FreeBlock* b = l.head[c]) {
                l.head[c] = b->next;
                ++l.room[c];
                return b;
            }
        }
    }
    return detail::allocateSlow(size);
}

inline void release(void* p, std::size_t size) noexcept {
    if constexpr (kPooled) {
        if (size - 1 < kLargest) {
            detail::Lists& l = detail::lists;
            const std::size_t c = (size - 1) / kGrain;
            // An empty list goes out of line: its first block arms the drain.
            if (p && l.head[c] && l.room[c]) {
                auto* b = static_cast<detail::FreeBlock*>(p);
                b->next = l.head[c];
                l.head[c] = b;
                --l.room[c];
                return;
            }
        }
    }
    detail::releaseSlow(p, size);
}

// Blocks this thread keeps for objects of `size` bytes (0 when not pooled).
std::size_t keptBlocks(std::size_t size);

}  // namespace runtime::objectpool
