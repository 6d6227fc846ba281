#pragma once
// Storage of the objects: a free list per size (16-byte steps up to
// kLargest bytes) keeps the blocks of freed objects for the next objects of
// that size, so a scene freed and loaded again does not go through malloc for
// each of its thousands of small objects. Each thread has its own lists; a
// list keeps at most kKeptBytes, the rest goes back to malloc. Larger objects,
// and every object in an AddressSanitizer build (so that it still sees a use
// after free), go straight to operator new and delete.

#include <cstddef>

namespace runtime::objectpool {

inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kLargest = 2048;
inline constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif

void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

// Blocks this thread keeps for objects of `size` bytes (0 when not pooled).
std::size_t keptBlocks(std::size_t size);

}  // namespace runtime::objectpool
