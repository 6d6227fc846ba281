#pragma once
// One 64-bit word mixed into a running hash (the frame signature's parts, the
// renderer's part keys, a drawing's triangles).

#include <cstdint>

namespace platform {

inline std::uint64_t mixHash(std::uint64_t h, std::uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

}  // namespace platform
